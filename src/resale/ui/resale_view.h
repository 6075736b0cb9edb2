#pragma once
// The resale view (搜票): the search panel, the warning line, the listing
// grid with its popup menu, and the collection it drives. The widget itself
// is LayoutCenter_SP; each component's objectName is its name, the
// collection's timer is Timer_SP_Loop. Workers hand their pages over here;
// each grid row is tied to its record by the record's key, never by its
// serial number.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "resale/resale_workers.h"

class QAction;
class QMenu;
class QUrl;

namespace corvaly {

class CalendarBox;
class CheckBox;
class ComboBox;
class Expander;
class PictureButton;
class ResaleCollectionControl;
struct ResaleControlState;
class StationSuggestions;
class StringGrid;
class TextBox;
class TextLabel;
class ViewShell;

class ResaleView : public QWidget, public ResaleReceiver {
  Q_OBJECT
 public:
  // Hands a post's address to the desktop; tests put a recorder in its place.
  using UrlOpener = std::function<void(const QUrl&)>;

  ResaleView(ViewShell& shell, QWidget* parent);
  ~ResaleView() override;
  // The station boxes take their names from suggestions.
  void attachSuggestions(StationSuggestions& suggestions);
  void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

  // 如有新票,自动弹出 is ticked: the housekeeping tick shows the balloon.
  bool alertWanted() const;
  // The window is closing: no collection pass may start any more.
  void windowClosing();

  void startSP();
  void btn_sp_startClick();
  void N5Click();  // 终止搜票, the shell's tray item
  // A worker's last word: the grid is drawn again.
  void updateInfo_SP(const ResaleReport& report) override;

 signals:
  // Whether the tray item 终止搜票 may be used.
  void trayStopEnabledChanged(bool enabled);
  // A worker's hand-over has been drawn.
  void sourceReported(int source);

 private:
  class Host;

  void buildSpView();
  void connectSpView();

  void updateInfo_SP();
  // Hands the posts a redraw showed for the first time to the alert command.
  void alertNewPosts(const ResaleRedraw& redraw);
  void spStateChanged(const ResaleControlState& state);
  void openURL();
  void N1Click();
  void N2Click();
  void N4Click();
  void StringGrid_SP_infoDblClick();
  void sp_seatTypeChange();
  void text_train_spKeyUp(int key);
  void Text_sp_StartStationKeyUp(int key);
  void Text_sp_ArriveStationKeyUp(int key);
  void Text_sp_ArriveStationKillFocus();
  void Text_sp_StartTimeKillFocus();

  ViewShell& shell_;
  const std::shared_ptr<ResaleCollection> collection_;
  const std::unique_ptr<Host> host_;
  ResaleCollectionControl* control_ = nullptr;
  std::vector<std::uint64_t> rowKeys_;  // the record shown in each grid row
  UrlOpener openUrl_;

  Expander* Expander1 = nullptr;
  TextBox* Text_sp_StartStation = nullptr;
  TextBox* Text_sp_ArriveStation = nullptr;
  TextBox* text_train_sp = nullptr;
  ComboBox* sp_seatType = nullptr;
  CalendarBox* Text_sp_StartTime = nullptr;
  CheckBox* isAutoSP = nullptr;
  CheckBox* isAlert = nullptr;
  PictureButton* btn_sp_start = nullptr;  // Tag 0 idle, 1 collecting
  TextLabel* Text4 = nullptr;
  StringGrid* StringGrid_SP_info = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* N1 = nullptr;  // 查看详细
  QAction* N2 = nullptr;  // 列车信息
  QAction* N3 = nullptr;  // separator
  QAction* N4 = nullptr;  // 删除旧信息
};

}  // namespace corvaly
