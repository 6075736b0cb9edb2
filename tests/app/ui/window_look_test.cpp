// SPDX-License-Identifier: GPL-3.0-or-later
// The watch list, the watch editor and the settings window under a light
// and a dark desktop palette: their text reads against what it is drawn on,
// as rendered, and they share one look (the main action in the accent).

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "app/main_window.h"
#include "app/settings_window.h"
#include "core/gbk.h"
#include "remaining/ui/remaining_view.h"
#include "resale/ui/resale_view.h"
#include "support/find_child.h"
#include "support/layout_checks.h"
#include "support/test_main.h"
#include "watch/ui/watch_editor.h"
#include "widgets/field_hint.h"
#include "widgets/picture_list.h"

using namespace corvaly;
using corvaly::test::child;

namespace {

const PictureList& pictures() {
  static const PictureList list(
      {QStringLiteral(":/corvaly/0_arrow_down.svg"), QStringLiteral(":/corvaly/1_pause.svg"),
       QStringLiteral(":/corvaly/2_puzzled.svg"), QStringLiteral(":/corvaly/3_sad.svg"),
       QStringLiteral(":/corvaly/4_grin.svg")});
  return list;
}

QPalette desktopPalette(bool dark) {
  QPalette p;
  const auto set = [&](QPalette::ColorRole role, QRgb light, QRgb darkColour) {
    p.setColor(QPalette::All, role, QColor::fromRgb(dark ? darkColour : light));
  };
  set(QPalette::Window, 0xEFEFEF, 0x353535);
  set(QPalette::WindowText, 0x000000, 0xE6E6E6);
  set(QPalette::Base, 0xFFFFFF, 0x252525);
  set(QPalette::AlternateBase, 0xF5F5F5, 0x2D2D2D);
  set(QPalette::Text, 0x000000, 0xE6E6E6);
  set(QPalette::Button, 0xE6E6E6, 0x454545);
  set(QPalette::ButtonText, 0x000000, 0xE6E6E6);
  set(QPalette::Light, 0xFFFFFF, 0x5A5A5A);
  set(QPalette::Midlight, 0xD0D0D0, 0x4A4A4A);
  set(QPalette::Mid, 0xA0A0A0, 0x707070);
  set(QPalette::Dark, 0x808080, 0x202020);
  set(QPalette::Shadow, 0x404040, 0x101010);
  set(QPalette::Highlight, 0x1F4E7A, 0x1D5FA0);
  set(QPalette::HighlightedText, 0xFFFFFF, 0xFFFFFF);
  set(QPalette::PlaceholderText, 0x5F5F5F, 0xA8A8A8);
  set(QPalette::ToolTipBase, 0xFFFFDC, 0x454545);
  set(QPalette::ToolTipText, 0x000000, 0xE6E6E6);
  return p;
}

double luminance(QRgb rgb) {
  const auto channel = [](int v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a part of the widget shows as rendered: the colour most of it has
// (what the text stands on) and the strongest contrast any pixel has to it.
struct Rendered {
  QRgb fill;
  double textContrast;
};

Rendered rendered(QWidget& widget, QRect area = {}) {
  QImage image =
      widget.grab(area.isNull() ? widget.rect() : area).toImage().convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xFF000000];
  const QRgb fill = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                    })->first;
  double most = 1;
  for (const auto& [rgb, n] : counts) most = std::max(most, contrast(rgb, fill));
  return {fill, most};
}

// Readable text: WCAG's least for body text.
constexpr double kLeastContrast = 4.5;

void checkReadable(QWidget& widget, const char* what, QRect area = {}) {
  const double c = rendered(widget, area).textContrast;
  QVERIFY2(c >= kLeastContrast, qPrintable(QStringLiteral("%1 \"%2\": contrast %3")
                                               .arg(QLatin1String(what), widget.objectName())
                                               .arg(c, 0, 'f', 2)));
}

// The window's labels that show text.
void checkLabels(QWidget& window) {
  int seen = 0;
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&window) || label->text().isEmpty() || label->width() < 4) continue;
    checkReadable(*label, "label");
    ++seen;
  }
  QVERIFY(seen > 0);
}

// The main action stands out in the accent from the window's other buttons
// (an enabled one: a disabled caption may fade), both readable; returns the
// main action's fill.
QRgb checkButtons(QWidget& window, QPushButton& primary) {
  QPushButton* found = nullptr;
  for (QPushButton* b : window.findChildren<QPushButton*>())
    if (b != &primary && b->isEnabled() && b->isVisibleTo(&window)) found = b;
  if (!found) qFatal("no other enabled button in %s", qPrintable(window.objectName()));
  QPushButton& other = *found;
  checkReadable(primary, "main action");
  checkReadable(other, "button");
  const QRgb fill = rendered(primary).fill;
  const QColor accent(fill);
  const QColor plain(rendered(other).fill);
  // Orange: red well above blue, unlike any grey of the theme.
  [&] { QVERIFY2(accent.red() - accent.blue() > 80, qPrintable(accent.name())); }();
  [&] { QVERIFY2(plain.red() - plain.blue() < 40, qPrintable(plain.name())); }();
  return fill;
}

// The hint at `field` stays inside the window and leaves every other field
// of it in view.
void checkHintClear(QWidget& window, QWidget& field) {
  auto* hint = window.findChild<FieldHint*>();
  hint->showAt(&field, utf8ToGbk("请按 HH:MM 填写，例如 08:30；留空为不限"), 3);
  QVERIFY(hint->isVisible());
  const QRect place = hint->geometry();
  QVERIFY2(window.rect().contains(place), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(place.x())
                                                         .arg(place.y())
                                                         .arg(place.width())
                                                         .arg(place.height())));
  const QString covered = test::fieldUnder(window, field, *hint);
  QVERIFY2(covered.isEmpty(), qPrintable(QStringLiteral("covers %1").arg(covered)));
}

}  // namespace

class WindowLookTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QApplication::setPalette(QPalette()); }

  // The main window's view is drawn light on every theme: the labels and
  // boxes on it read under a dark desktop palette too.
  void theMainWindowsViewReadsOnADarkTheme() {
    QApplication::setPalette(desktopPalette(true));
    QTemporaryDir dir;
    Settings settings = Settings::demoDefaults();
    settings.file = dir.filePath("corvaly.ini");
    MainWindow form(settings, Clock(QDateTime(QDate(2011, 1, 20), QTime(8, 30))));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const std::pair<const char*, QWidget*> views[] = {{"余票", form.findChild<RemainingView*>()},
                                                      {"搜票", form.findChild<ResaleView*>()}};
    for (const auto& [view, shown] : views) {
      QVERIFY2(shown, view);
      if (shown != views[0].second) form.showResaleView();
      int seen = 0;
      for (QLabel* label : shown->findChildren<QLabel*>()) {
        // A label of its own colours looks the same on every theme.
        if (!label->isVisibleTo(shown) || label->text().isEmpty() || label->width() < 4 ||
            label->testAttribute(Qt::WA_SetPalette))
          continue;
        checkReadable(*label, "label");
        ++seen;
      }
      for (QCheckBox* box : shown->findChildren<QCheckBox*>())
        if (box->isVisibleTo(shown) && !box->text().isEmpty()) checkReadable(*box, "check box"), ++seen;
      QVERIFY2(seen > 0, view);
    }
  }

  void threeWindowsReadAndLookAlike_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }

  void threeWindowsReadAndLookAlike() {
    QFETCH(bool, dark);
    QApplication::setPalette(desktopPalette(dark));
    QTemporaryDir dir;
    Settings settings = Settings::demoDefaults();
    settings.file = dir.filePath("corvaly.ini");
    std::vector<QRgb> primaries;

    MainWindow form(settings, Clock(QDateTime(QDate(2011, 1, 20), QTime(8, 30))));
    form.show();
    form.openWatchList();
    auto* list = child<QWidget>(form, "watchListWindow");
    QVERIFY(QTest::qWaitForWindowExposed(list));
    checkLabels(*list);
    // A fault over the table, said in its own colour.
    auto* fault = child<QLabel>(*list, "watchListFault");
    fault->setText(QStringLiteral("有票提醒列表无法保存"));
    fault->show();
    checkReadable(*fault, "fault");
    auto* table = child<QTableWidget>(*list, "watchTable");
    checkReadable(*table->horizontalHeader(), "table header");
    table->setRowCount(1);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("早车")));
    table->selectRow(0);
    checkReadable(*table->viewport(), "selected row", table->visualRect(table->model()->index(0, 0)));
    // With no watch, only adding one is open; an edit button as a watch opens it.
    child<QPushButton>(*list, "editWatchButton")->setEnabled(true);
    primaries.push_back(checkButtons(*list, *child<QPushButton>(*list, "addWatchButton")));

    WatchEditor editor(pictures(), Clock(), {}, nullptr);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    checkLabels(editor);
    primaries.push_back(checkButtons(editor, *child<QPushButton>(editor, "saveWatchButton")));

    SettingsWindow settingsWindow(settings, Clock(), pictures());
    settingsWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settingsWindow));
    checkLabels(settingsWindow);
    for (QGroupBox* group : settingsWindow.findChildren<QGroupBox*>())
      if (group->isVisibleTo(&settingsWindow))
        checkReadable(*group, "group", QRect(0, 0, group->width(), group->fontMetrics().height() + 4));
    primaries.push_back(checkButtons(settingsWindow, *child<QPushButton>(settingsWindow, "saveButton")));

    // One look: the same main action in all three.
    QCOMPARE(QColor(primaries[1]).name(), QColor(primaries[0]).name());
    QCOMPARE(QColor(primaries[2]).name(), QColor(primaries[0]).name());
  }

  // The second box of the departure window, with the fields under it, and a
  // channel's address near the window's right edge: the hint stands where it
  // hides no field and stays in the window.
  void hintsCoverNoOtherField() {
    WatchEditor editor(pictures(), Clock(), {}, nullptr);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    checkHintClear(editor, *child<QLineEdit>(editor, "departBeforeBox"));

    QTemporaryDir dir;
    Settings settings = Settings::demoDefaults();
    settings.file = dir.filePath("corvaly.ini");
    SettingsWindow window(settings, Clock(), pictures());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* pages = child<QTabWidget>(window, "settingsPages");
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == QStringLiteral("提醒通道")) pages->setCurrentIndex(i);
    child<QPushButton>(window, "addChannelButton")->click();
    auto* address = child<QLineEdit>(window, "channelUrlField");
    QVERIFY(address->isVisible());
    checkHintClear(window, *address);
  }
};

CORVALY_TEST_MAIN(WindowLookTest)
#include "window_look_test.moc"
