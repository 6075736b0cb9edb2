// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTabBar>

#include "widgets/busy_indicator.h"
#include "widgets/picture_button.h"
#include "widgets/tab_control.h"

namespace corvaly {

namespace {

// Gives Qt's accessibility layer its own answers for picture buttons, busy indicators, the tab
// bars of tab controls and plain top-level windows. toolkitAccessible is the factory that picks
// the interface by class name, and null from it leaves the object to Qt. The interfaces read their
// widget's state at the time of asking, and a press goes through the widget's own click or
// setCurrentIndex, so its signals follow as usual. Tabs are no objects, so TabBarAccessible makes
// an interface for each on demand, registers it and removes it when it goes itself.
class PictureButtonAccessible : public QAccessibleWidget {
 public:
  explicit PictureButtonAccessible(PictureButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text kind) const override {
    // A name set on the widget for accessibility goes first; the button's text stands in only when
    // there is none.
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return button()->text();
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = button()->isCheckable();
    s.checked = button()->isChecked();
    s.pressed = button()->isDown();
    return s;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    // Press is put before the actions Qt lists, and is not offered while the button is disabled.
    if (widget()->isEnabled()) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& name) override {
    if (name != pressAction()) {
      QAccessibleWidget::doAction(name);
      return;
    }
    // click sends pressed, released and clicked, and on a checkable button flips the check as
    // well; a toggle would leave out clicked. A client may ask for the action without having
    // looked at actionNames, hence the second look at isEnabled.
    if (widget()->isEnabled()) button()->click();
  }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

class BusyIndicatorAccessible : public QAccessibleWidget {
 public:
  explicit BusyIndicatorAccessible(BusyIndicator* indicator)
      : QAccessibleWidget(indicator, QAccessible::Animation) {}

  QString text(QAccessible::Text kind) const override {
    // The value is the spoken form of what state gives as flags.
    if (kind == QAccessible::Value)
      return indicator()->isSpinning() ? QStringLiteral("运行中") : QStringLiteral("已停止");
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.animated = indicator()->isSpinning();
    s.busy = indicator()->isSpinning();
    return s;
  }

 private:
  const BusyIndicator* indicator() const { return static_cast<const BusyIndicator*>(widget()); }
};

// One tab of a tab bar: no object of its own, so it keeps the bar and its
// index, and goes invalid when the bar or the tab is gone.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  int index() const { return index_; }

  // The index is a place, not a certain tab: when the first of three tabs is removed, index 1
  // speaks for the former third and index 2 turns invalid. The QPointer turns null when the bar is
  // destroyed.
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  // Validity is asked first because parent gives null once the bar is gone.
  QWindow* window() const override { return isValid() ? parent()->window() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text kind) const override {
    if (!isValid()) return {};
    // The ampersand marks the shortcut letter and is not to be read out: "&Seats" becomes "Seats".
    if (kind == QAccessible::Name) return bar_->tabText(index_).remove(QLatin1Char('&'));
    if (kind == QAccessible::Description) return bar_->tabToolTip(index_);
    return {};
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.selected = index_ == bar_->currentIndex();
    // The keyboard focus lies on the bar, not on a tab, so the selected tab counts as focused
    // while the bar has it.
    s.focused = s.selected && bar_->hasFocus();
    s.disabled = !bar_->isTabEnabled(index_);
    s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
    return s;
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect tab = bar_->tabRect(index_);
    // tabRect counts from the bar's corner, while clients want screen positions: a tab at (80, 0)
    // in a bar at (100, 50) is reported at (180, 50).
    return QRect(bar_->mapToGlobal(tab.topLeft()), tab.size());
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Clients reach the actions only through this cast; with null here the press below would not
    // be offered to them.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // The tab may have gone or been disabled since the client got the interface, so both are
    // checked again. Choosing the tab that is already current changes nothing.
    if (name == pressAction() && isValid() && bar_->isTabEnabled(index_)) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

class TabBarAccessible : public QAccessibleWidget {
 public:
  explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~TabBarAccessible() override {
    // The tabs have no QObject whose end would clear them from the registry, so the bar's
    // interface has to take them out by their ids.
    for (QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return bar()->count(); }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= bar()->count()) return nullptr;
    // The same index must give the same interface again. tabs_ keeps ids, not pointers, and the
    // registry turns them back.
    if (const auto known = tabs_.constFind(index); known != tabs_.cend())
      return QAccessible::accessibleInterface(*known);
    auto* tab = new TabAccessible(bar(), index);
    // Registering hands the interface to the registry, which deletes it when the destructor above
    // gives back its id.
    tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
  }

  // Searches only the tabs handed out so far; an interface not made by child gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto it = tabs_.cbegin(); it != tabs_.cend(); ++it)
      if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    // tabAt gives -1 for a point beside the tabs, which child turns into null.
    return child(bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y))));
  }

  // As Qt names a tab bar: by its selected tab.
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && bar()->currentIndex() >= 0)
      return bar()->tabText(bar()->currentIndex()).remove(QLatin1Char('&'));
    return QAccessibleWidget::text(kind);
  }

 private:
  QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
  // Made on demand and kept for the bar's life, as the accessibility
  // registry wants one interface per tab.
  mutable QHash<int, QAccessible::Id> tabs_;
};

// Qt asks with the object's own class name, then with each base class name until an interface
// comes back. A subclass of PictureButton is therefore caught on the way up, and the casts hold
// because the name matched is a class of the object.
QAccessibleInterface* toolkitAccessible(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String(PictureButton::staticMetaObject.className()))
    return new PictureButtonAccessible(static_cast<PictureButton*>(widget));
  if (className == QLatin1String(BusyIndicator::staticMetaObject.className()))
    return new BusyIndicatorAccessible(static_cast<BusyIndicator*>(widget));
  // Only a bar whose direct parent is a TabControl is taken; other tab bars keep the interface Qt
  // gives them.
  if (className == QLatin1String("QTabBar") && qobject_cast<TabControl*>(widget->parentWidget()))
    return new TabBarAccessible(static_cast<QTabBar*>(widget));
  // Reached only by a class with no interface of its own on the way up from
  // it: a plain widget. Qt calls it a client area, which screen readers
  // present as a filler.
  if (className == QLatin1String("QWidget") && widget->isWindow())
    return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

}  // namespace

// Qt asks the factory installed last first, so this one is heard before the one for Qt's own
// widgets.
void useToolkitAccessibility() { QAccessible::installFactory(toolkitAccessible); }

}  // namespace corvaly
