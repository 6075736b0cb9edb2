// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The watch-list window (有票提醒): one row per saved watch with its name,
// route, days, trains, classes, departure window, minimum, state, last and
// next pass and last hit, how its last alert went on each channel, and the
// buttons to add, edit, pause or resume, delete and chart it, and to pause
// or resume them all; a row's menu also offers 去购票, the purchase page of
// its last hit. Several rows may be selected: pausing, resuming and
// deleting take them all; Enter edits the row, Delete deletes, Escape closes
// the window. While edits wait for the list's lock, which another program
// holds, 正在保存 shows by the buttons and the window goes on answering.
// The window is watchListWindow; each component's objectName is its name.

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "watch/saved_watch_list.h"

class QLabel;
class QMenu;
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

  // How the alert of `watch` (its name, UTF-8) raised at `alertTime` went
  // on `channel`, as the footer says it. A later report of an older alert
  // leaves the newer one shown.
  void showDelivery(const QString& watch, const QString& channel, const QDateTime& alertTime,
                    const QString& state);

  // The handlers of the buttons.
  void addNewWatch();
  void editSelectedWatch();
  // Pauses the selected watches, or resumes them when every one is paused.
  void pauseOrResumeSelectedWatch();
  void deleteSelectedWatch();
  void pauseAllWatches();
  void resumeAllWatches();
  // Charts the selected watch's one day and train at once, else offers
  // its days and trains under the button.
  void chartSelectedWatch();

 signals:
  // 余票走势 of one day (yyyy-MM-dd) and train of a watch; all GBK.
  void seatChartRequested(const std::string& from, const std::string& to, const std::string& date,
                          const std::string& trainNo);
  // 去购票 of a watch's last hit: its route, day (yyyy-MM-dd) and train; all GBK.
  void bookingPageRequested(const std::string& from, const std::string& to, const std::string& date,
                            const std::string& trainNo);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // A day (yyyy-MM-dd) and the trains the chart may show for it.
  using ChartDay = std::pair<std::string, std::vector<std::string>>;
  std::vector<ChartDay> chartDays(const SavedWatch& watch) const;
  // The watch's days and trains as entries of `menu`, one submenu a day when
  // there are several.
  void addChartChoices(QMenu& menu, const SavedWatch& watch);
  void showRowMenu(QPoint at);
  void redraw();
  void selectionChanged();
  // The selected watch's channels, each with how its last alert went (UTF-8).
  QString deliveryText(const std::string& watch) const;
  // The one selected watch, or null when none or several are.
  const SavedWatch* selectedWatch() const;
  // The names of the selected watches, in the list's order.
  std::vector<std::string> selectedNames() const;
  // Every selected watch is paused (and one is).
  bool selectionPaused() const;
  std::vector<std::string> namesBut(const std::string& name) const;
  void runEditor(const SavedWatch* editing, const std::function<void(class WatchEditor&)>& fill);

  SavedWatchList& list_;
  const PictureList& pictures_;
  const Clock& clock_;
  QLabel* watchListFault = nullptr;  // the file could not be read, or not written
  QLabel* watchPaceNote = nullptr;   // the site's budget cannot serve every watch at its interval
  QLabel* watchClockNote = nullptr;  // a site's clock runs more than 2 seconds off ours
  QTableWidget* watchTable = nullptr;
  QLabel* watchListEmptyNote = nullptr;  // what to do first, over the empty table
  QLabel* watchDeliveryNote = nullptr;  // the selected watch's last alert on each channel, whole
  QLabel* watchSavingNote = nullptr;    // 正在保存: edits wait for the list's lock
  QPushButton* addWatchButton = nullptr;     // 添加
  QPushButton* editWatchButton = nullptr;    // 修改
  QPushButton* pauseWatchButton = nullptr;   // 暂停 / 继续
  QPushButton* deleteWatchButton = nullptr;  // 删除
  QPushButton* seatChartButton = nullptr;    // 余票走势
  QPushButton* pauseAllButton = nullptr;     // 全部暂停
  QPushButton* resumeAllButton = nullptr;    // 全部继续
  // Keeps the times of the last and next pass current while shown.
  QTimer passClock_;
  // The last alert of each watch on each channel: its time and how it went.
  std::map<QString, std::map<QString, std::pair<QDateTime, QString>>> deliveries_;
};

}  // namespace corvaly
