// The resale view's behaviour: starting and stopping the collection, drawing
// what its workers hand over, the grid's menu, and the hints beside its
// fields.

#include "resale/ui/resale_view.h"

#include <QAction>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include "core/alert_command.h"
#include "core/gbk.h"
#include "resale/resale_control.h"
#include "resale/resale_dates.h"
#include "stations/ui/station_suggestions.h"
#include "widgets/calendar_box.h"
#include "widgets/check_box.h"
#include "widgets/clear_grid.h"
#include "widgets/combo_box.h"
#include "widgets/picture_button.h"
#include "widgets/string_grid.h"
#include "widgets/text_box.h"
#include "widgets/view_shell.h"
#include "widgets/virtual_key.h"
#include "widgets/visual_tag.h"

namespace corvaly {

// What the collection asks of the view; a class of its own, since the
// check box isAutoSP bears the name of one of its questions.
class ResaleView::Host final : public ResaleControlHost {
 public:
  explicit Host(ResaleView& view) : view_(view) {}

  ResaleQuery spQuery() const override {
    return {view_.Text_sp_StartStation->text(), view_.Text_sp_ArriveStation->text(),
            view_.text_train_sp->text(), view_.Text_sp_StartTime->text()};
  }
  bool isAutoSP() const override { return view_.isAutoSP->isChecked(); }
  void spStateChanged(const ResaleControlState& state) override { view_.spStateChanged(state); }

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
  buildSpView();
  // The view is the hand-over target: once it is gone, workers drop their pages.
  control_ = new ResaleCollectionControl(ResaleJob{collection_, shell_.settings(), shell_.clock(),
                                                   ResaleTarget::of(this, shell_.sharedState()->leaving)},
                                         *host_, kSpPassIntervalMs, this);

  Text_sp_StartTime->setDate(shell_.clock().today());
  Text_sp_StartTime->setText("");
  btn_sp_start->setPicture(shell_.pictures(), kPictureArrow);
  connectSpView();
}

// The control asks the host, a member that would go before the children.
ResaleView::~ResaleView() { delete control_; }

void ResaleView::connectSpView() {
  connect(btn_sp_start, &QAbstractButton::clicked, this, &ResaleView::btn_sp_startClick);
  connect(text_train_sp, &TextBox::keyUp, this, &ResaleView::text_train_spKeyUp);
  connect(sp_seatType, &ComboBox::changed, this, &ResaleView::sp_seatTypeChange);
  connect(StringGrid_SP_info, &StringGrid::doubleClick, this, &ResaleView::StringGrid_SP_infoDblClick);
  connect(N1, &QAction::triggered, this, &ResaleView::N1Click);
  connect(N2, &QAction::triggered, this, &ResaleView::N2Click);
  connect(N4, &QAction::triggered, this, &ResaleView::N4Click);
  connect(Text_sp_ArriveStation, &TextBox::focusLost, this, &ResaleView::Text_sp_ArriveStationKillFocus);
  connect(Text_sp_StartTime, &CalendarBox::focusLost, this, &ResaleView::Text_sp_StartTimeKillFocus);
}

void ResaleView::attachSuggestions(StationSuggestions& suggestions) {
  // Attached first: the list is rebuilt before this view's handlers see Enter.
  // A press in the departure box leaves the list shown.
  suggestions.attach(Text_sp_StartStation, true);
  suggestions.attach(Text_sp_ArriveStation);
  connect(Text_sp_StartStation, &TextBox::keyUp, this, &ResaleView::Text_sp_StartStationKeyUp);
  connect(Text_sp_ArriveStation, &TextBox::keyUp, this, &ResaleView::Text_sp_ArriveStationKeyUp);
}

bool ResaleView::alertWanted() const { return isAlert->isChecked(); }

void ResaleView::windowClosing() { control_->halt(); }

void ResaleView::startSP() {
  std::optional<ResaleInputHint> hint;
  try {
    hint = control_->startSP();
  } catch (const ResaleDateError&) {
    // A typed date the box could not read: said beside the box, nothing changed.
    shell_.tooltipDATE(utf8ToGbk("日期无效，请按 yyyy-mm-dd 填写！"), kPicturePuzzled, Text_sp_StartTime);
    return;
  }
  if (!hint) {
    shell_.hideStatus();
    return;
  }
  switch (hint->field) {
    case ResaleInputField::StartStation:
      Text_sp_StartStation->setFocus(Qt::OtherFocusReason);
      break;
    case ResaleInputField::ArriveStation:
      shell_.tooltipTEXT(hint->text, hint->picture, Text_sp_ArriveStation);
      break;
    case ResaleInputField::StartTime:
      shell_.tooltipDATE(hint->text, hint->picture, Text_sp_StartTime);
      break;
  }
}

// Both lists are emptied whatever startSP then decides; the grid keeps its
// rows until the next redraw, and opening one of them finds nothing.
void ResaleView::btn_sp_startClick() {
  collection_->clearLists();
  startSP();
}

void ResaleView::N5Click() { control_->N5Click(); }

void ResaleView::spStateChanged(const ResaleControlState& state) {
  setTag(btn_sp_start, state.tag);
  btn_sp_start->setCaption(utf8ToGbk(state.caption));
  btn_sp_start->setPicture(shell_.pictures(), state.picture);
  for (TextBox* box : {Text_sp_StartStation, Text_sp_ArriveStation, text_train_sp})
    box->setEnabled(state.inputsEnabled);
  emit trayStopEnabledChanged(state.trayStopEnabled);
}

void ResaleView::updateInfo_SP(const ResaleReport& report) {
  updateInfo_SP();
  emit sourceReported(static_cast<int>(report.source));
}

void ResaleView::alertNewPosts(const ResaleRedraw& redraw) {
  QJsonArray rows;
  for (const ResaleGridRow& row : redraw.rows) {
    if (!row.firstShown) continue;
    const std::optional<ResalePost> record = collection_->record(row.key);
    if (!record) continue;
    QJsonObject fields;
    for (std::size_t i = 0; i < kSpColumns.size(); ++i)
      fields.insert(QLatin1String(kSpColumns[i].name), toQString(row.cells[i]));
    fields.insert(QStringLiteral("postURL"), toQString(record->postURL));
    fields.insert(QStringLiteral("sourceName"), toQString(record->sourceName));
    rows.append(fields);
  }
  shell_.alertRunner().alert(QStringLiteral("resale"), rows);
}

void ResaleView::updateInfo_SP() {
  const ResaleRedraw redraw = collection_->updateInfo_SP(sp_seatType->itemText(), Text_sp_StartTime->text());
  if (redraw.firstShown) {
    shell_.sharedState()->newResaleFound = 1;
    alertNewPosts(redraw);
  }

  StringGrid& grid = *StringGrid_SP_info;
  rowKeys_.clear();
  grid.beginUpdate();
  grid.setRowCount(static_cast<int>(redraw.rows.size()));
  for (std::size_t row = 0; row < redraw.rows.size(); ++row) {
    rowKeys_.push_back(redraw.rows[row].key);
    for (std::size_t column = 0; column < redraw.rows[row].cells.size(); ++column)
      grid.setCell(static_cast<int>(column), static_cast<int>(row), redraw.rows[row].cells[column]);
  }
  grid.endUpdate();
  if (spGridNeedsRelayout(redraw.rows.size())) {
    grid.beginUpdate();
    grid.endUpdate();
  }
  grid.scrollBy(-1);
}

void ResaleView::openURL() {
  const StringGrid& grid = *StringGrid_SP_info;
  const int row = grid.selectedRow();
  if (row < 0 || static_cast<std::size_t>(row) >= rowKeys_.size() || grid.cell(0, row).empty()) return;
  const ResaleOpened opened = collection_->openURL_SP(rowKeys_[static_cast<std::size_t>(row)]);
  if (!opened.found) return;
  // The address comes from an outside page: only a web address goes to the desktop.
  if (opened.openable) openUrl_(QUrl(toQString(opened.address)));
  clearGrid(*StringGrid_SP_info);
  updateInfo_SP();
}

void ResaleView::N1Click() { openURL(); }

void ResaleView::StringGrid_SP_infoDblClick() { openURL(); }

void ResaleView::N2Click() {
  const int row = StringGrid_SP_info->selectedRow();
  if (row < 0) return;
  shell_.openTimetableForTrain(StringGrid_SP_info->cell(2, row));
}

// 删除旧信息: the opened posts go; their addresses stay known, so they never
// come back.
void ResaleView::N4Click() {
  collection_->removeOpened();
  clearGrid(*StringGrid_SP_info);
  updateInfo_SP();
}

void ResaleView::sp_seatTypeChange() { updateInfo_SP(); }

void ResaleView::text_train_spKeyUp(int key) {
  if (key == kKeyEnter) startSP();
}

void ResaleView::Text_sp_StartStationKeyUp(int key) {
  if (key == kKeyEnter) Text_sp_ArriveStation->setFocus(Qt::OtherFocusReason);
}

// Enter starts only after the suggestion list has put its first name into
// the box.
void ResaleView::Text_sp_ArriveStationKeyUp(int key) {
  if (key == kKeyEnter) startSP();
}

void ResaleView::Text_sp_ArriveStationKillFocus() { shell_.hideTooltip(); }

void ResaleView::Text_sp_StartTimeKillFocus() { shell_.hideTooltip(); }

}  // namespace corvaly
