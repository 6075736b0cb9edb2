// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The resale view (搜票): the search panel, the warning line, the listing
// grid with its popup menu, the line of the collection's state beside the
// panel's title (with a stop button while the panel is folded), the rows the
// boards' last pages left out in the grid's corner, each board's state under
// the grid, and the collection it drives. The widget itself
// is resaleView; each component's objectName is its name, the collection's
// timer is resalePassTimer. Workers hand their pages over here;
// each grid row is tied to its record by the record's key (the grid's row
// key, which follows the row when the grid is sorted), never by its serial
// number.

#include <QDateTime>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include "resale/resale_workers.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QUrl;

namespace corvaly {

class CalendarBox;
class CheckBox;
class ComboBox;
class Expander;
class PictureButton;
class ResaleCollectionControl;
struct ResaleControlState;
struct ResaleInputHint;
class SavedSearchList;
class SavedSearchesPanel;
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
  // Posts collected before, also in earlier runs, come without 新.
  void setPostMemory(std::shared_ptr<ResalePostMemory> memory);
  // The saved searches: listed under the search panel, and 保存搜索 saves
  // the fields' search among them. Without them the button is hidden.
  void attachSavedSearches(SavedSearchList& searches);

  // 如有新票,自动弹出 is ticked: the housekeeping tick shows the balloon.
  bool alertWanted() const;
  // The window is closing: no collection pass may start any more.
  void windowClosing();
  // The settings were changed: passes from now on use them.
  void useSettings(const Settings& settings);

  // The checks, then a start or a stop; a refusal is shown beside its field.
  void startOrStop();
  // 保存搜索: the fields' search, checked as a start is, joins the saved ones.
  void saveSearch();
  // The start button: a collection it starts begins with empty lists and an
  // empty grid; a stop keeps the posts.
  void startAfreshOrStop();
  void stopFromTray();  // 终止搜票, the shell's tray item
  // A collection runs: started and neither stopped nor ended after its single pass.
  bool collecting() const;
  // 终止搜票 may be used: a collection runs, or its single pass may still be under way.
  bool stoppable() const;
  // The clock moved on: the texts that follow it are said again.
  void clockMoved();
  // A worker's last word: the grid is drawn again.
  void receiveReport(const ResaleReport& report) override;

 signals:
  // Whether the tray item 终止搜票 may be used.
  void trayStopEnabledChanged(bool enabled);
  // A worker's hand-over has been drawn.
  void sourceReported(int source);
  // A redraw showed posts for the first time (the alert command has been run).
  void newPostsShown();

 private:
  class Host;

  void buildComponents();
  void startOrStop(bool afresh);
  void connectComponents();
  // A refused start or save, beside its field; the date box for a date it cannot read.
  void showRefusal(const ResaleInputHint& hint);
  void showUnreadableDate();

  void redrawGrid();
  // Hands the posts a redraw showed for the first time to the alert command.
  void alertNewPosts(const ResaleRedraw& redraw);
  void showControlState(const ResaleControlState& state);
  // The title row's line: collecting or stopped, the posts collected and
  // shown, the time of the last pass; the stop button while folded.
  void showCollectionState();
  void showBoardStates();
  void showDroppedRowsNote();
  // 查看详细 and a double click: the selected row's post.
  void openSelectedPost();
  void showTrainTimetable();  // 列车信息
  void removeOpenedPosts();   // 删除旧信息
  void trainBoxKeyUp(int key);
  void fromBoxKeyUp(int key);
  void toBoxKeyUp(int key);
  void hideHint();  // the callout beside a field, once the field is left
  void showPaceNote();
  void showPostAges();
  // When quiet hours let the boards fetch again; invalid outside them.
  QDateTime quietUntil() const;

  ViewShell& shell_;
  const std::shared_ptr<ResaleCollection> collection_;
  const std::unique_ptr<Host> host_;
  ResaleCollectionControl* control_ = nullptr;
  UrlOpener openUrl_;
  bool everStarted_ = false;
  int shownPosts_ = 0;
  QDateTime lastPassAt_;  // the last board report of the collection; invalid before one
  // By board: what its last page read left out or emptied.
  std::map<ResaleBoard, ResalePageTally> lastTallies_;
  std::unordered_map<std::uint64_t, QDateTime> postedAt_;  // the grid's rows, by key: when each post went up

  Expander* resaleSearchPanel = nullptr;
  TextBox* resaleFromBox = nullptr;
  TextBox* resaleToBox = nullptr;
  TextBox* resaleTrainBox = nullptr;
  ComboBox* resaleSeatBox = nullptr;
  CalendarBox* resaleDateBox = nullptr;
  CheckBox* autoCollectBox = nullptr;
  CheckBox* alertNewPostsBox = nullptr;
  PictureButton* collectButton = nullptr;
  QPushButton* saveSearchButton = nullptr;  // 保存搜索, shown once the saved searches are attached
  SavedSearchesPanel* savedSearchesPanel = nullptr;
  SavedSearchList* savedSearches_ = nullptr;
  TextLabel* collectionStateText = nullptr;
  QPushButton* stopCollectingButton = nullptr;  // 停止搜索
  TextLabel* fraudWarning = nullptr;
  TextLabel* resalePaceNote = nullptr;  // the boards cooling down, with their end and cause
  StringGrid* postGrid = nullptr;
  QLabel* droppedPostsNote = nullptr;  // the grid's lower right corner: rows left out
  QWidget* boardStateRow = nullptr;             // hidden until the first start
  std::array<TextLabel*, 3> boardStateTexts{};  // by ResaleBoard
  QMenu* postMenu = nullptr;
  QAction* openPostAction = nullptr;        // 查看详细
  QAction* trainTimetableAction = nullptr;  // 列车信息
  QAction* postMenuSeparator = nullptr;
  QAction* removeOpenedAction = nullptr;  // 删除旧信息
};

}  // namespace corvaly
