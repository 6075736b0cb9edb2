// SPDX-License-Identifier: GPL-3.0-or-later
// The remaining-ticket view's behaviour: starting a query, drawing the pages
// that its workers hand over, the train-class boxes, opening a train's
// timetable from the grid, and the hints beside its fields.

#include "remaining/ui/remaining_view.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <variant>

#include "core/gbk.h"
#include "fetch/field_rules.h"
#include "remaining/remaining_query_check.h"
#include "stations/ui/station_suggestions.h"
#include "views/view_shell.h"
#include "widgets/calendar_box.h"
#include "widgets/callout.h"
#include "widgets/check_box.h"
#include "widgets/clear_grid.h"
#include "widgets/quiet_note.h"
#include "widgets/string_grid.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"
#include "widgets/virtual_key.h"

namespace corvaly {

RemainingView::RemainingView(ViewShell& shell, QWidget* parent)
    : QWidget(parent), shell_(shell), query_(std::make_shared<RemainingQueryState>(shell.sharedState())) {
  setObjectName(QStringLiteral("remainingView"));
  buildFieldsAndGrid();
  buildPinyinHint();
  dateBox->setDate(shell_.clock().today());
  dateBox->setEarliestDate([this] { return shell_.clock().today(); });
  connectHandlers();
}

void RemainingView::attachSuggestions(StationSuggestions& suggestions) {
  // Attached first: the list is rebuilt before this view's handlers see Enter.
  suggestions.attach(startStationBox);
  suggestions.attach(arrivalStationBox);
  connect(startStationBox, &TextBox::keyUp, this, &RemainingView::moveToArrivalOnEnter);
  // On key up: Enter starts the query only after the list has put its first
  // name into the box.
  connect(arrivalStationBox, &TextBox::keyUp, this, &RemainingView::startOnEnter);
}

void RemainingView::connectHandlers() {
  // The view is the hand-over target: once it is gone, workers drop their rows.
  target_ = RemainingTarget::of(this, shell_.sharedState()->leaving);
  connect(queryButton, &QPushButton::clicked, this, &RemainingView::startQuery);
  connect(trainBox, &TextBox::keyDown, this, &RemainingView::startOnEnter);
  connect(resultGrid, &StringGrid::doubleClick, this, &RemainingView::openSelectedTimetable);
  connect(resultGrid, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    const int row = resultGrid->rowAt(at.y());
    if (row < 0 || resultGrid->cell(0, row).empty()) return;
    resultGrid->selectRow(row);
    rowMenu->popup(resultGrid->viewport()->mapToGlobal(at));
  });
  connect(watchSeatsAction, &QAction::triggered, this, &RemainingView::watchSelectedTrain);
  connect(seatChartAction, &QAction::triggered, this, &RemainingView::chartSelectedTrain);
  connect(longerTicketAction, &QAction::triggered, this, &RemainingView::openLongerTickets);
  connect(transferAction, &QAction::triggered, this, &RemainingView::openTransfers);
  connect(bookingAction, &QAction::triggered, this, &RemainingView::bookSelectedTrain);
  connect(allClassesBox, &CheckBox::changed, this, &RemainingView::allClassesToggled);
  for (size_t i = 0; i < classBoxes.size(); ++i)
    connect(
        classBoxes[i], &CheckBox::changed, this,
        [this, box = classBoxes[i], letter = kTrainClassBoxes[i].letter] { classBoxToggled(*box, letter); });
  connect(withSeatsBox, &CheckBox::changed, this, &RemainingView::withSeatsChanged);
  connect(leastSeatsBox, &QSpinBox::valueChanged, this, [this] {
    if (withSeatsBox->isChecked()) withSeatsChanged();
  });

  connect(startStationBox, &TextBox::focusGained, this, &RemainingView::showPinyinHint);
  connect(startStationBox, &TextBox::focusLost, this, &RemainingView::startStationLeft);
  connect(pinyinHintText, &TextLabel::clicked, this, &RemainingView::dismissPinyinHint);
  connect(arrivalStationBox, &TextBox::focusLost, this, &RemainingView::hideFieldHint);
  connect(dateBox, &CalendarBox::focusLost, this, &RemainingView::hideFieldHint);
}

void RemainingView::startQuery() {
  const std::string start = startStationBox->text();
  const std::string arrival = arrivalStationBox->text();
  const std::string date = dateBox->text();
  const std::string train = trainBox->text();
  const Settings& settings = shell_.settings();
  const RemainingQueryCheck checked =
      prepareRemainingQuery({start, arrival, date, train}, settings.remainingTicketHost, shell_.clock());
  if (const auto* problem = std::get_if<RemainingInputProblem>(&checked)) {
    // Said beside the field at fault; nothing else changes.
    switch (problem->field) {
      case RemainingInputField::StartStation:
        shell_.showFieldHint(problem->hint, problem->picture, startStationBox);
        // The validation hint stands where the pinyin hint would.
        pinyinHint->hide();
        break;
      case RemainingInputField::ArriveStation:
        shell_.showFieldHint(problem->hint, problem->picture, arrivalStationBox);
        break;
      case RemainingInputField::StartTime:
        shell_.showDateHint(problem->hint, problem->picture, dateBox);
        break;
    }
    return;
  }
  const PreparedRemainingQuery& prepared = std::get<PreparedRemainingQuery>(checked);

  clearGrid(*resultGrid);
  lastFrom_ = start;
  lastTo_ = arrival;
  lastDate_ = prepared.date;
  lastTrain_ = train;
  const unsigned queryId = beginRemainingQuery(*query_);
  progress_ = RemainingQueryProgress(queryId);
  emptyResultNote->hide();
  droppedRowsNote->hide();
  failureShown_ = false;
  queryButton->setEnabled(false);
  shell_.showStatus(utf8ToGbk(kRemainingBusyText));
  const SiteChoice site = chooseSite("remaining");
  siteProblem_ = site.problem;
  showDroppedRowsNote();
  // The user's query goes at once; its pages still count against the site's budget.
  startRemainingQuery(
      RemainingQueryJob{settings.remainingTicketHost, query_, queryId, target_, settings.fetchLimits, false,
                        shell_.fetchScheduler().fetchAtOnce(), site.site},
      prepared.address);
}

void RemainingView::pageFailed(const RemainingPageReport& report) {
  if (report.queryId != query_->currentQueryId) return;
  queryButton->setEnabled(true);
  shell_.reportStatusFailure(utf8ToGbk(remainingFailedPageText(report.failure)));
  // Only a failure the overlay shows is kept; one after the overlay went away
  // leaves the rows of the other pages as they are.
  failureShown_ = shell_.statusShown();
}

void RemainingView::pageEnded(const RemainingPageReport& report) {
  const bool counted = progress_.add(report);
  if (report.queryId == query_->currentQueryId) {
    if (!report.failed) failureShown_ = false;
    redrawGrid();
    showDroppedRowsNote();
    if (counted && progress_.done()) emit resultFetched(lastFrom_, lastTo_, lastDate_, !progress_.failed());
  }
  emit pageReported(report.queryId, report.page);
}

void RemainingView::redrawGrid() {
  shownRows_ = collectShownRows(*query_, classFilter_, lastTrain_, withSeats());
  const std::vector<RemainingTicketRow>& shown = shownRows_;
  StringGrid& grid = *resultGrid;
  grid.beginUpdate();
  grid.setRowCount(resultGridRowCount(shown.size()));
  for (int row = 0; row < grid.rowCount(); ++row) grid.setRowKey(row, 0);
  for (size_t row = 0; row < shown.size(); ++row) {
    for (size_t column = 0; column < std::size(kRemainingFields); ++column)
      grid.setCell(static_cast<int>(column), static_cast<int>(row),
                   shown[row].*kRemainingFields[column].member);
    // Its record, whatever order the grid is sorted in.
    grid.setRowKey(static_cast<int>(row), row + 1);
  }
  grid.endUpdate();
  grid.scrollBy(-1);
  showEmptyResultNote(shown.size());
  // A failure stays in view until the next query or a later page that came through.
  if (shell_.statusShown() && !failureShown_) {
    shell_.hideStatus();
    queryButton->setEnabled(true);
  }
}

void RemainingView::startOnEnter(int key) {
  if (key == kKeyEnter) startQuery();
}

void RemainingView::moveToArrivalOnEnter(int key) {
  if (key == kKeyEnter) arrivalStationBox->setFocus(Qt::OtherFocusReason);
}

void RemainingView::allClassesToggled() {
  clearGrid(*resultGrid);
  const bool checked = allClassesBox->isChecked();
  for (CheckBox* box : classBoxes) box->setCheckedQuietly(checked);
  classFilter_ = filterAfterAllBox(checked);
  // Unchecked, the grid stays empty until a class is picked again.
  if (checked)
    redrawGrid();
  else
    showEmptyResultNote(0);
}

// Quiet: rows of a damaged page are left out, and the rows shown stay usable;
// so does a description of the user's that the program could not use.
void RemainingView::showDroppedRowsNote() {
  std::string note = readingNoteText(progress_.dropped(), progress_.emptied());
  if (!siteProblem_.empty()) note += (note.empty() ? "" : "；") + siteProblem_;
  showQuietNote(*droppedRowsNote, note);
}

void RemainingView::showEmptyResultNote(std::size_t shownRows) {
  if (shownRows > 0 || !progress_.done() || progress_.failed()) {
    emptyResultNote->hide();
    return;
  }
  const bool found = !collectShownRows(*query_, kAllTrainClasses, lastTrain_).empty();
  const bool ofClasses = !collectShownRows(*query_, classFilter_, lastTrain_).empty();
  const QString train = toQString(lastTrain_).trimmed();
  const int least = withSeats();
  emptyResultNote->setText(ofClasses && least > 1 ? QStringLiteral("没有余票 %1 张以上的车次").arg(least)
                           : ofClasses            ? QStringLiteral("没有余票的车次")
                           : found                ? QStringLiteral("所选车型没有车次")
                           : train.isEmpty()      ? QStringLiteral("没有查到车次")
                                                  : QStringLiteral("没有查到车次 %1").arg(train));
  emptyResultNote->show();
  emptyResultNote->raise();
}

void RemainingView::classBoxToggled(const CheckBox& box, char letter) {
  clearGrid(*resultGrid);
  classFilter_ = filterAfterClassBox(classFilter_, letter, box.isChecked());
  // 全选 stays ticked exactly while every class box is.
  allClassesBox->setCheckedQuietly(
      std::all_of(classBoxes.begin(), classBoxes.end(), [](const CheckBox* b) { return b->isChecked(); }));
  redrawGrid();
}

int RemainingView::withSeats() const { return withSeatsBox->isChecked() ? leastSeatsBox->value() : 0; }

void RemainingView::withSeatsChanged() {
  clearGrid(*resultGrid);
  redrawGrid();
}

void RemainingView::openSelectedTimetable() {
  const int row = resultGrid->selectedRow();
  if (row < 0) return;
  shell_.openTimetableForTrain(resultGrid->cell(0, row));
}

void RemainingView::watchSelectedTrain() {
  const int row = resultGrid->selectedRow();
  if (row < 0 || resultGrid->cell(0, row).empty() || lastDate_.empty()) return;
  const std::uint64_t key = resultGrid->rowKey(row);
  if (key == 0 || key > shownRows_.size()) return;
  emit watchRequested(lastFrom_, lastTo_, lastDate_, shownRows_[key - 1]);
}

void RemainingView::chartSelectedTrain() {
  const int row = resultGrid->selectedRow();
  if (row < 0 || resultGrid->cell(0, row).empty() || lastDate_.empty()) return;
  emit seatChartRequested(lastFrom_, lastTo_, lastDate_, resultGrid->cell(0, row));
}

// The row's own stations: the query may have named a city.
void RemainingView::bookSelectedTrain() {
  const int row = resultGrid->selectedRow();
  if (row < 0 || resultGrid->cell(0, row).empty() || lastDate_.empty()) return;
  emit bookingPageRequested(resultGrid->cell(1, row), resultGrid->cell(2, row), lastDate_,
                            resultGrid->cell(0, row));
}

void RemainingView::showPinyinHint() {
  if (pinyinHintDismissed_) return;
  pinyinHint->show();
  pinyinHint->raise();
}

void RemainingView::dismissPinyinHint() {
  pinyinHintDismissed_ = true;
  pinyinHint->hide();
}

void RemainingView::startStationLeft() {
  dismissPinyinHint();
  shell_.hideFieldHint();
}

void RemainingView::hideFieldHint() { shell_.hideFieldHint(); }

}  // namespace corvaly
