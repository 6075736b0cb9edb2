// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/ui/watch_list_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "core/gbk.h"
#include "core/quiet_hours.h"
#include "fetch/pace_shortfall.h"
#include "watch/travel_dates.h"
#include "watch/ui/watch_editor.h"
#include "widgets/dialog_style.h"
#include "widgets/named.h"

namespace corvaly {

namespace {

// Shows the saved watches as a table with buttons and a row menu, and sends the user's changes to
// list_. redraw is the centre: it rebuilds the rows from list_ and its runner when the list
// reports a change, a delivery arrives or, while the window is visible, a second has passed, and
// then calls selectionChanged to set buttons and captions. Row numbers are positions in
// list_.watches(), which is how a selection becomes watch names. Adding and editing both run
// through runEditor, and the handlers that change something test readOnly themselves.
const char* const kColumns[] = {"名称", "线路", "日期",     "车次",     "席别",     "发车时段",
                                "最少", "状态", "上次查询", "下次查询", "最近有票", "提醒送达"};

constexpr int kPassClockMs = 1000;
// Positions in kColumns and in the cells array of redraw; a column put in or moved means changing
// all three places.
constexpr int kWindowColumn = 5;
constexpr int kStateColumn = 7;
constexpr int kDeliveryColumn = 11;
// The column shows the start of a long answer; the line under the table the whole.
constexpr int kDeliveryColumnWidth = 280;

// At 09:05:00 today the cell reads 09:05:00; the same time on 24 December seen on another day
// reads 12-24 09:05, without seconds. An unset time gives a dash.
QString timeText(const QDateTime& time, const QDate& today) {
  if (!time.isValid()) return QStringLiteral("—");
  return time.toString(time.date() == today ? QStringLiteral("HH:mm:ss") : QStringLiteral("MM-dd HH:mm"));
}

// A pass whose time has come waits for its turn or is under way.
QString nextPassText(const QDateTime& next, const QDateTime& now) {
  return next.isValid() && next <= now ? QStringLiteral("即将查询") : timeText(next, now.date());
}

// The row's state: short, in the window's words; the site's status is one.
QString stateCell(const WatchStatus& status, const QDate& today) {
  // Said as the footer and 搜票 say it.
  if (status.state == WatchState::QuietHours && status.until.isValid()) return quietHoursNote(status.until);
  // The states use reason differently: for NotOnSale it is the text put before 起售, for
  // WaitingForSite it follows a colon, and for a failed watch it is left out here and added by
  // stateDetail. A quiet-hours state without an end time also comes down to this plain text.
  QString text = watchStateText(status.state);
  if (status.state == WatchState::NotOnSale) return text + QStringLiteral("（%1 起售）").arg(status.reason);
  if (status.state == WatchState::WaitingForSite && !status.reason.isEmpty())
    text += QStringLiteral("：") + status.reason;
  if (status.state != WatchState::Running && status.until.isValid())
    text += QStringLiteral("（%1 再试）").arg(timeText(status.until, today));
  return text;
}

// The state whole, with why it failed as the site or the check said it.
QString stateDetail(const WatchStatus& status, const QDate& today) {
  // Built on the cell's text, so cell and tooltip can't disagree; a failure's reason goes on a
  // second line, where its length does no harm to the column width.
  QString text = stateCell(status, today);
  if (status.state == WatchState::Failed && !status.reason.isEmpty())
    text += QLatin1Char('\n') + status.reason;
  return text;
}

// The state's tooltip: the watch's, and each day's when it has several.
QString stateTip(const WatchStatus& status, const std::vector<WatchDayStatus>& days, const QDate& today) {
  if (days.size() < 2) return stateDetail(status, today);
  QStringList lines;
  for (const WatchDayStatus& day : days)
    lines << day.day.toString(QStringLiteral("MM-dd：")) + stateDetail(day.status, today);
  return lines.join(QLatin1Char('\n'));
}

// "网站 HOST 的时钟比本机快 5 秒" for each site that runs off; openings go by its clock.
QString clockOffsetsText(const std::vector<std::pair<std::string, qint64>>& offsets) {
  QStringList lines;
  // abs drops the sign, since 快 or 慢 already tells the direction, and adding 500 rounds to the
  // nearest second: 1600 ms is shown as 2, 5400 as 5.
  for (const auto& [host, ms] : offsets)
    lines << QStringLiteral("网站 %1 的时钟比本机%2 %3 秒，起售时刻按网站的时钟算。")
                 .arg(QString::fromStdString(host), ms > 0 ? QStringLiteral("快") : QStringLiteral("慢"))
                 .arg((std::abs(ms) + 500) / 1000);
  return lines.join(QLatin1Char('\n'));
}

QPushButton* button(QWidget* parent, const char* name, const char* utf8Caption) {
  return named(new QPushButton(QString::fromUtf8(utf8Caption), parent), name);
}

}  // namespace

// Qt::Window makes this a window of its own although it has a parent, which still owns it. The
// list is used by the timer and the handlers, so it must outlive the window.
WatchListWindow::WatchListWindow(SavedWatchList& list, const PictureList& pictures, const Clock& clock,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), list_(list), pictures_(pictures), clock_(clock) {
  setObjectName(QStringLiteral("watchListWindow"));
  setWindowTitle(QStringLiteral("有票提醒"));
  resize(1040, 360);

  watchListFault = named(new QLabel(this), "watchListFault");
  watchListFault->setWordWrap(true);
  markAsFault(*watchListFault);
  watchListFault->hide();
  watchPaceNote = named(new QLabel(this), "watchPaceNote");
  watchPaceNote->setWordWrap(true);
  watchPaceNote->hide();
  watchClockNote = named(new QLabel(this), "watchClockNote");
  watchClockNote->setWordWrap(true);
  watchClockNote->hide();
  watchTable = named(new QTableWidget(0, static_cast<int>(std::size(kColumns)), this), "watchTable");
  QStringList headers;
  for (const char* column : kColumns) headers << QString::fromUtf8(column);
  // Trains leave on the railway's clock; a user in another zone is told so.
  if (!clock_.localIsRailwayTime()) headers[kWindowColumn] += QStringLiteral("（北京时间）");
  watchTable->setHorizontalHeaderLabels(headers);
  watchTable->setAccessibleName(QStringLiteral("有票提醒列表"));
  watchTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  watchTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
  watchTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  watchTable->verticalHeader()->hide();
  // Rows as close as the main window's grid.
  watchTable->verticalHeader()->setDefaultSectionSize(watchTable->fontMetrics().height() + 6);
  watchTable->horizontalHeader()->setStretchLastSection(true);

  // Over the empty table's middle, in the table's own colours.
  watchListEmptyNote = named(new QLabel(watchTable->viewport()), "watchListEmptyNote");
  watchListEmptyNote->setText(
      QStringLiteral("还没有有票提醒。\n点下面的“添加”，填上出发站、到达站和日期：有票时就提醒您。\n"
                     "也可以在余票列表里右键一趟车，选“有票提醒”。"));
  watchListEmptyNote->setAlignment(Qt::AlignCenter);
  watchListEmptyNote->setForegroundRole(QPalette::PlaceholderText);
  // Clicks go through the note to the table beneath; without this the label would catch them.
  watchListEmptyNote->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The note is no part of a layout, so eventFilter resizes it by hand whenever the viewport
  // changes size.
  watchTable->viewport()->installEventFilter(this);

  watchDeliveryNote = named(new QLabel(this), "watchDeliveryNote");
  watchDeliveryNote->setWordWrap(true);
  watchDeliveryNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
  watchDeliveryNote->hide();

  addWatchButton = button(this, "addWatchButton", "添加");
  editWatchButton = button(this, "editWatchButton", "修改");
  pauseWatchButton = button(this, "pauseWatchButton", "暂停");
  deleteWatchButton = button(this, "deleteWatchButton", "删除");
  seatChartButton = button(this, "seatChartButton", "余票走势");
  pauseAllButton = button(this, "pauseAllButton", "全部暂停");
  resumeAllButton = button(this, "resumeAllButton", "全部继续");
  watchTable->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b :
       {addWatchButton, editWatchButton, pauseWatchButton, deleteWatchButton, seatChartButton})
    buttons->addWidget(b);
  buttons->addStretch(1);
  // Beside the buttons, so that the table keeps its place as it comes and goes.
  watchSavingNote = named(new QLabel(QStringLiteral("正在保存"), this), "watchSavingNote");
  // savingChanged tells of later changes; a save already under way when the window is made must be
  // asked for.
  watchSavingNote->setVisible(list_.saving());
  buttons->addWidget(watchSavingNote);
  buttons->addWidget(pauseAllButton);
  buttons->addWidget(resumeAllButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(watchListFault);
  layout->addWidget(watchPaceNote);
  layout->addWidget(watchClockNote);
  layout->addWidget(watchTable, 1);
  layout->addWidget(watchDeliveryNote);
  layout->addLayout(buttons);
  applyDialogStyle(*this, addWatchButton);

  connect(addWatchButton, &QPushButton::clicked, this, &WatchListWindow::addNewWatch);
  connect(editWatchButton, &QPushButton::clicked, this, &WatchListWindow::editSelectedWatch);
  connect(pauseWatchButton, &QPushButton::clicked, this, &WatchListWindow::pauseOrResumeSelectedWatch);
  connect(deleteWatchButton, &QPushButton::clicked, this, &WatchListWindow::deleteSelectedWatch);
  connect(seatChartButton, &QPushButton::clicked, this, &WatchListWindow::chartSelectedWatch);
  connect(pauseAllButton, &QPushButton::clicked, this, &WatchListWindow::pauseAllWatches);
  connect(resumeAllButton, &QPushButton::clicked, this, &WatchListWindow::resumeAllWatches);
  // A second filter, this time on the table itself: key presses go to the table, while resizes are
  // watched on its viewport. eventFilter tells the two apart by the object.
  watchTable->installEventFilter(this);
  connect(watchTable, &QWidget::customContextMenuRequested, this, &WatchListWindow::showRowMenu);
  // The state follows the list's changes (a site cooling down among them);
  // the clock keeps the pass times right between them.
  connect(&passClock_, &QTimer::timeout, this, [this] {
    // A hidden window skips the clock's redraws; changes of the list still redraw it.
    if (isVisible()) redraw();
  });
  passClock_.start(kPassClockMs);
  connect(watchTable, &QTableWidget::itemSelectionChanged, this, &WatchListWindow::selectionChanged);
  connect(watchTable, &QTableWidget::cellDoubleClicked, this, &WatchListWindow::editSelectedWatch);
  connect(&list_, &SavedWatchList::changed, this, &WatchListWindow::redraw);
  connect(&list_, &SavedWatchList::savingChanged, watchSavingNote, &QWidget::setVisible);
  connect(&list_, &SavedWatchList::failed, this, [this](const QString& message, const QString& detail) {
    watchListFault->setText(message);
    watchListFault->setToolTip(detail);
    watchListFault->show();
  });
  // A fault from before this window existed was signalled to nobody here, so it is read once from
  // the list.
  if (!list_.fault().isEmpty()) {
    watchListFault->setText(list_.faultNote());
    watchListFault->setToolTip(list_.fault());
    watchListFault->show();
  }
  redraw();
}

void WatchListWindow::open() {
  // Centred over the parent when it comes out of hiding; a window already on screen stays where
  // the user put it and just comes to the front.
  if (!isVisible() && parentWidget())
    move(parentWidget()->geometry().center() - QPoint(width() / 2, height() / 2));
  show();
  raise();
  activateWindow();
}

bool WatchListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchTable->viewport() && event->type() == QEvent::Resize)
    watchListEmptyNote->setGeometry(watchTable->viewport()->rect());
  // Keys on the rows; the table's own Enter would only move to the next row.
  if (watched == watchTable && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's Enter carries KeypadModifier, so that one is let through. With Ctrl, Shift or
    // Alt held the key goes back to the table unhandled.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        editSelectedWatch();
        return true;
      case Qt::Key_Delete:
        deleteSelectedWatch();
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void WatchListWindow::keyPressEvent(QKeyEvent* event) {
  // A plain QWidget window doesn't close on Escape as a QDialog does.
  if (event->key() == Qt::Key_Escape && !event->modifiers()) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void WatchListWindow::redraw() {
  const std::vector<std::string> selected = selectedNames();
  // The days left are the railway's; the times shown are the machine's.
  const QDate today = clock_.today();
  const QDate shownToday = clock_.now().date();
  const std::vector<SavedWatch>& watches = list_.watches();
  watchTable->setRowCount(static_cast<int>(watches.size()));
  std::vector<int> reselect;
  for (int row = 0; row < static_cast<int>(watches.size()); ++row) {
    const SavedWatch& w = watches[row];
    const WatchStatus status = list_.runner().status(w);
    const WatchProgress progress = list_.runner().progress(w.name);
    const std::vector<QDate> left = datesFrom(w.dates, today);
    QStringList trains;
    for (const std::string& t : w.trains) trains << toQString(t);
    const bool running = status.state != WatchState::Paused && status.state != WatchState::Ended;
    const QString delivered = deliveryText(w.name);
    // In the order of kColumns. Passed days are left out of the date cell, but when none remain
    // the full list is shown rather than a blank; an empty train list means every train and an
    // empty window the whole day.
    const QString cells[] = {
        toQString(w.name),
        toQString(w.from) + QStringLiteral("→") + toQString(w.to),
        QString::fromStdString(travelDatesText(left.empty() ? w.dates : left)),
        trains.isEmpty() ? QStringLiteral("全部") : trains.join(QLatin1Char(',')),
        QString::fromStdString(seatClassesText(w.seatClasses)),
        w.window.empty() ? QStringLiteral("全天") : QString::fromStdString(departWindowText(w.window)),
        QStringLiteral("%1 张").arg(w.minSeats),
        stateCell(status, shownToday),
        timeText(progress.lastPass, shownToday),
        running ? nextPassText(progress.nextPass, clock_.now()) : QStringLiteral("—"),
        progress.lastHit.isEmpty()
            ? QStringLiteral("—")
            : timeText(progress.lastHitAt, shownToday) + QLatin1Char(' ') + progress.lastHit,
        delivered.isEmpty() ? QStringLiteral("—") : delivered};
    for (int column = 0; column < static_cast<int>(std::size(cells)); ++column) {
      // setItem hands the new item to the table, which deletes the one that stood there.
      auto* item = new QTableWidgetItem(cells[column]);
      item->setToolTip(cells[column]);
      watchTable->setItem(row, column, item);
    }
    // After the loop, which gave the column its cell text as tooltip; this puts the longer one in
    // its place.
    watchTable->item(row, kStateColumn)
        ->setToolTip(stateTip(status, list_.runner().dayStatuses(w), shownToday));
    if (std::find(selected.begin(), selected.end(), w.name) != selected.end()) reselect.push_back(row);
  }
  // The watches then take their turns at the interval said; run by another
  // program, they have no pace here.
  const std::optional<PaceShortfall> shortfall = list_.runner().paceShortfall();
  const std::optional<WatchRunHolder>& elsewhere = list_.runElsewhere();
  watchPaceNote->setText(elsewhere    ? runElsewhereNote(*elsewhere)
                         : shortfall ? QString::fromStdString(paceShortfallText(*shortfall))
                                     : QString());
  watchPaceNote->setVisible(elsewhere || shortfall);
  watchClockNote->setText(clockOffsetsText(list_.runner().siteClockOffsets()));
  watchClockNote->setVisible(!watchClockNote->text().isEmpty());
  // The note asks the user to add a watch, which a read-only list doesn't allow, so it stays
  // hidden there.
  watchListEmptyNote->setVisible(watches.empty() && !list_.readOnly());
  watchTable->resizeColumnsToContents();
  // Must follow resizeColumnsToContents, which sets the width to the longest answer again on each
  // redraw.
  if (watchTable->columnWidth(kDeliveryColumn) > kDeliveryColumnWidth)
    watchTable->setColumnWidth(kDeliveryColumn, kDeliveryColumnWidth);
  {
    // Clearing and selecting would otherwise run selectionChanged for each step with a half-made
    // selection; the call at the end of redraw does it once.
    const QSignalBlocker quiet(watchTable->selectionModel());
    watchTable->clearSelection();
    for (const int row : reselect)
      watchTable->selectionModel()->select(watchTable->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  if (list_.fault().isEmpty() && watchListFault->text() == list_.fault()) watchListFault->hide();
  selectionChanged();
}

// Brings buttons, captions and the delivery line in step with the selection and the list. Editing
// and charting need exactly one watch, pausing and deleting at least one. A read-only list
// disables what would change it, while the chart button stays free.
void WatchListWindow::selectionChanged() {
  const SavedWatch* watch = selectedWatch();
  const bool changeable = !list_.readOnly();
  const bool selected = !selectedNames().empty();
  addWatchButton->setEnabled(changeable);
  editWatchButton->setEnabled(changeable && watch != nullptr);
  deleteWatchButton->setEnabled(changeable && selected);
  pauseWatchButton->setEnabled(changeable && selected);
  // With two rows of which one is paused the caption is 暂停, matching what the click will do: pause
  // both.
  pauseWatchButton->setText(selectionPaused() ? QStringLiteral("继续") : QStringLiteral("暂停"));
  seatChartButton->setEnabled(watch != nullptr);
  const std::vector<SavedWatch>& watches = list_.watches();
  pauseAllButton->setEnabled(changeable && std::any_of(watches.begin(), watches.end(),
                                                       [](const SavedWatch& w) { return !w.paused; }));
  resumeAllButton->setEnabled(changeable && std::any_of(watches.begin(), watches.end(),
                                                        [](const SavedWatch& w) { return w.paused; }));
  const QString delivered = watch ? deliveryText(watch->name) : QString();
  watchDeliveryNote->setText(delivered.isEmpty()
                                 ? QString()
                                 : QStringLiteral("“%1”的提醒：").arg(toQString(watch->name)) + delivered);
  watchDeliveryNote->setVisible(!delivered.isEmpty());
}

// Joins the latest state of each channel for one watch, as kept by showDelivery. The map goes by
// QString names, hence the conversion. Empty text means there is nothing to report, which redraw
// turns into a dash.
QString WatchListWindow::deliveryText(const std::string& watch) const {
  QStringList delivered;
  if (const auto found = deliveries_.find(toQString(watch)); found != deliveries_.end())
    for (const auto& [channel, delivery] : found->second) delivered << delivery.second;
  return delivered.join(QStringLiteral(" · "));
}

void WatchListWindow::showDelivery(const QString& watch, const QString& channel, const QDateTime& alertTime,
                                   const QString& state) {
  auto& shown = deliveries_[watch][channel];
  // Answers can come late: with an alert of 10:00 shown, news of the 09:59 one is dropped. An
  // equal time passes, so the state of the same alert can move on.
  if (shown.first.isValid() && alertTime < shown.first) return;
  shown = {alertTime, state};
  redraw();
}

// Gives the days from today on, each with its trains, for both the button and the row menu. A
// watch with named trains lists those as they are.
std::vector<WatchListWindow::ChartDay> WatchListWindow::chartDays(const SavedWatch& watch) const {
  std::vector<ChartDay> days;
  for (const QDate& day : datesFrom(watch.dates, clock_.today())) {
    const std::string date = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    std::vector<std::string> trains = watch.trains;
    // A watch of every train charts those of its latest pass of the day
    // that it looks at and that sell a class it watches.
    if (trains.empty())
      for (const SeatWatch* running : list_.runner().seatWatches().watches())
        if (running->job().name == watch.name && running->job().date == date)
          for (const RemainingTicketRow& row : running->lastPassRows())
            if (isWatchedRow(row, running->job().scope) &&
                std::any_of(watch.seatClasses.begin(), watch.seatClasses.end(),
                            [&](int c) { return sellsSeatClass(row.*kSeatClasses[c].member); }) &&
                std::find(trains.begin(), trains.end(), row.trainNo) == trains.end())
              trains.push_back(row.trainNo);
    // A day without trains is kept, so that addChartChoices can say there are none yet.
    days.emplace_back(date, std::move(trains));
  }
  return days;
}

void WatchListWindow::addChartChoices(QMenu& menu, const SavedWatch& watch) {
  const std::vector<ChartDay> days = chartDays(watch);
  if (days.empty()) menu.addAction(QStringLiteral("没有未过的日期"))->setEnabled(false);
  for (const ChartDay& day : days) {
    const std::string& date = day.first;
    // One day puts its trains straight into the menu, several get a submenu each. mid(5) cuts the
    // year: 2026-12-24 becomes 12-24.
    QMenu* into = days.size() > 1 ? menu.addMenu(QString::fromStdString(date).mid(5)) : &menu;
    if (day.second.empty()) into->addAction(QStringLiteral("尚无车次：请等它查询一次"))->setEnabled(false);
    // The lambda holds copies of the stations, date and train, because the menu stays open after
    // this function has returned and its days list is gone.
    for (const std::string& train : day.second)
      connect(into->addAction(toQString(train)), &QAction::triggered, this,
              [this, from = watch.from, to = watch.to, date, train] {
                emit seatChartRequested(from, to, date, train);
              });
  }
}

void WatchListWindow::chartSelectedWatch() {
  const SavedWatch* watch = selectedWatch();
  if (!watch) return;
  const std::vector<ChartDay> days = chartDays(*watch);
  if (days.size() == 1 && days.front().second.size() == 1) {
    emit seatChartRequested(watch->from, watch->to, days.front().first, days.front().second.front());
    return;
  }
  auto* menu = named(new QMenu(this), "seatChartMenu");
  // popup returns at once, so the menu can't live on the stack; it deletes itself on closing.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  addChartChoices(*menu, *watch);
  menu->popup(seatChartButton->mapToGlobal(QPoint(0, seatChartButton->height())));
}

void WatchListWindow::showRowMenu(QPoint at) {
  const int row = watchTable->rowAt(at.y());
  if (row < 0) return;
  // A right click inside the selection keeps it, so the menu can act on several rows; elsewhere it
  // selects the row under the pointer.
  if (!watchTable->selectionModel()->isRowSelected(row, {})) watchTable->selectRow(row);
  // Null when several rows are selected; the purchase and chart entries, which need one watch, are
  // then left out.
  const SavedWatch* watch = selectedWatch();
  auto* menu = named(new QMenu(this), "watchRowMenu");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (watch) {
    // The purchase page of the train and day the last hit was for.
    const WatchProgress progress = list_.runner().progress(watch->name);
    QAction* book = named(menu->addAction(QStringLiteral("去购票")), "bookLastHitAction");
    book->setEnabled(!progress.lastHitTrain.empty());
    // progress is captured by value: the entry leads to the hit known when the menu opened, even
    // if a new pass comes in between.
    connect(book, &QAction::triggered, this, [this, from = watch->from, to = watch->to, progress] {
      emit bookingPageRequested(from, to, progress.lastHitDate, progress.lastHitTrain);
    });
    QMenu* chart = named(menu->addMenu(QStringLiteral("余票走势")), "seatChartMenu");
    addChartChoices(*chart, *watch);
    menu->addSeparator();
  }
  QAction* changes[] = {menu->addAction(QStringLiteral("修改")),
                        menu->addAction(selectionPaused() ? QStringLiteral("继续") : QStringLiteral("暂停")),
                        menu->addAction(QStringLiteral("删除"))};
  connect(changes[0], &QAction::triggered, this, &WatchListWindow::editSelectedWatch);
  connect(changes[1], &QAction::triggered, this, &WatchListWindow::pauseOrResumeSelectedWatch);
  connect(changes[2], &QAction::triggered, this, &WatchListWindow::deleteSelectedWatch);
  for (QAction* change : changes) change->setEnabled(!list_.readOnly());
  changes[0]->setEnabled(!list_.readOnly() && watch);
  menu->popup(watchTable->viewport()->mapToGlobal(at));
}

std::vector<std::string> WatchListWindow::selectedNames() const {
  std::vector<std::string> names;
  const std::vector<SavedWatch>& watches = list_.watches();
  // redraw asks for names before it resizes the table, so a selected row may lie beyond a list
  // that has become shorter; such rows are skipped.
  for (const QModelIndex& row : watchTable->selectionModel()->selectedRows())
    if (row.row() < static_cast<int>(watches.size())) names.push_back(watches[row.row()].name);
  // selectedRows comes in no promised order. Comparing what findWatch returns puts the names in
  // list order, which the delete and pause calls then pass on.
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return findWatch(watches, a) < findWatch(watches, b);
  });
  return names;
}

// The pointer leads into the list, so don't hold it across anything that may change the list;
// editSelectedWatch takes a copy first.
const SavedWatch* WatchListWindow::selectedWatch() const {
  const std::vector<std::string> names = selectedNames();
  return names.size() == 1 ? findWatch(list_.watches(), names.front()) : nullptr;
}

bool WatchListWindow::selectionPaused() const {
  const std::vector<std::string> names = selectedNames();
  // all_of is true for an empty range, so no selection has to be ruled out first.
  return !names.empty() && std::all_of(names.begin(), names.end(), [&](const std::string& name) {
    const SavedWatch* watch = findWatch(list_.watches(), name);
    return watch && watch->paused;
  });
}

// The names the editor must refuse. Leaving out the watch's own lets an edit keep it; a new watch
// comes with an empty name.
std::vector<std::string> WatchListWindow::namesBut(const std::string& name) const {
  std::vector<std::string> names;
  for (const SavedWatch& w : list_.watches())
    if (w.name != name) names.push_back(w.name);
  return names;
}

// The one way through the editor for new and changed watches: fill sets the boxes before the
// dialog shows, and a cancel leaves the list as it was. editing is read again after exec, which
// runs an event loop of its own, so it must point to a copy and not into the list.
void WatchListWindow::runEditor(const SavedWatch* editing, const std::function<void(WatchEditor&)>& fill) {
  if (list_.readOnly()) return;  // the note above the list says why
  const std::string oldName = editing ? editing->name : std::string();
  WatchEditor editor(pictures_, clock_, namesBut(oldName), this);
  fill(editor);
  if (editor.exec() != QDialog::Accepted || !editor.watch()) return;
  SavedWatch watch = *editor.watch();
  if (editing) {
    // The editor has no field for the paused state, so it is carried over; otherwise saving an
    // edit would lose it.
    watch.paused = editing->paused;
    list_.replace(oldName, watch);
  } else {
    list_.add(watch);
  }
}

void WatchListWindow::addNewWatch() {
  runEditor(nullptr, [](WatchEditor&) {});
}

void WatchListWindow::addWatch(const std::string& from, const std::string& to, const std::string& date,
                               const std::string& train, const std::vector<int>& seatClasses) {
  open();
  runEditor(nullptr, [&](WatchEditor& editor) { editor.setDraft(from, to, date, train, seatClasses); });
}

void WatchListWindow::editSelectedWatch() {
  const SavedWatch* watch = selectedWatch();
  if (!watch) return;
  const SavedWatch editing = *watch;
  runEditor(&editing, [&](WatchEditor& editor) { editor.setWatch(editing); });
}

void WatchListWindow::pauseOrResumeSelectedWatch() {
  const std::vector<std::string> names = selectedNames();
  if (names.empty() || list_.readOnly()) return;
  list_.setPaused(names, !selectionPaused());
}

void WatchListWindow::pauseAllWatches() {
  if (!list_.readOnly()) list_.setAllPaused(true);
}

void WatchListWindow::resumeAllWatches() {
  if (!list_.readOnly()) list_.setAllPaused(false);
}

void WatchListWindow::deleteSelectedWatch() {
  // Taken before the question, so the answer applies to the watches it was asked about, whatever
  // is selected by then.
  const std::vector<std::string> names = selectedNames();
  // The Delete key comes here without asking the button, so its conditions are tested again.
  if (names.empty() || list_.readOnly()) return;
  const QString what = names.size() == 1 ? QStringLiteral("有票提醒“%1”").arg(toQString(names.front()))
                                         : QStringLiteral("选中的 %1 个有票提醒").arg(names.size());
  QMessageBox question(QMessageBox::Question, QStringLiteral("有票提醒"),
                       QStringLiteral("删除%1吗？").arg(what), QMessageBox::NoButton, this);
  question.setObjectName(QStringLiteral("deleteWatchQuestion"));
  QPushButton* yes = question.addButton(QStringLiteral("删除"), QMessageBox::AcceptRole);
  question.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  question.exec();
  // Closing the box or pressing Escape counts as no: nothing but the delete button removes.
  if (question.clickedButton() == yes) list_.remove(names);
}

}  // namespace corvaly
