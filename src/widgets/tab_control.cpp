// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/tab_control.h"

#include <QAccessible>
#include <QTabBar>

#include "widgets/accessibility.h"

namespace corvaly {

// Announces each newly current tab to assistive tools as a selection event on the tab bar, with
// the tab's index as the child; an index of -1 means no tab is current, so nothing is sent.
TabControl::TabControl(QWidget* parent) : QTabWidget(parent) {
  useToolkitAccessibility();
  connect(tabBar(), &QTabBar::currentChanged, this, [this](int index) {
    if (index < 0) return;
    QAccessibleEvent selected(tabBar(), QAccessible::Selection);
    selected.setChild(index);
    QAccessible::updateAccessibility(&selected);
  });
}

}  // namespace corvaly
