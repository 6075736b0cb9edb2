// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the main window opens the timetable window. Both calls run on the
// interface thread, show the window modally with the main window as its
// owner, and return once the user has closed it; the window is gone then.
//
// A view opens it for a train through its shell (ViewShell::
// openTimetableForTrain), which calls the second one.

#include <string_view>

namespace corvaly {

class MainWindow;

// The 时刻表 button: the window on its first tab, nothing preset.
void openTimetable(MainWindow& owner);

// Nothing happens for an empty train number. Otherwise the window opens on
// its 车次查询 tab with the number in its train box, already looking it up.
void openTimetableForTrain(MainWindow& owner, std::string_view gbkTrainNo);

}  // namespace corvaly
