// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/open_timetable.h"

#include "app/main_window.h"
#include "timetable/ui/timetable_window.h"

namespace corvaly {

namespace {

template <typename Prepare>
void showModally(MainWindow& owner, Prepare&& prepare) {
  TimetableWindow window(owner.settings().timetableHost, owner.sharedState(), owner.pictures(), &owner,
                         owner.settings().fetchLimits);
  // Runs before exec(), which blocks until the user closes the window, so a lookup asked for here
  // is under way when the window appears. The window is a local: prepare must not keep the
  // reference.
  prepare(window);
  window.exec();
}

}  // namespace

void openTimetable(MainWindow& owner) {
  showModally(owner, [](TimetableWindow&) {});
}

void openTimetableForTrain(MainWindow& owner, std::string_view gbkTrainNo) {
  if (gbkTrainNo.empty()) return;
  showModally(owner, [&](TimetableWindow& window) { window.queryTrainNo(gbkTrainNo); });
}

}  // namespace corvaly
