// SPDX-License-Identifier: GPL-3.0-or-later
// The resale view's behaviour: starting and stopping the collection, drawing
// what its workers hand over, the grid's menu, and the hints beside its
// fields.

#include "resale/ui/resale_view.h"

#include <QAction>
#include <QDesktopServices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QUrl>
#include <array>

#include "core/alert_command.h"
#include "core/date_form.h"
#include "core/gbk.h"
#include "core/quiet_hours.h"
#include "fetch/fetch_failure.h"
#include "fetch/field_rules.h"
#include "resale/new_post_rows.h"
#include "resale/resale_control.h"
#include "resale/resale_dates.h"
#include "resale/resale_sources.h"
#include "resale/ui/saved_searches_panel.h"
#include "stations/ui/station_suggestions.h"
#include "views/view_shell.h"
#include "watch/saved_search_list.h"
#include "widgets/calendar_box.h"
#include "widgets/check_box.h"
#include "widgets/clear_grid.h"
#include "widgets/combo_box.h"
#include "widgets/expander.h"
#include "widgets/picture_button.h"
#include "widgets/quiet_note.h"
#include "widgets/string_grid.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"
#include "widgets/virtual_key.h"

namespace corvaly {

namespace {

const QColor kFailingBoardColor(0xC0, 0x20, 0x20);
// The grid's age column (the record's postTime) and the board's, after the record's.
constexpr int kPostTimeColumn = 7;
constexpr int kBoardColumn = kResaleGridColumns;
static_assert(std::string_view(kResaleColumns[kPostTimeColumn].name) == "postTime");

QString clockTime(const QDateTime& at) { return at.time().toString(QStringLiteral("HH:mm:ss")); }

}  // namespace

// What the collection asks of the view, kept out of the view's own interface.
class ResaleView::Host final : public ResaleControlHost {
 public:
  explicit Host(ResaleView& view) : view_(view) {}

  ResaleQuery currentQuery() const override {
    return {view_.resaleFromBox->text(), view_.resaleToBox->text(), view_.resaleTrainBox->text(),
            view_.resaleDateBox->text()};
  }
  bool keepCollecting() const override { return view_.autoCollectBox->isChecked(); }
  void controlStateChanged(const ResaleControlState& state) override { view_.showControlState(state); }

 private:
  ResaleView& view_;
};

ResaleView::ResaleView(ViewShell& shell, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      collection_(std::make_shared<ResaleCollection>(
          std::shared_ptr<QMutex>(shell.sharedState(), &shell.sharedState()->listLock))),
      host_(std::make_unique<Host>(*this)),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
  setObjectName(QStringLiteral("resaleView"));
  buildComponents();
  // The view is the hand-over target: once it is gone, workers drop their pages.
  control_ = new ResaleCollectionControl(ResaleJob{collection_, shell_.settings(), shell_.clock(),
                                                   ResaleTarget::of(this, shell_.sharedState()->leaving),
                                                   &shell_.fetchScheduler()},
                                         *host_, kResalePassIntervalMs, this);

  resaleDateBox->setDate(shell_.clock().today());
  resaleDateBox->setEarliestDate([this] { return shell_.clock().today(); });
  resaleDateBox->setText("");
  collectButton->setPicture(shell_.pictures(), kPictureArrow);
  connectComponents();
}

// The control asks the host, a member that would go before the children.
ResaleView::~ResaleView() { delete control_; }

void ResaleView::connectComponents() {
  connect(collectButton, &QAbstractButton::clicked, this, &ResaleView::startAfreshOrStop);
  connect(saveSearchButton, &QAbstractButton::clicked, this, &ResaleView::saveSearch);
  // While collecting, the same as the start button: the stop.
  connect(stopCollectingButton, &QAbstractButton::clicked, this, &ResaleView::startAfreshOrStop);
  connect(resaleSearchPanel, &Expander::expandedChanged, this, &ResaleView::showCollectionState);
  connect(resaleTrainBox, &TextBox::keyUp, this, &ResaleView::trainBoxKeyUp);
  connect(resaleSeatBox, &ComboBox::changed, this, &ResaleView::redrawGrid);
  connect(postGrid, &StringGrid::doubleClick, this, &ResaleView::openSelectedPost);
  connect(openPostAction, &QAction::triggered, this, &ResaleView::openSelectedPost);
  connect(trainTimetableAction, &QAction::triggered, this, &ResaleView::showTrainTimetable);
  connect(removeOpenedAction, &QAction::triggered, this, &ResaleView::removeOpenedPosts);
  connect(resaleToBox, &TextBox::focusLost, this, &ResaleView::hideHint);
  connect(resaleDateBox, &CalendarBox::focusLost, this, &ResaleView::hideHint);
  connect(&shell_.fetchScheduler(), &FetchScheduler::coolDownsChanged, this, &ResaleView::showPaceNote);
}

void ResaleView::attachSuggestions(StationSuggestions& suggestions) {
  // Attached first: the list is rebuilt before this view's handlers see Enter.
  // A press in the departure box leaves the list shown.
  suggestions.attach(resaleFromBox, true);
  suggestions.attach(resaleToBox);
  connect(resaleFromBox, &TextBox::keyUp, this, &ResaleView::fromBoxKeyUp);
  connect(resaleToBox, &TextBox::keyUp, this, &ResaleView::toBoxKeyUp);
}

void ResaleView::setPostMemory(std::shared_ptr<ResalePostMemory> memory) {
  collection_->setMemory(std::move(memory));
}

bool ResaleView::alertWanted() const { return alertNewPostsBox->isChecked(); }

void ResaleView::windowClosing() { control_->halt(); }

void ResaleView::useSettings(const Settings& settings) { control_->useSettings(settings); }

void ResaleView::startOrStop() { startOrStop(false); }

void ResaleView::startAfreshOrStop() { startOrStop(true); }

void ResaleView::startOrStop(bool afresh) {
  const bool wasCollecting = collecting();
  std::optional<ResaleInputHint> hint;
  try {
    hint = afresh ? control_->startAfreshOrStop() : control_->startOrStop();
  } catch (const ResaleDateError&) {
    showUnreadableDate();
    return;
  }
  if (!hint) {
    shell_.hideStatus();
    if (afresh && !wasCollecting) {
      lastPassAt_ = {};
      lastTallies_.clear();
      showBoardStates();
      showDroppedRowsNote();
      redrawGrid();  // the emptied lists' rows leave the grid
    }
    return;
  }
  showRefusal(*hint);
}

// A typed date the box could not read: said beside the box, nothing changed.
void ResaleView::showUnreadableDate() {
  resaleSearchPanel->setExpanded(true);
  shell_.showDateHint(utf8ToGbk(hasDateForm(resaleDateBox->text()) ? kNoSuchDayHint : kDateFormHint),
                      kPicturePuzzled, resaleDateBox);
}

void ResaleView::showRefusal(const ResaleInputHint& hint) {
  // The field at fault must be in view.
  resaleSearchPanel->setExpanded(true);
  switch (hint.field) {
    case ResaleInputField::StartStation:
      resaleFromBox->setFocus(Qt::OtherFocusReason);
      break;
    case ResaleInputField::ArriveStation:
      shell_.showFieldHint(hint.text, hint.picture, resaleToBox);
      break;
    case ResaleInputField::StartTime:
      shell_.showDateHint(hint.text, hint.picture, resaleDateBox);
      break;
  }
}

void ResaleView::attachSavedSearches(SavedSearchList& searches) {
  savedSearches_ = &searches;
  savedSearchesPanel = new SavedSearchesPanel(searches, shell_.clock(), this);
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, savedSearchesPanel);
  // Tab reaches the saved searches where they stand: after 保存搜索, before
  // the posts. Only what takes the focus has a place in the order.
  std::vector<QWidget*> focusable;
  for (QWidget* next = savedSearchesPanel->nextInFocusChain(); savedSearchesPanel->isAncestorOf(next);
       next = next->nextInFocusChain())
    if (next->focusPolicy() != Qt::NoFocus) focusable.push_back(next);
  QWidget* previous = saveSearchButton;
  for (QWidget* next : focusable) {
    QWidget::setTabOrder(previous, next);
    previous = next;
  }
  saveSearchButton->show();
}

void ResaleView::saveSearch() {
  if (!savedSearches_) return;
  const SearchInput input{.query = host_->currentQuery(), .seat = resaleSeatBox->itemText()};
  const auto checked = checkSearchInput(input, shell_.clock());
  if (const auto* problem = std::get_if<SearchInputProblem>(&checked)) {
    // The seat box offers its choices only, and a name is made from the
    // fields: what is left is a date the box could not read.
    if (problem->hint)
      showRefusal(*problem->hint);
    else
      showUnreadableDate();
    return;
  }
  const SavedSearch& search = std::get<SavedSearch>(checked);
  if (const SavedSearch* same = findSameSearch(savedSearches_->searches(), search)) {
    savedSearchesPanel->showSearch(same->name, utf8ToGbk("这个搜索已经保存过了：") + same->name);
    return;
  }
  if (!savedSearches_->add(search)) return;
  if (const SavedSearch* added = findSameSearch(savedSearches_->searches(), search))
    savedSearchesPanel->showSearch(added->name);
}

void ResaleView::stopFromTray() { control_->stopFromTray(); }

bool ResaleView::collecting() const { return control_->state().run == ResaleRunState::Collecting; }

bool ResaleView::stoppable() const { return control_->state().trayStopEnabled; }

void ResaleView::showControlState(const ResaleControlState& state) {
  collectButton->setCaption(utf8ToGbk(state.caption));
  collectButton->setPicture(shell_.pictures(), state.picture);
  for (TextBox* box : {resaleFromBox, resaleToBox, resaleTrainBox}) box->setEnabled(state.inputsEnabled);
  if (state.run == ResaleRunState::Collecting && !everStarted_) {
    everStarted_ = true;
    showBoardStates();
    boardStateRow->show();
  }
  showCollectionState();
  emit trayStopEnabledChanged(state.trayStopEnabled);
}

void ResaleView::showCollectionState() {
  const bool running = collecting();
  stopCollectingButton->setVisible(running && !resaleSearchPanel->isExpanded());
  if (!everStarted_) return;
  const int posts = static_cast<int>(collection_->size());
  const QDateTime quietEnd = running ? quietUntil() : QDateTime();
  const QString doing = !running             ? QStringLiteral("已停止")
                        : quietEnd.isValid() ? quietHoursNote(quietEnd)
                                             : QStringLiteral("正在搜索");
  QString text = doing + QStringLiteral("：共 %1 条转让信息").arg(posts);
  if (shownPosts_ != posts) text += QStringLiteral("，显示 %1 条").arg(shownPosts_);
  if (lastPassAt_.isValid()) text += QStringLiteral("，最近一次搜索 ") + clockTime(lastPassAt_);
  collectionStateText->setText(fromQString(text));
}

// A board that fails every pass would otherwise look like a quiet one.
void ResaleView::showBoardStates() {
  const QDateTime quietEnd = collecting() ? quietUntil() : QDateTime();
  for (ResaleBoard board : kResaleBoards) {
    const ResaleBoardHealth health = collection_->boardHealth(board);
    TextLabel* label = boardStateTexts[static_cast<std::size_t>(board)];
    // A board not yet searched because of quiet hours says so, not "no results".
    const std::string state = health.passes == 0 && quietEnd.isValid() ? quietHoursNote(quietEnd).toStdString()
                                                                       : boardStateText(health);
    label->setText(std::string(resaleSource(board).label) + utf8ToGbk("：" + state));
    const QString lastFailure =
        health.failuresSinceGood > 0
            ? QStringLiteral("上次失败：") + QString::fromStdString(fetchFailureText(health.lastFailure))
            : QString();
    label->setToolTip(lastFailure);
    label->setAccessibleDescription(lastFailure);
    QPalette palette = boardStateRow->palette();
    if (health.failing()) palette.setColor(QPalette::WindowText, kFailingBoardColor);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(health.failing());
    label->setFont(font);
  }
}

// The boards list the same posts pass after pass: each board's last page
// counts, not a sum over the passes. A failed pass read no rows to show; its
// board's state says why.
void ResaleView::showDroppedRowsNote() {
  int dropped = 0;
  int emptied = 0;
  for (const auto& [board, tally] : lastTallies_) {
    dropped += tally.dropped;
    emptied += tally.emptied;
  }
  std::string note = readingNoteText(dropped, emptied);
  // A user's description of a board that does not load is said here; the
  // program's own reads that board meanwhile.
  for (ResaleBoard board : kResaleBoards) {
    std::string problem;
    resaleSourceInEffect(resaleSource(board), problem);
    if (!problem.empty()) note += (note.empty() ? "" : "；") + problem;
  }
  showQuietNote(*droppedPostsNote, note);
}

void ResaleView::clockMoved() {
  showPostAges();
  if (!everStarted_) return;
  showCollectionState();
  showBoardStates();
}

// Each row found by its key: the user may have sorted the grid since.
void ResaleView::showPostAges() {
  StringGrid& grid = *postGrid;
  for (int row = 0; row < grid.rowCount(); ++row) {
    const auto posted = postedAt_.find(grid.rowKey(row));
    if (posted == postedAt_.end()) continue;
    const std::string age = postAge(posted->second, shell_.clock());
    if (grid.cell(kPostTimeColumn, row) != age) grid.setCell(kPostTimeColumn, row, age);
  }
}

void ResaleView::receiveReport(const ResaleReport& report) {
  lastPassAt_ = shell_.clock().now();
  lastTallies_[report.source] = report.failed ? ResalePageTally{} : report.rows;
  showBoardStates();
  showDroppedRowsNote();
  redrawGrid();
  emit sourceReported(static_cast<int>(report.source));
}

void ResaleView::alertNewPosts(const ResaleRedraw& redraw) {
  shell_.alertRunner().alert(QStringLiteral("resale"), newPostRows(*collection_, redraw));
}

void ResaleView::redrawGrid() {
  const ResaleRedraw redraw = collection_->redraw(resaleSeatBox->itemText(), resaleDateBox->text());
  if (redraw.firstShown) {
    emit newPostsShown();
    alertNewPosts(redraw);
  }

  StringGrid& grid = *postGrid;
  grid.beginUpdate();
  grid.setRowCount(static_cast<int>(redraw.rows.size()));
  postedAt_.clear();
  for (std::size_t row = 0; row < redraw.rows.size(); ++row) {
    const ResaleGridRow& shown = redraw.rows[row];
    grid.setRowKey(static_cast<int>(row), shown.key);
    for (std::size_t column = 0; column < shown.cells.size(); ++column)
      grid.setCell(static_cast<int>(column), static_cast<int>(row), shown.cells[column]);
    grid.setCell(kBoardColumn, static_cast<int>(row), shown.board);
    if (shown.postedAt.isValid()) {
      postedAt_.emplace(shown.key, shown.postedAt);
      grid.setCell(kPostTimeColumn, static_cast<int>(row), postAge(shown.postedAt, shell_.clock()));
    }
  }
  grid.endUpdate();
  if (resaleGridNeedsRelayout(redraw.rows.size())) {
    grid.beginUpdate();
    grid.endUpdate();
  }
  grid.scrollBy(-1);
  shownPosts_ = static_cast<int>(redraw.rows.size());
  showCollectionState();
}

void ResaleView::openSelectedPost() {
  const StringGrid& grid = *postGrid;
  const int row = grid.selectedRow();
  if (row < 0 || grid.cell(0, row).empty()) return;
  const ResaleOpened opened = collection_->openPost(grid.rowKey(row));
  if (!opened.found) return;
  // The address comes from an outside page: only a web address goes to the desktop.
  if (opened.openable) openUrl_(QUrl(toQString(opened.address)));
  clearGrid(*postGrid);
  redrawGrid();
}

void ResaleView::showTrainTimetable() {
  const int row = postGrid->selectedRow();
  if (row < 0) return;
  shell_.openTimetableForTrain(postGrid->cell(2, row));
}

// 删除旧信息: the opened posts go; their addresses stay known, so they never
// come back.
void ResaleView::removeOpenedPosts() {
  collection_->removeOpened();
  clearGrid(*postGrid);
  redrawGrid();
}

void ResaleView::trainBoxKeyUp(int key) {
  if (key == kKeyEnter) startOrStop();
}

void ResaleView::fromBoxKeyUp(int key) {
  if (key == kKeyEnter) resaleToBox->setFocus(Qt::OtherFocusReason);
}

// Enter starts only after the suggestion list has put its first name into
// the box.
void ResaleView::toBoxKeyUp(int key) {
  if (key == kKeyEnter) startOrStop();
}

void ResaleView::hideHint() { shell_.hideFieldHint(); }

QDateTime ResaleView::quietUntil() const {
  const ResaleQuery query = host_->currentQuery();
  for (const ResaleBoard board : kResaleBoards) {
    const PaceWait wait = shell_.fetchScheduler().waitFor(resaleSource(board).address(query, shell_.settings()));
    if (wait.kind == PaceWaitKind::QuietHours) return wait.until;
  }
  return {};
}

// Each board whose site cools down, by the board's name; boards sharing a
// site are named together.
void ResaleView::showPaceNote() {
  // Each board's site, from the query its next fetch would send.
  const ResaleQuery query = host_->currentQuery();
  std::array<std::string, std::size(kResaleBoards)> boardHosts;
  for (const ResaleBoard board : kResaleBoards)
    boardHosts[static_cast<std::size_t>(board)] = paceHostOf(resaleSource(board).address(query, shell_.settings()));
  std::string text;
  for (const auto& [host, coolDown] : shell_.fetchScheduler().coolDowns()) {
    std::string boards;
    for (const ResaleBoard board : kResaleBoards)
      if (boardHosts[static_cast<std::size_t>(board)] == host)
        boards += (boards.empty() ? "" : "、") + gbkToUtf8(resaleSource(board).label);
    if (!boards.empty()) text += (text.empty() ? "" : "；") + coolDownText(boards, coolDown);
  }
  resalePaceNote->setText(utf8ToGbk(text));
  resalePaceNote->setVisible(!text.empty());
}

}  // namespace corvaly
