// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The watch-list window (有票提醒): one row per saved watch with its name,
// route, days, trains, classes, departure window, minimum, state, last and
// next pass and last hit, and the buttons to add, edit, pause or resume and
// delete. The window is watchListWindow; each component's objectName is its
// name.

#include <QWidget>
#include <string>
#include <vector>

#include "core/clock.h"
#include "watch/saved_watch_list.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace corvaly {

class PictureList;

class WatchListWindow : public QWidget {
  Q_OBJECT
 public:
  WatchListWindow(SavedWatchList& list, const PictureList& pictures, const Clock& clock, QWidget* parent);

  // Shows the window and brings it forward.
  void open();
  // Opens the editor on a new watch with these fields filled in (GBK), as
  // the remaining-ticket grid asks for one; saved, it starts at once.
  void addWatch(const std::string& from, const std::string& to, const std::string& date,
                const std::string& train, const std::vector<int>& seatClasses);

  // The handlers of the buttons.
  void addNewWatch();
  void editSelectedWatch();
  void pauseOrResumeSelectedWatch();
  void deleteSelectedWatch();

 private:
  void redraw();
  void selectionChanged();
  const SavedWatch* selectedWatch() const;
  std::vector<std::string> namesBut(const std::string& name) const;
  void runEditor(const SavedWatch* editing, const std::function<void(class WatchEditor&)>& fill);

  SavedWatchList& list_;
  const PictureList& pictures_;
  const Clock& clock_;
  QLabel* watchListFault = nullptr;  // the file could not be read, or not written
  QTableWidget* watchTable = nullptr;
  QPushButton* addWatchButton = nullptr;     // 添加
  QPushButton* editWatchButton = nullptr;    // 修改
  QPushButton* pauseWatchButton = nullptr;   // 暂停 / 继续
  QPushButton* deleteWatchButton = nullptr;  // 删除
};

}  // namespace corvaly
