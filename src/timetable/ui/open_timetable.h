#pragma once
// How the main window opens the timetable window. Both calls run on the
// interface thread, show the window modally with the main window as its
// owner, and return once the user has closed it; the window is gone then.
//
// From a result row (the remaining-ticket grid's double click, the resale
// menu's 列车信息), with the row's train number as GBK:
//
//   openTimetableForTrain(*this, StringGrid_yp_info->cell(0, row));

#include <QPointer>
#include <string_view>

namespace corvaly {

class TFormMain;
class TFormSKB;

// The timetable window while one of these calls shows it; null otherwise.
extern QPointer<TFormSKB> FormSKB;

// The 时刻表 button: the window on its first tab, nothing preset.
void openTimetable(TFormMain& owner);

// Nothing happens for an empty train number. Otherwise the window opens on
// its 车次查询 tab with the number in its train box, already looking it up.
void openTimetableForTrain(TFormMain& owner, std::string_view gbkTrainNo);

}  // namespace corvaly
