// The main window's 时刻表 button.

#include "app/ui/form_main.h"
#include "timetable/ui/open_timetable.h"

namespace corvaly {

void TFormMain::BitmapButton5Click() { openTimetable(*this); }

}  // namespace corvaly
