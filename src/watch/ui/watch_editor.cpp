// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/ui/watch_editor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/gbk.h"
#include "core/picture_index.h"
#include "core/settings.h"
#include "stations/ui/station_suggestions.h"
#include "watch/travel_dates.h"
#include "widgets/dialog_style.h"
#include "widgets/field_hint.h"
#include "widgets/named.h"
#include "widgets/string_list_box.h"
#include "widgets/text_box.h"
#include "widgets/virtual_key.h"

namespace corvaly {

namespace {

// Builds a form for one saved watch, fills it, and turns it back into a watch when the user saves.
// setWatch or setDraft puts values into the boxes; save gathers them as text through input(), has
// checkWatchInput judge them, and either shows a hint at the box fieldBoxes_ gives for the faulty
// field or keeps the result in watch_ and closes the dialog. Seat class boxes stand in
// kSeatClasses order, so a box's index is its class number throughout. Names and stations pass
// between GBK strings and Qt's text on the way.
constexpr int kStationListRoom = 450;

// The box gets its object name, an accessible name without the form label's colon, and its sample
// text. Box is TextBox for the two stations, whose keyUp signal the constructor uses.
template <typename Box = QLineEdit>
Box* lineBox(QWidget* parent, const char* name, const char* utf8Label, const char* utf8Placeholder = "") {
  auto* box = named(new Box(parent), name);
  box->setAccessibleName(QString::fromUtf8(utf8Label));
  box->setPlaceholderText(QString::fromUtf8(utf8Placeholder));
  return box;
}

// An unset time becomes empty text, the same as a box the user left blank.
QString clockText(const std::optional<int>& minutes) {
  return minutes ? QString::fromStdString(clockTimeText(*minutes)) : QString();
}

}  // namespace

// The clock is held by reference and asked again on save, so it must outlive the dialog.
WatchEditor::WatchEditor(const PictureList& pictures, const Clock& clock, std::vector<std::string> takenNames,
                         QWidget* parent)
    : QDialog(parent), clock_(clock), takenNames_(std::move(takenNames)) {
  setObjectName(QStringLiteral("watchEditor"));
  setWindowTitle(QStringLiteral("有票提醒"));
  nameBox = lineBox(this, "nameBox", "名称", "默认为线路名");
  fromBox = lineBox<TextBox>(this, "fromBox", "出发站", "中文或拼音");
  toBox = lineBox<TextBox>(this, "toBox", "到达站", "中文或拼音");
  datesBox = lineBox(this, "datesBox", "日期");
  // Examples of days to come, so that copying one gives a day that can be watched.
  const auto day = [&](int fromToday) { return clock_.today().addDays(fromToday).toString(Qt::ISODate); };
  datesBox->setPlaceholderText(QStringLiteral("%1,%2 或 %1..%3").arg(day(7), day(9), day(10)));
  trainsBox = lineBox(this, "trainsBox", "车次", "不填为全部车次，多个用逗号隔开");
  departAfterBox = lineBox(this, "departAfterBox", "最早发车", "HH:MM");
  departBeforeBox = lineBox(this, "departBeforeBox", "最晚发车", "HH:MM");
  minSeatsBox = lineBox(this, "minSeatsBox", "最少张数", "1");
  intervalBox = lineBox(this, "intervalBox", "查询间隔（秒）", "默认按设置");
  saleTimeBox = lineBox(this, "saleTimeBox", "起售时间", "HH:MM，不填为已开售");
  datesBox->setMinimumWidth(datesBox->fontMetrics().horizontalAdvance(datesBox->placeholderText()) + 24);

  auto* seats = new QWidget(this);
  seats->setObjectName(QStringLiteral("seatClassBoxes"));
  auto* seatRow = new QHBoxLayout(seats);
  seatRow->setContentsMargins(0, 0, 0, 0);
  for (const SeatClass& seat : kSeatClasses) {
    auto* box = new QCheckBox(QString::fromUtf8(seat.name), seats);
    box->setObjectName(QStringLiteral("%1Box").arg(QLatin1String(seat.field)));
    // Starts ticked; setWatch and setDraft set each box either way, so a class they don't list
    // loses this tick.
    box->setChecked(true);
    seatRow->addWidget(box);
    seatBoxes.push_back(box);
  }
  auto* window = new QWidget(this);
  auto* windowRow = new QHBoxLayout(window);
  windowRow->setContentsMargins(0, 0, 0, 0);
  windowRow->addWidget(departAfterBox);
  windowRow->addWidget(new QLabel(QStringLiteral("至"), window));
  windowRow->addWidget(departBeforeBox);
  // Trains leave on the railway's clock; a user in another zone is told so.
  if (!clock_.localIsRailwayTime()) {
    auto* zoneNote = new QLabel(QStringLiteral("北京时间"), window);
    zoneNote->setObjectName(QStringLiteral("departZoneNote"));
    windowRow->addWidget(zoneNote);
  }
  // Each station sells at a time of its own, which the user looks up.
  auto* sale = new QWidget(this);
  auto* saleRow = new QHBoxLayout(sale);
  saleRow->setContentsMargins(0, 0, 0, 0);
  saleRow->addWidget(saleTimeBox);
  auto* saleNote = named(new QLabel(QStringLiteral("北京时间，见出发站的起售时间公告"), sale), "saleTimeNote");
  saleNote->setForegroundRole(QPalette::PlaceholderText);
  saleRow->addWidget(saleNote);
  saleRow->addStretch(1);
  // The sound's minutes and its quiet-hours box count only while it is on.
  auto* ring = new QWidget(this);
  auto* ringRow = new QHBoxLayout(ring);
  ringRow->setContentsMargins(0, 0, 0, 0);
  ringBox = named(new QCheckBox(QStringLiteral("响铃提醒"), ring), "ringBox");
  ringMinutesBox = lineBox(ring, "ringMinutesBox", "响铃时长（分钟）");
  ringMinutesBox->setPlaceholderText(QString::number(kDefaultRingMinutes));
  ringMinutesBox->setMaximumWidth(60);
  ringInQuietHoursBox = named(new QCheckBox(QStringLiteral("静默时段也响"), ring), "ringInQuietHoursBox");
  ringRow->addWidget(ringBox);
  ringRow->addWidget(ringMinutesBox);
  ringRow->addWidget(new QLabel(QStringLiteral("分钟"), ring));
  ringRow->addWidget(ringInQuietHoursBox);
  ringRow->addStretch(1);
  for (QWidget* part : std::initializer_list<QWidget*>{ringMinutesBox, ringInQuietHoursBox}) {
    // ringBox starts unticked and toggled fires only on a change, so the first state is set by
    // hand. A later setChecked in setWatch switches both through the same connection.
    part->setEnabled(false);
    connect(ringBox, &QCheckBox::toggled, part, &QWidget::setEnabled);
  }

  // Labels as the main window writes them, each beside its field.
  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->addRow(QStringLiteral("名称："), nameBox);
  form->addRow(QStringLiteral("出发站："), fromBox);
  form->addRow(QStringLiteral("到达站："), toBox);
  form->addRow(QStringLiteral("日期："), datesBox);
  form->addRow(QStringLiteral("车次："), trainsBox);
  form->addRow(QStringLiteral("席别："), seats);
  form->addRow(QStringLiteral("发车时段："), window);
  form->addRow(QStringLiteral("最少张数："), minSeatsBox);
  form->addRow(QStringLiteral("查询间隔（秒）："), intervalBox);
  form->addRow(QStringLiteral("起售时间："), sale);
  form->addRow(QStringLiteral("声音："), ring);
  // save looks a fault's field up here with at(), which throws for a field without an entry, so a
  // new WatchField that can be faulted needs a line. The seat classes share the first checkbox,
  // and a fault of the sound is shown at its minutes.
  fieldBoxes_ = {{WatchField::Name, nameBox},
                 {WatchField::From, fromBox},
                 {WatchField::To, toBox},
                 {WatchField::Dates, datesBox},
                 {WatchField::Trains, trainsBox},
                 {WatchField::Seats, seatBoxes.front()},
                 {WatchField::DepartAfter, departAfterBox},
                 {WatchField::DepartBefore, departBeforeBox},
                 {WatchField::MinSeats, minSeatsBox},
                 {WatchField::Interval, intervalBox},
                 {WatchField::Ring, ringMinutesBox},
                 {WatchField::SaleTime, saleTimeBox}};

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Save)->setText(QStringLiteral("保存"));
  buttons->button(QDialogButtonBox::Save)->setObjectName(QStringLiteral("saveWatchButton"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  // Save goes to save() and not to accept(), so a fault keeps the dialog open with what was typed.
  connect(buttons, &QDialogButtonBox::accepted, this, &WatchEditor::save);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Tab follows the form from top to bottom, the classes left to right.
  std::vector<QWidget*> order = {nameBox, fromBox, toBox, datesBox, trainsBox};
  order.insert(order.end(), seatBoxes.begin(), seatBoxes.end());
  const std::vector<QWidget*> below = {departAfterBox,
                                       departBeforeBox,
                                       minSeatsBox,
                                       intervalBox,
                                       saleTimeBox,
                                       buttons->button(QDialogButtonBox::Save),
                                       buttons->button(QDialogButtonBox::Cancel)};
  order.insert(order.end(), below.begin(), below.end());
  // setTabOrder links two widgets at a time, so the chain is built from neighbouring pairs in
  // order.
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  auto* layout = new QVBoxLayout(this);
  // Room above the first field for its hint.
  layout->setContentsMargins(14, 14, 14, 14);
  layout->addLayout(form);
  layout->addStretch(1);
  layout->addWidget(buttons);
  applyDialogStyle(*this, buttons->button(QDialogButtonBox::Save));
  hint_ = new FieldHint(pictures, this, FieldHint::Placement::ClearOfFields);
  // Tall enough for the station names offered under the arrival box.
  setMinimumHeight(kStationListRoom);
  // Attached first, so that the name is taken before Enter moves on.
  stationSuggestions = new StationSuggestions(this);
  stationSuggestions->attach(fromBox);
  stationSuggestions->attach(toBox);
  connect(fromBox, &TextBox::keyUp, this, [this](int key) {
    if (key == kKeyEnter) toBox->setFocus(Qt::OtherFocusReason);
  });
  connect(toBox, &TextBox::keyUp, this, [this](int key) {
    if (key == kKeyEnter) datesBox->setFocus(Qt::OtherFocusReason);
  });
  // textEdited comes from typing and not from setText, so filling the form leaves a hint alone.
  // The cast passes over the seat checkbox, which has no such signal.
  for (const auto& [field, box] : fieldBoxes_)
    if (auto* line = qobject_cast<QLineEdit*>(box))
      connect(line, &QLineEdit::textEdited, hint_, &QWidget::hide);
}

void WatchEditor::setWatch(const SavedWatch& watch) {
  nameBox->setText(toQString(watch.name));
  fromBox->setText(watch.from);
  toBox->setText(watch.to);
  datesBox->setText(QString::fromStdString(travelDatesText(watch.dates)));
  QStringList trains;
  for (const std::string& train : watch.trains) trains << toQString(train);
  trainsBox->setText(trains.join(QLatin1Char(',')));
  // watch.seatClasses holds class numbers; with 0 and 2 in it, boxes 0 and 2 are ticked and the
  // others cleared.
  for (int c = 0; c < kSeatClassCount; ++c)
    seatBoxes[c]->setChecked(std::find(watch.seatClasses.begin(), watch.seatClasses.end(), c) !=
                             watch.seatClasses.end());
  departAfterBox->setText(clockText(watch.window.after));
  departBeforeBox->setText(clockText(watch.window.before));
  minSeatsBox->setText(QString::number(watch.minSeats));
  intervalBox->setText(watch.intervalSeconds ? QString::number(*watch.intervalSeconds) : QString());
  // A sound is on exactly when minutes are stored. The tick also enables the two boxes beside it
  // through toggled.
  ringBox->setChecked(watch.ringMinutes.has_value());
  ringMinutesBox->setText(watch.ringMinutes ? QString::number(*watch.ringMinutes) : QString());
  ringInQuietHoursBox->setChecked(watch.ringInQuietHours);
  saleTimeBox->setText(clockText(watch.saleMinutes));
}

// The name, departure window, seat count, interval, sale time and sound keep what they had, which
// in a fresh dialog is blank or off. An empty seatClasses clears each class box.
void WatchEditor::setDraft(const std::string& from, const std::string& to, const std::string& date,
                           const std::string& train, const std::vector<int>& seatClasses) {
  fromBox->setText(from);
  toBox->setText(to);
  datesBox->setText(toQString(date));
  trainsBox->setText(toQString(train));
  for (int c = 0; c < kSeatClassCount; ++c)
    seatBoxes[c]->setChecked(std::find(seatClasses.begin(), seatClasses.end(), c) != seatClasses.end());
}

// Gathers the text as typed and judges nothing; bad numbers and times are left to checkWatchInput.
WatchInput WatchEditor::input() const {
  WatchInput in;
  in.name = fromQString(nameBox->text().trimmed());
  // QLineEdit's own text() is named to get a QString, which can be trimmed before it is converted.
  in.from = fromQString(fromBox->QLineEdit::text().trimmed());
  in.to = fromQString(toBox->QLineEdit::text().trimmed());
  in.dates = fromQString(datesBox->text());
  // One element with the whole text, commas included; it isn't split here.
  in.trains = {fromQString(trainsBox->text())};
  // Builds a comma list of GBK names: a comma goes before a name once seats is no longer empty, so
  // none leads or trails.
  std::string seats;
  for (int c = 0; c < kSeatClassCount; ++c)
    if (seatBoxes[c]->isChecked()) seats += (seats.empty() ? "" : ",") + utf8ToGbk(kSeatClasses[c].name);
  in.seats = seats;
  in.departAfter = departAfterBox->text().trimmed().toStdString();
  in.departBefore = departBeforeBox->text().trimmed().toStdString();
  in.minSeats = minSeatsBox->text().trimmed().toStdString();
  in.interval = intervalBox->text().trimmed().toStdString();
  in.saleTime = saleTimeBox->text().trimmed().toStdString();
  in.ring = ringBox->isChecked();
  // With the sound off, minutes left in the greyed box aren't passed on, so a bad number there
  // can't stop the save.
  if (in.ring) {
    in.ringMinutes = ringMinutesBox->text().trimmed().toStdString();
    in.ringInQuietHours = ringInQuietHoursBox->isChecked();
  }
  return in;
}

void WatchEditor::keyPressEvent(QKeyEvent* event) {
  QWidget* focused = focusWidget();
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A line edit passes Enter on to its dialog, and QDialog answers by pressing the default button.
  // Accepting the event here stops that for the station boxes and for a focused StringListBox;
  // from the other fields Enter goes to QDialog as usual.
  if (enter && (focused == fromBox || focused == toBox || qobject_cast<StringListBox*>(focused))) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void WatchEditor::save() {
  const WatchInputCheck checked = checkWatchInput(input(), Settings::kLeastWatchIntervalSeconds, clock_);
  if (const auto* problem = std::get_if<WatchInputProblem>(&checked)) {
    hint_->showAt(fieldBoxes_.at(problem->field), problem->hint, problem->picture);
    return;
  }
  const SavedWatch& watch = std::get<SavedWatch>(checked);
  // A blank name box gives a name the user didn't choose, so a clash there isn't reported and is
  // left to the list.
  const bool named = !nameBox->text().trimmed().isEmpty();
  if (named && std::find(takenNames_.begin(), takenNames_.end(), watch.name) != takenNames_.end()) {
    hint_->showAt(nameBox, utf8ToGbk("已有同名的提醒，请换一个名称！"), kPicturePuzzled);
    return;
  }
  // Set before accept(), which ends exec(), so the caller finds the watch as soon as the dialog
  // returns. A save that fails earlier leaves watch_ as it was.
  watch_ = watch;
  accept();
}

}  // namespace corvaly
