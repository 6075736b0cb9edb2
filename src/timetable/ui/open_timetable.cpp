/*
 * Opens the timetable window modally over the main window, lending it the settings, shared state
 * and pictures. A preset has to run before exec(), which returns only once the window has closed.
 */
#include "timetable/ui/open_timetable.h"

#include "app/ui/form_main.h"
#include "app/ui/tab_control.h"
#include "app/ui/text_box.h"
#include "timetable/ui/form_skb.h"

namespace corvaly {

namespace {

template <typename Prepare>
void showModally(TFormMain& owner, Prepare&& prepare) {
  // A local, so the window is destroyed on return.
  TFormSKB window(owner.settings().timetableHost, owner.sharedState(), owner.pictures(), &owner,
                  owner.settings().fetchLimits);
  prepare(window);
  window.exec();
}

}  // namespace

void openTimetable(TFormMain& owner) {
  showModally(owner, [](TFormSKB&) {});
}

void openTimetableForTrain(TFormMain& owner, std::string_view gbkTrainNo) {
  if (gbkTrainNo.empty()) return;
  showModally(owner, [&](TFormSKB& window) {
    window.Text_skb_train->setText(gbkTrainNo);
    window.TabControl1->setItemIndex(1);
    window.getCCInfo();
  });
}

}  // namespace corvaly
