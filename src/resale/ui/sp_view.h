#pragma once
// The resale view (搜票): the search panel, the warning line, the listing
// grid with its popup menu, and the collection timer. The widget itself is
// LayoutCenter_SP; each component's objectName is its name. The collection
// (startSP, updateInfo_SP and the timer's pass) belongs here.

#include <QWidget>

class QAction;
class QMenu;
class QTimer;

namespace corvaly {

class CalendarBox;
class CheckBox;
class ComboBox;
class Expander;
class PictureButton;
class StationSuggestions;
class StringGrid;
class TextBox;
class TextLabel;
class ViewShell;

class SpView : public QWidget {
  Q_OBJECT
 public:
  SpView(ViewShell& shell, QWidget* parent);
  // The station boxes take their names from suggestions.
  void attachSuggestions(StationSuggestions& suggestions);

  // 如有新票,自动弹出 is ticked: the housekeeping tick shows the balloon.
  bool alertWanted() const;
  // The window is closing: no collection pass may start any more.
  void windowClosing();

 signals:
  // Enter in the arrival box, once the suggestion list has put its first
  // name into it.
  void startSPRequested();

 private:
  void buildSpView();

  void Text_sp_StartStationKeyUp(int key);
  void Text_sp_ArriveStationKeyUp(int key);
  void Text_sp_ArriveStationKillFocus();
  void Text_sp_StartTimeKillFocus();

  ViewShell& shell_;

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
  QTimer* Timer_SP_Loop = nullptr;
};

}  // namespace corvaly
