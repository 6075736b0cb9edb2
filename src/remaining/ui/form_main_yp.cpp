// The remaining-ticket view's behaviour: starting a query, drawing the pages
// that its workers hand over, the train-class boxes, and opening a train's
// timetable from the grid.

#include <QPushButton>
#include <optional>

#include "app/ui/calendar_box.h"
#include "app/ui/check_box.h"
#include "app/ui/form_main.h"
#include "app/ui/string_grid.h"
#include "app/ui/text_box.h"
#include "app/ui/virtual_key.h"
#include "fetch/gbk.h"
#include "fetch/ui/clear_grid.h"
#include "remaining/remaining_input.h"
#include "remaining/remaining_source.h"
#include "timetable/ui/open_timetable.h"

namespace corvaly {

namespace {

// Takes the page workers' hand-overs for the window. A child of the window,
// so that workers skip the hand-over and drop their rows once it is gone.
class YpWindowReceiver : public QObject, public YpReceiver {
 public:
  explicit YpWindowReceiver(TFormMain& form) : QObject(&form), form_(form) {}
  void fetchFailed_YP(const YpPageReport& report) override { form_.fetchFailed_YP(report); }
  void updateInfo_YP(const YpPageReport& report) override { form_.updateInfo_YP(report); }

 private:
  TFormMain& form_;
};

char classLetter(const CheckBox& box) {
  for (const YpClassBox& known : kYpClassBoxes)
    if (box.objectName() == QLatin1String(known.objectName)) return known.letter;
  return 0;
}

}  // namespace

void TFormMain::connectYpView() {
  ypTarget_ = YpTarget::of(new YpWindowReceiver(*this));
  connect(btn_yp_start, &QPushButton::clicked, this, &TFormMain::btn_yp_startClick);
  connect(Text_yp_Train, &TextBox::keyDown, this, &TFormMain::Text_yp_TrainKeyDown);
  connect(StringGrid_yp_info, &StringGrid::doubleClick, this, &TFormMain::StringGrid_yp_infoDblClick);
  connect(CheckBox_yp_all, &CheckBox::changed, this, &TFormMain::CheckBox_yp_allClick);
  connect(CheckBox_yp_cj, &CheckBox::changed, this, &TFormMain::CheckBox_yp_cjClick);
  connect(CheckBox_yp_dc, &CheckBox::changed, this, &TFormMain::CheckBox_yp_dcClick);
  connect(CheckBox_yp_zd, &CheckBox::changed, this, &TFormMain::CheckBox_yp_zdClick);
  connect(CheckBox_yp_tk, &CheckBox::changed, this, &TFormMain::CheckBox_yp_tkClick);
  connect(CheckBox_yp_ks, &CheckBox::changed, this, &TFormMain::CheckBox_yp_ksClick);
  connect(CheckBox_yp_pk, &CheckBox::changed, this, &TFormMain::CheckBox_yp_pkClick);
  connect(CheckBox_yp_lk, &CheckBox::changed, this, &TFormMain::CheckBox_yp_lkClick);
}

void TFormMain::startYP() {
  const std::string start = Text_yp_StartStation->text();
  const std::string arrival = Text_yp_ArriveStation->text();
  const std::string date = Text_yp_StartTime->text();
  std::string address;
  try {
    if (const std::optional<YpInputHint> hint = checkYpInput(start, arrival, date, clock_)) {
      switch (hint->field) {
        case YpInputField::StartStation: tooltipTEXT(hint->text, hint->picture, Text_yp_StartStation); break;
        case YpInputField::ArriveStation: tooltipTEXT(hint->text, hint->picture, Text_yp_ArriveStation); break;
        case YpInputField::StartTime: tooltipDATE(hint->text, hint->picture, Text_yp_StartTime); break;
      }
      return;
    }
    address = buildYpUrl(settings_.remainingTicketHost, start, arrival, date, Text_yp_Train->text());
  } catch (const YpDateError&) {
    // A typed date the box could not read: said beside the box, nothing changed.
    tooltipDATE(utf8ToGbk("日期无效，请按 yyyy-mm-dd 填写！"), kPicturePuzzled, Text_yp_StartTime);
    return;
  }

  clearGrid(*StringGrid_yp_info);
  const unsigned queryId = beginYpQuery(*shared_);
  ypFailureShown_ = false;
  btn_yp_start->setEnabled(false);
  showStatus(utf8ToGbk(kYpBusyText));
  startYpQuery(YpQueryJob{settings_.remainingTicketHost, shared_, queryId, ypTarget_, settings_.fetchLimits}, address);
}

void TFormMain::fetchFailed_YP(const YpPageReport& report) {
  if (report.queryId != shared_->ypQueryId) return;
  btn_yp_start->setEnabled(true);
  reportStatusFailure(utf8ToGbk(kYpFailedText));
  // Only a failure the overlay shows is kept; one after the overlay went away
  // leaves the rows of the other pages as they are.
  ypFailureShown_ = !RectangleMSG->isHidden();
}

void TFormMain::updateInfo_YP(const YpPageReport& report) {
  if (report.queryId != shared_->ypQueryId) return;
  if (!report.failed) ypFailureShown_ = false;
  updateInfo_YP();
}

void TFormMain::updateInfo_YP() {
  const std::vector<TInfo_YP> shown = collectShownYp(*shared_, ypClassFilter);
  StringGrid& grid = *StringGrid_yp_info;
  grid.beginUpdate();
  grid.setRowCount(ypGridRowCount(shown.size()));
  for (size_t row = 0; row < shown.size(); ++row)
    for (size_t column = 0; column < std::size(kYpFields); ++column)
      grid.setCell(static_cast<int>(column), static_cast<int>(row), shown[row].*kYpFields[column].member);
  grid.endUpdate();
  grid.scrollBy(-1);
  // A failure stays in view until the next query or a later page that came through.
  if (!RectangleMSG->isHidden() && !ypFailureShown_) {
    hideStatus();
    btn_yp_start->setEnabled(true);
  }
}

void TFormMain::btn_yp_startClick() { startYP(); }

void TFormMain::Text_yp_TrainKeyDown(int key) {
  if (key == kKeyEnter) startYP();
}

void TFormMain::CheckBox_yp_allClick() {
  clearGrid(*StringGrid_yp_info);
  const bool checked = CheckBox_yp_all->isChecked();
  for (CheckBox* box : {CheckBox_yp_cj, CheckBox_yp_dc, CheckBox_yp_zd, CheckBox_yp_tk, CheckBox_yp_ks,
                        CheckBox_yp_pk, CheckBox_yp_lk})
    box->setCheckedQuietly(checked);
  ypClassFilter = ypFilterAfterAllBox(checked);
  // Unchecked, the grid stays empty until a class is picked again.
  if (checked) updateInfo_YP();
}

void TFormMain::ypClassBoxClick(CheckBox* box) {
  clearGrid(*StringGrid_yp_info);
  ypClassFilter = ypFilterAfterClassBox(ypClassFilter, classLetter(*box), box->isChecked());
  updateInfo_YP();
}

void TFormMain::CheckBox_yp_cjClick() { ypClassBoxClick(CheckBox_yp_cj); }
void TFormMain::CheckBox_yp_dcClick() { ypClassBoxClick(CheckBox_yp_dc); }
void TFormMain::CheckBox_yp_zdClick() { ypClassBoxClick(CheckBox_yp_zd); }
void TFormMain::CheckBox_yp_tkClick() { ypClassBoxClick(CheckBox_yp_tk); }
void TFormMain::CheckBox_yp_ksClick() { ypClassBoxClick(CheckBox_yp_ks); }
void TFormMain::CheckBox_yp_pkClick() { ypClassBoxClick(CheckBox_yp_pk); }
void TFormMain::CheckBox_yp_lkClick() { ypClassBoxClick(CheckBox_yp_lk); }

void TFormMain::StringGrid_yp_infoDblClick() {
  const int row = StringGrid_yp_info->selectedRow();
  if (row < 0) return;
  const std::string trainNo = StringGrid_yp_info->cell(0, row);
  if (trainNo.empty()) return;
  openTimetableForTrain(*this, trainNo);
}

}  // namespace corvaly
