// SPDX-License-Identifier: GPL-3.0-or-later
// The components of the remaining-ticket view: the input band with the four
// fields, 全选 and the eight class boxes, 仅有票 with its seat count and the
// query button, the result grid, and the pinyin hint under the departure box.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/gbk.h"
#include "remaining/ui/remaining_view.h"
#include "watch/seat_watch_rules.h"
#include "widgets/calendar_box.h"
#include "widgets/callout.h"
#include "widgets/check_box.h"
#include "widgets/field_label.h"
#include "widgets/fonts.h"
#include "widgets/named.h"
#include "widgets/quiet_note.h"
#include "widgets/string_grid.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

namespace corvaly {

namespace {

constexpr int kBandHeight = 66;
constexpr int kFieldsRow = 7;
constexpr int kBoxesRow = 38;
constexpr int kBoxSpacing = 60;  // nine boxes, then 仅有票 and its count, within the band
constexpr int kGridRows = 50;
constexpr int kRowHeight = 21;

template <typename W>
W* field(QWidget* band, const char* name, const char* utf8Label, int labelX) {
  return addField<W>(band, name, utf8ToGbk(utf8Label), QRect(labelX, kFieldsRow, 37, 22),
                     QRect(labelX + 37, kFieldsRow, 100, 22));
}

CheckBox* classBox(QWidget* band, const char* name, const char* utf8Caption, int index) {
  return addCheckedBox(band, name, utf8Caption,
                       QRect(10 + index * kBoxSpacing, kBoxesRow, kBoxSpacing - 4, 22));
}

}  // namespace

void RemainingView::buildFieldsAndGrid() {
  auto* band = new QWidget(this);
  band->setFixedHeight(kBandHeight);
  startStationBox = field<TextBox>(band, "startStationBox", "发站：", 10);
  arrivalStationBox = field<TextBox>(band, "arrivalStationBox", "到站：", 157);
  dateBox = field<CalendarBox>(band, "dateBox", "日期：", 304);
  trainBox = field<TextBox>(band, "trainBox", "车次：", 451);

  allClassesBox = classBox(band, "allClassesBox", "全选", 0);
  int index = 1;
  for (const TrainClassBox& known : kTrainClassBoxes)
    classBoxes.push_back(classBox(band, known.objectName, known.caption, index++));
  // Off at start, so that every train shows.
  withSeatsBox = classBox(band, "withSeatsBox", "仅有票", index);
  withSeatsBox->setCheckedQuietly(false);
  withSeatsBox->setToolTip(QStringLiteral("只显示某一席别余票（“有”或张数）不少于右边张数的车次"));
  leastSeatsBox = new QSpinBox(band);
  leastSeatsBox->setObjectName(QStringLiteral("leastSeatsBox"));
  leastSeatsBox->setAccessibleName(QStringLiteral("最少张数"));
  // Screen readers meet the count's text field, not the box around it.
  for (QLineEdit* text : leastSeatsBox->findChildren<QLineEdit*>())
    text->setAccessibleName(leastSeatsBox->accessibleName());
  leastSeatsBox->setRange(1, 999);
  leastSeatsBox->setSuffix(QStringLiteral(" 张"));
  // Each as wide as its text wants (the count's up to 999), the band's end after them.
  withSeatsBox->resize(std::max(withSeatsBox->width(), withSeatsBox->sizeHint().width()), 22);
  leastSeatsBox->setGeometry(withSeatsBox->geometry().right() + 3, kBoxesRow,
                             leastSeatsBox->sizeHint().width(), 22);
  band->setFixedWidth(leastSeatsBox->geometry().right() + 1);

  queryButton = new QPushButton(QStringLiteral("查   询"), this);
  queryButton->setObjectName(QStringLiteral("queryButton"));
  queryButton->setFixedSize(75, 25);
  queryButton->setAccessibleName(QStringLiteral("查询"));

  resultGrid = new StringGrid(this);
  resultGrid->setObjectName(QStringLiteral("resultGrid"));
  resultGrid->setAccessibleName(QStringLiteral("余票信息"));
  std::vector<GridColumn> columns;
  for (const RemainingFieldInfo& field : kRemainingFields) columns.push_back({utf8ToGbk(field.header), field.width});
  resultGrid->setColumns(columns);
  // Seats sort by what they offer: 有 above every count, 无 below, -- last.
  for (size_t column = 0; column < std::size(kRemainingFields); ++column)
    if (std::any_of(std::begin(kSeatClasses), std::end(kSeatClasses),
                    [&](const SeatClass& c) { return c.member == kRemainingFields[column].member; }))
      resultGrid->setSortRank(static_cast<int>(column),
                              [](const QString& text) { return seatCellRank(fromQString(text)); });
  resultGrid->setRowHeight(kRowHeight);
  resultGrid->setRowCount(kGridRows);
  // Routes and running times are cut at their given widths.
  resultGrid->setFillsSpareWidth(true);
  rowMenu = new QMenu(this);
  rowMenu->setObjectName(QStringLiteral("rowMenu"));
  watchSeatsAction = addMenuItem(rowMenu, "watchSeatsAction", "有票提醒");
  seatChartAction = addMenuItem(rowMenu, "seatChartAction", "余票走势");
  longerTicketAction = addMenuItem(rowMenu, "longerTicketAction", "买长乘短");
  transferAction = addMenuItem(rowMenu, "transferAction", "中转");
  bookingAction = addMenuItem(rowMenu, "bookingAction", "去购票");
  resultGrid->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 10, 0);
  top->addWidget(band);
  top->addStretch(1);
  top->addWidget(queryButton, 0, Qt::AlignVCenter);

  emptyResultNote = new QLabel(this);
  emptyResultNote->setObjectName(QStringLiteral("emptyResultNote"));
  emptyResultNote->setFont(uiFont(12, true));
  emptyResultNote->setTextFormat(Qt::PlainText);  // it may quote the train box
  emptyResultNote->setAttribute(Qt::WA_TransparentForMouseEvents);
  emptyResultNote->hide();

  droppedRowsNote = quietNote(this, "droppedRowsNote");

  // The notes stand over the grid, the grid still usable around them.
  auto* grid = new QGridLayout;
  grid->setContentsMargins(5, 0, 5, 5);
  grid->addWidget(resultGrid, 0, 0);
  grid->addWidget(emptyResultNote, 0, 0, Qt::AlignCenter);
  grid->addWidget(droppedRowsNote, 0, 0, Qt::AlignRight | Qt::AlignBottom);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top);
  layout->addLayout(grid, 1);
}

void RemainingView::buildPinyinHint() {
  pinyinHint = new Callout({Callout::TailEdge::Top, 1, 15, 11}, this);
  pinyinHint->setObjectName(QStringLiteral("pinyinHint"));
  // Its tail at the departure box's lower right corner, and the hint right
  // of where the suggestion list opens under the box: (147, 100) in the
  // window, whose views begin 73 below its top.
  pinyinHint->setGeometry(10 + 37 + 100, 100 - 73, 162, 66);
  pinyinHintText = new TextLabel(pinyinHint);
  pinyinHintText->setObjectName(QStringLiteral("pinyinHintText"));
  pinyinHintText->setText(utf8ToGbk("        支持智能拼音或简拼输入，例如：“北京”只需输入“beijing”或“bj”"));
  pinyinHintText->setGeometry(pinyinHint->bodyRect().adjusted(5, 2, -4, -2));
  pinyinHintText->setFont(uiFont(11));
  pinyinHintText->setWordWrap(true);
  pinyinHintText->setCursor(Qt::PointingHandCursor);
  pinyinHint->setTakesClicks(true);
  pinyinHint->hide();
}

}  // namespace corvaly
