// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: a new instance at each opening, scrolled to the top,
// the version of the title strip, the settings file that was read, and
// fillers that render as indentation.

#include "app/about_window.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/main_window.h"
#include "core/gbk.h"
#include "support/find_child.h"
#include "support/layout_checks.h"
#include "support/test_main.h"
#include "widgets/picture_button.h"
#include "widgets/text_label.h"

using namespace corvaly;
using corvaly::test::child;

namespace {

struct Seen {
  QPointer<AboutWindow> window;
  int scrollAtOpen = -1;
  QString version;
  QString settingsShown;  // as drawn, perhaps shortened
  QString settingsFull;   // the tooltip
};

// Opens About through `open`, looks at it from inside its modal loop, scrolls
// the disclaimer down and closes it.
Seen openAndLook(const std::function<void()>& open) {
  Seen seen;
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<AboutWindow*>(QApplication::activeModalWidget());
    if (!about) return;
    seen.window = about;
    seen.version = child<TextLabel>(*about, "versionLabel")->text();
    seen.settingsShown = child<TextLabel>(*about, "settingsLabel")->text();
    seen.settingsFull = child<TextLabel>(*about, "settingsLabel")->toolTip();
    QScrollBar* bar = child<QScrollArea>(*about, "disclaimerScroll")->verticalScrollBar();
    seen.scrollAtOpen = bar->value();
    bar->setValue(bar->maximum());
    child<QPushButton>(*about, "okButton")->click();
  });
  open();
  return seen;
}

}  // namespace

class AboutWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void eachOpeningIsANewWindowScrolledToTheTop() {
    MainWindow form(Settings::demoDefaults(), Clock(QDateTime(QDate(2011, 1, 6), QTime(8, 0))));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const Seen first = openAndLook([&] { child<PictureButton>(form, "aboutButton")->click(); });
    QVERIFY(first.window.isNull());  // destroyed when closed
    QCOMPARE(first.scrollAtOpen, 0);
    const Seen second = openAndLook([&] { child<QAction>(form, "aboutAction")->trigger(); });
    QCOMPARE(second.scrollAtOpen, 0);
    QVERIFY(second.window.isNull());

    QCOMPARE(first.version, QStringLiteral("v0.5 beta"));
    QCOMPARE(first.settingsShown, QStringLiteral("设置：内置默认设置"));
    QVERIFY(child<TextLabel>(form, "titleLabel")->text().endsWith(QLatin1Char(' ') + first.version));
    QVERIFY(!QApplication::activeModalWidget());
  }

  // Every part shows whole and apart; the disclaimer scrolls up and down
  // only, so none of its lines is cut at the side.
  void laidOutAsSeen() {
    AboutWindow about("v0.5 beta", QString(), nullptr);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    const QString fault = test::laidOutClearly(
        {child<TextLabel>(about, "nameLabel"), child<TextLabel>(about, "featureText"),
         child<QScrollArea>(about, "disclaimerScroll"), child<TextLabel>(about, "settingsLabel")});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The version stands in the header's corner beside the name: their texts keep apart.
    QVERIFY(test::shownWhole(*child<TextLabel>(about, "versionLabel")));
    QVERIFY(test::textWhole(*child<TextLabel>(about, "versionLabel")));
    QVERIFY(!test::textRectInWindow(*child<TextLabel>(about, "nameLabel"))
                 .intersects(test::textRectInWindow(*child<TextLabel>(about, "versionLabel"))));
    // The small button is drawn narrower than the style would ask for; its caption still fits.
    QVERIFY(test::shownWhole(*child<QPushButton>(about, "okButton")));
    QVERIFY(test::textFits(*child<QPushButton>(about, "okButton"),
                           child<QPushButton>(about, "okButton")->text()));
    QCOMPARE(
        test::firstOverlap({child<QScrollArea>(about, "disclaimerScroll"),
                            child<TextLabel>(about, "settingsLabel"), child<QPushButton>(about, "okButton")}),
        QString());
    // The round logo stands out of the panel: the square within its circle shows.
    const QRect logo = test::rectInWindow(*child<ImageBox>(about, "logo"));
    const int inset = logo.width() * 3 / 20;
    QVERIFY(test::shownWhole(*child<ImageBox>(about, "logo"), logo.adjusted(inset, inset, -inset, -inset)));
    QCOMPARE(child<QPushButton>(about, "okButton")->text(), QStringLiteral("确  定"));
    QCOMPARE(child<TextLabel>(about, "nameLabel")->text(), QStringLiteral("Corvaly"));

    QCOMPARE(child<QScrollArea>(about, "disclaimerScroll")->horizontalScrollBarPolicy(),
             Qt::ScrollBarAlwaysOff);
    QVERIFY(child<TextLabel>(about, "disclaimerText")->width() <=
            child<QScrollArea>(about, "disclaimerScroll")->viewport()->width());
    QVERIFY(child<TextLabel>(about, "disclaimerText")->height() >
            child<QScrollArea>(about, "disclaimerScroll")->viewport()->height());
    QVERIFY(test::labelTextFits(*child<TextLabel>(about, "disclaimerText")));
    QVERIFY(!child<TextLabel>(about, "featureText")->text().contains(QChar(0x7F)));
    QVERIFY(!child<TextLabel>(about, "disclaimerText")->text().contains(QChar(0x7F)));
  }

  // The file that was read, also down a path too long for the line: its
  // start and its file name stay in sight, the whole path is the tooltip.
  void namesTheSettingsFileThatWasRead() {
    QTemporaryDir dir;
    for (const QString& folder :
         {QStringLiteral("conf"),
          QStringLiteral("a-rather-long-folder-name/").repeated(6) + QStringLiteral("end")}) {
      QVERIFY(QDir(dir.path()).mkpath(folder));
      const QString path = dir.path() + QLatin1Char('/') + folder + QStringLiteral("/corvaly.ini");
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("timetableHost=127.0.0.1:1\n");
      file.close();

      MainWindow form(readSettingsFile(path), Clock(QDateTime(QDate(2011, 1, 6), QTime(8, 0))));
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      const Seen seen = openAndLook([&] { child<PictureButton>(form, "aboutButton")->click(); });
      const QString expected = QStringLiteral("设置：") + QFileInfo(path).absoluteFilePath();
      QCOMPARE(seen.settingsFull, expected);
      QVERIFY2(seen.settingsShown.startsWith(QStringLiteral("设置：")), qPrintable(seen.settingsShown));
      QVERIFY2(seen.settingsShown.endsWith(QStringLiteral("/corvaly.ini")), qPrintable(seen.settingsShown));
      QCOMPARE(seen.settingsShown == expected, folder == QStringLiteral("conf"));
    }
  }

  void featureTextStructure() {
    const QStringList lines = toQString(aboutFeatureText()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 8);
    for (int i : {1, 6}) QVERIFY(lines[i].isEmpty());
    const QString indent(3, QChar(0x7F));
    for (int i : {0, 2, 3, 4, 5, 7}) {
      QVERIFY2(lines[i].startsWith(indent) && lines[i][3] != QChar(0x7F), qPrintable(QString::number(i)));
    }
    const QString wrap = QString(4, QChar(0x7F)) + QLatin1Char(' ');
    QCOMPARE(lines[4], indent + QStringLiteral("3.新票到达提醒，使你在工作的同时还能关注最新转") + wrap +
                           QStringLiteral("让信息，不错过最佳购票时机；"));
    QCOMPARE(lines[5], indent + QStringLiteral("4.自定义设置火车票过滤条件，做到不错过每一个微") + wrap +
                           QStringLiteral("小的机会。"));
    QVERIFY(lines[7].endsWith(QStringLiteral("  ")));

    const QString disclaimer = toQString(aboutDisclaimerText());
    QVERIFY(
        disclaimer.startsWith(QString(39, QLatin1Char(' ')) + QStringLiteral("免责声明\r\n\r\n") + indent));
    for (const char* clause : {"\r\n1、", "\r\n2、", "\r\n3、", "\r\n4、", "\r\n5、", "\r\n6、"})
      QVERIFY2(disclaimer.contains(QString::fromUtf8(clause)), clause);
    QVERIFY(!disclaimer.contains(QStringLiteral("\r\n7、")));
  }

  void fillersRenderAsIndentation() {
    const QString shown = withCleanFillers(toQString(aboutFeatureText()));
    QVERIFY(!shown.contains(QChar(0x7F)));
    QVERIFY(!shown.contains(QLatin1Char('\r')));
    const QString enSpace(1, QChar(0x2002));
    // A filler inside a line starts an indented continuation line there.
    QVERIFY(shown.contains(QStringLiteral("最新转\n") + enSpace.repeated(4) + QStringLiteral(" 让信息")));
    QVERIFY(shown.startsWith(enSpace.repeated(3) + QStringLiteral("出行买票")));
  }
};

CORVALY_TEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"
