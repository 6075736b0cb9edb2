// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor of one saved watch: every field as text (the seat classes as
// boxes), checked on 保存 by the same code as the command line's watches
// add; a fault is shown as a hint above its field. The station boxes offer
// names for typed pinyin as the main window's do. The dialog is
// watchEditor; each component's objectName is its name.

#include <QDialog>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "watch/saved_watch.h"

class QCheckBox;
class QLineEdit;

namespace corvaly {

class FieldHint;
class PictureList;
class StationSuggestions;
class TextBox;

class WatchEditor : public QDialog {
  Q_OBJECT
 public:
  // `takenNames`: the other watches' names (GBK), which this one may not take.
  WatchEditor(const PictureList& pictures, const Clock& clock, std::vector<std::string> takenNames,
              QWidget* parent);

  // Fills every field from the watch.
  void setWatch(const SavedWatch& watch);
  // Fills the route, the day and the train; ticks the classes given.
  void setDraft(const std::string& from, const std::string& to, const std::string& date,
                const std::string& train, const std::vector<int>& seatClasses);
  // After 保存 was accepted: the watch as checked. Without a name typed, the
  // route (numbered by the list when taken).
  const std::optional<SavedWatch>& watch() const { return watch_; }

 protected:
  // Enter in a station box takes the offered name and moves on; it does
  // not save the half-typed watch.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void save();
  WatchInput input() const;

  const Clock& clock_;
  std::vector<std::string> takenNames_;
  std::optional<SavedWatch> watch_;
  std::map<WatchField, QWidget*> fieldBoxes_;
  QLineEdit* nameBox = nullptr;
  TextBox* fromBox = nullptr;
  TextBox* toBox = nullptr;
  StationSuggestions* stationSuggestions = nullptr;
  QLineEdit* datesBox = nullptr;
  QLineEdit* trainsBox = nullptr;
  std::vector<QCheckBox*> seatBoxes;  // in kSeatClasses order
  QLineEdit* departAfterBox = nullptr;
  QLineEdit* departBeforeBox = nullptr;
  QLineEdit* minSeatsBox = nullptr;
  QLineEdit* intervalBox = nullptr;
  QLineEdit* saleTimeBox = nullptr;  // the departure station's sale time
  QCheckBox* ringBox = nullptr;
  QLineEdit* ringMinutesBox = nullptr;
  QCheckBox* ringInQuietHoursBox = nullptr;
  FieldHint* hint_ = nullptr;
};

}  // namespace corvaly
