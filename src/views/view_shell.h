// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a view of the main window may ask of the window around it: the
// program's settings and shared state, the one scheduler of automatic
// fetching, the validation hint beside one of its
// fields, the status overlay, the timetable window for a train and the alert
// command. Texts cross as GBK.

#include <string_view>

#include "core/alert_command.h"
#include "core/clock.h"
#include "core/picture_index.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "fetch/fetch_scheduler.h"

namespace corvaly {

class CalendarBox;
class PictureList;
class TextBox;

class ViewShell {
 public:
  virtual const Settings& settings() const = 0;
  virtual const Clock& clock() const = 0;
  virtual const SharedStatePtr& sharedState() const = 0;
  virtual const PictureList& pictures() const = 0;
  // Paces every automatic fetch; the queries the user starts are counted.
  virtual FetchScheduler& fetchScheduler() = 0;

  // The validation hint above a text box or a date box, with one of the
  // pictures; the focus goes to the box. hideFieldHint takes it away.
  virtual void showFieldHint(std::string_view gbkMessage, int picture, TextBox* box) = 0;
  virtual void showDateHint(std::string_view gbkMessage, int picture, CalendarBox* box) = 0;
  virtual void hideFieldHint() = 0;

  // The status overlay: a message with the indicator spinning, hidden, or a
  // failure (indicator stopped, the overlay stays).
  virtual void showStatus(std::string_view gbkMessage) = 0;
  virtual void hideStatus() = 0;
  virtual void reportStatusFailure(std::string_view gbkFailureText) = 0;
  virtual bool statusShown() const = 0;

  // Shows the timetable window modally on its train tab, already looking up
  // gbkTrainNo; returns once it is closed. Nothing for an empty number.
  virtual void openTimetableForTrain(std::string_view gbkTrainNo) = 0;

  // The one runner of the alert command: a view hands it its alerts
  // ("resale" and the new posts as rows, say); the shell shows its failures.
  virtual AlertRunner& alertRunner() = 0;

 protected:
  ~ViewShell() = default;
};

}  // namespace corvaly
