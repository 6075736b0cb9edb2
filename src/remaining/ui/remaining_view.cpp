// The remaining-ticket view's behaviour: starting a query, drawing the pages
// that its workers hand over, the train-class boxes, opening a train's
// timetable from the grid, and the hints beside its fields.

#include "remaining/ui/remaining_view.h"

#include <QMenu>
#include <QPushButton>
#include <optional>

#include "core/gbk.h"
#include "remaining/remaining_input.h"
#include "remaining/remaining_source.h"
#include "remaining/ui/seat_watch_dialog.h"
#include "stations/ui/station_suggestions.h"
#include "widgets/calendar_box.h"
#include "widgets/callout.h"
#include "widgets/check_box.h"
#include "widgets/clear_grid.h"
#include "widgets/string_grid.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"
#include "widgets/view_shell.h"
#include "widgets/virtual_key.h"
#include "widgets/visual_tag.h"

namespace corvaly {

namespace {

char classLetter(const CheckBox& box) {
  for (const TrainClassBox& known : kTrainClassBoxes)
    if (box.objectName() == QLatin1String(known.objectName)) return known.letter;
  return 0;
}

}  // namespace

RemainingView::RemainingView(ViewShell& shell, QWidget* parent)
    : QWidget(parent), shell_(shell), query_(std::make_shared<RemainingQueryState>(shell.sharedState())) {
  setObjectName(QStringLiteral("remainingView"));
  buildYpView();
  buildPinyinHint();
  Text_yp_StartTime->setDate(shell_.clock().today());
  connectYpView();
}

void RemainingView::attachSuggestions(StationSuggestions& suggestions) {
  // Attached first: the list is rebuilt before this view's handlers see Enter.
  suggestions.attach(Text_yp_StartStation);
  suggestions.attach(Text_yp_ArriveStation);
  connect(Text_yp_StartStation, &TextBox::keyUp, this, &RemainingView::Text_yp_StartStationKeyUp);
  connect(Text_yp_ArriveStation, &TextBox::keyUp, this, &RemainingView::Text_yp_ArriveStationKeyUp);
}

void RemainingView::connectYpView() {
  // The view is the hand-over target: once it is gone, workers drop their rows.
  ypTarget_ = RemainingTarget::of(this, shell_.sharedState()->leaving);
  connect(btn_yp_start, &QPushButton::clicked, this, &RemainingView::btn_yp_startClick);
  connect(Text_yp_Train, &TextBox::keyDown, this, &RemainingView::Text_yp_TrainKeyDown);
  connect(StringGrid_yp_info, &StringGrid::doubleClick, this, &RemainingView::StringGrid_yp_infoDblClick);
  connect(StringGrid_yp_info, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    const int row = StringGrid_yp_info->rowAt(at.y());
    if (row < 0 || StringGrid_yp_info->cell(0, row).empty()) return;
    StringGrid_yp_info->selectRow(row);
    PopupMenu_yp->popup(StringGrid_yp_info->viewport()->mapToGlobal(at));
  });
  connect(N_yp_watch, &QAction::triggered, this, &RemainingView::N_yp_watchClick);
  connect(CheckBox_yp_all, &CheckBox::changed, this, &RemainingView::CheckBox_yp_allClick);
  connect(CheckBox_yp_cj, &CheckBox::changed, this, &RemainingView::CheckBox_yp_cjClick);
  connect(CheckBox_yp_dc, &CheckBox::changed, this, &RemainingView::CheckBox_yp_dcClick);
  connect(CheckBox_yp_zd, &CheckBox::changed, this, &RemainingView::CheckBox_yp_zdClick);
  connect(CheckBox_yp_tk, &CheckBox::changed, this, &RemainingView::CheckBox_yp_tkClick);
  connect(CheckBox_yp_ks, &CheckBox::changed, this, &RemainingView::CheckBox_yp_ksClick);
  connect(CheckBox_yp_pk, &CheckBox::changed, this, &RemainingView::CheckBox_yp_pkClick);
  connect(CheckBox_yp_lk, &CheckBox::changed, this, &RemainingView::CheckBox_yp_lkClick);

  connect(Text_yp_StartStation, &TextBox::focusGained, this, &RemainingView::Text_yp_StartStationEnterFocus);
  connect(Text_yp_StartStation, &TextBox::focusLost, this, &RemainingView::Text_yp_StartStationKillFocus);
  connect(Text2, &TextLabel::clicked, this, &RemainingView::Text2Click);
  connect(Text_yp_ArriveStation, &TextBox::focusLost, this, &RemainingView::Text_yp_ArriveStationKillFocus);
  connect(Text_yp_StartTime, &CalendarBox::focusLost, this, &RemainingView::Text_yp_StartTimeKillFocus);
}

void RemainingView::startYP() {
  const std::string start = Text_yp_StartStation->text();
  const std::string arrival = Text_yp_ArriveStation->text();
  const std::string date = Text_yp_StartTime->text();
  std::string address;
  try {
    if (const std::optional<RemainingInputHint> hint = checkYpInput(start, arrival, date, shell_.clock())) {
      switch (hint->field) {
        case RemainingInputField::StartStation:
          shell_.tooltipTEXT(hint->text, hint->picture, Text_yp_StartStation);
          break;
        case RemainingInputField::ArriveStation:
          shell_.tooltipTEXT(hint->text, hint->picture, Text_yp_ArriveStation);
          break;
        case RemainingInputField::StartTime:
          shell_.tooltipDATE(hint->text, hint->picture, Text_yp_StartTime);
          break;
      }
      return;
    }
    address = buildYpUrl(shell_.settings().remainingTicketHost, start, arrival, date, Text_yp_Train->text());
  } catch (const RemainingDateError&) {
    // A typed date the box could not read: said beside the box, nothing changed.
    shell_.tooltipDATE(utf8ToGbk("日期无效，请按 yyyy-mm-dd 填写！"), kPicturePuzzled, Text_yp_StartTime);
    return;
  }

  clearGrid(*StringGrid_yp_info);
  ypAddress_ = address;
  ypDate_ = date;
  const unsigned queryId = beginYpQuery(*query_);
  ypFailureShown_ = false;
  btn_yp_start->setEnabled(false);
  shell_.showStatus(utf8ToGbk(kYpBusyText));
  startYpQuery(RemainingQueryJob{shell_.settings().remainingTicketHost, query_, queryId, ypTarget_,
                                 shell_.settings().fetchLimits},
               address);
}

void RemainingView::fetchFailed_YP(const RemainingPageReport& report) {
  if (report.queryId != query_->ypQueryId) return;
  btn_yp_start->setEnabled(true);
  shell_.reportStatusFailure(utf8ToGbk(kYpFailedText));
  // Only a failure the overlay shows is kept; one after the overlay went away
  // leaves the rows of the other pages as they are.
  ypFailureShown_ = shell_.statusShown();
}

void RemainingView::updateInfo_YP(const RemainingPageReport& report) {
  if (report.queryId == query_->ypQueryId) {
    if (!report.failed) ypFailureShown_ = false;
    updateInfo_YP();
  }
  emit pageReported(report.queryId, report.page);
}

void RemainingView::updateInfo_YP() {
  const std::vector<RemainingTicketRow> shown = collectShownYp(*query_, ypClassFilter);
  StringGrid& grid = *StringGrid_yp_info;
  grid.beginUpdate();
  grid.setRowCount(ypGridRowCount(shown.size()));
  for (size_t row = 0; row < shown.size(); ++row)
    for (size_t column = 0; column < std::size(kYpFields); ++column)
      grid.setCell(static_cast<int>(column), static_cast<int>(row), shown[row].*kYpFields[column].member);
  grid.endUpdate();
  grid.scrollBy(-1);
  // A failure stays in view until the next query or a later page that came through.
  if (shell_.statusShown() && !ypFailureShown_) {
    shell_.hideStatus();
    btn_yp_start->setEnabled(true);
  }
}

void RemainingView::btn_yp_startClick() { startYP(); }

void RemainingView::Text_yp_TrainKeyDown(int key) {
  if (key == kKeyEnter) startYP();
}

void RemainingView::Text_yp_StartStationKeyUp(int key) {
  if (key == kKeyEnter) Text_yp_ArriveStation->setFocus(Qt::OtherFocusReason);
}

// Enter starts the query only after the list has put its first name into
// the box.
void RemainingView::Text_yp_ArriveStationKeyUp(int key) {
  if (key == kKeyEnter) startYP();
}

void RemainingView::CheckBox_yp_allClick() {
  clearGrid(*StringGrid_yp_info);
  const bool checked = CheckBox_yp_all->isChecked();
  for (CheckBox* box : {CheckBox_yp_cj, CheckBox_yp_dc, CheckBox_yp_zd, CheckBox_yp_tk, CheckBox_yp_ks,
                        CheckBox_yp_pk, CheckBox_yp_lk})
    box->setCheckedQuietly(checked);
  ypClassFilter = ypFilterAfterAllBox(checked);
  // Unchecked, the grid stays empty until a class is picked again.
  if (checked) updateInfo_YP();
}

void RemainingView::ypClassBoxClick(CheckBox* box) {
  clearGrid(*StringGrid_yp_info);
  ypClassFilter = ypFilterAfterClassBox(ypClassFilter, classLetter(*box), box->isChecked());
  updateInfo_YP();
}

void RemainingView::CheckBox_yp_cjClick() { ypClassBoxClick(CheckBox_yp_cj); }
void RemainingView::CheckBox_yp_dcClick() { ypClassBoxClick(CheckBox_yp_dc); }
void RemainingView::CheckBox_yp_zdClick() { ypClassBoxClick(CheckBox_yp_zd); }
void RemainingView::CheckBox_yp_tkClick() { ypClassBoxClick(CheckBox_yp_tk); }
void RemainingView::CheckBox_yp_ksClick() { ypClassBoxClick(CheckBox_yp_ks); }
void RemainingView::CheckBox_yp_pkClick() { ypClassBoxClick(CheckBox_yp_pk); }
void RemainingView::CheckBox_yp_lkClick() { ypClassBoxClick(CheckBox_yp_lk); }

void RemainingView::StringGrid_yp_infoDblClick() {
  const int row = StringGrid_yp_info->selectedRow();
  if (row < 0) return;
  shell_.openTimetableForTrain(StringGrid_yp_info->cell(0, row));
}

void RemainingView::N_yp_watchClick() {
  const int row = StringGrid_yp_info->selectedRow();
  const std::string trainNo = row < 0 ? std::string() : StringGrid_yp_info->cell(0, row);
  if (trainNo.empty() || ypAddress_.empty()) return;
  SeatWatchDialog dialog(trainNo, this);
  if (dialog.exec() != QDialog::Accepted || dialog.seatClasses().empty()) return;
  const Settings& settings = shell_.settings();
  SeatWatchJob job{settings.remainingTicketHost,
                   ypAddress_,
                   ypDate_,
                   settings.fetchLimits,
                   shell_.sharedState(),
                   SeatWatchScope{{trainNo}, dialog.seatClasses(), {}, ypClassFilter},
                   settings.watchIntervalSeconds};
  emit seatWatchRequested(job);
}

void RemainingView::Text_yp_StartStationEnterFocus() {
  if (tagOf(Text_yp_StartStation) != 0) return;
  tooltiptemp->show();
  tooltiptemp->raise();
}

void RemainingView::Text2Click() {
  setTag(Text_yp_StartStation, 1);
  tooltiptemp->hide();
}

void RemainingView::Text_yp_StartStationKillFocus() {
  setTag(Text_yp_StartStation, 1);
  tooltiptemp->hide();
  shell_.hideTooltip();
}

void RemainingView::Text_yp_ArriveStationKillFocus() { shell_.hideTooltip(); }

void RemainingView::Text_yp_StartTimeKillFocus() { shell_.hideTooltip(); }

}  // namespace corvaly
