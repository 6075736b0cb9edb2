// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window driven as a user would: it changes the file in place,
// refuses a bad value at its field, makes a missing file from the example,
// tests a channel against a stand-in service, and never shows a secret; the
// main window opens it and runs with what it saved.

#include "app/settings_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QCheckBox>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/about_window.h"
#include "app/main_window.h"
#include "app/settings_texts.h"
#include "core/gbk.h"
#include "history/history_store.h"
#include "notify/channel_config.h"
#include "support/curl_setup.h"
#include "support/env_guard.h"
#include "support/fake_push_services.h"
#include "support/find_child.h"
#include "support/layout_checks.h"
#include "support/process_start.h"
#include "support/qt_wait.h"
#include "support/test_main.h"
#include "widgets/callout.h"
#include "widgets/picture_list.h"
#include "widgets/text_label.h"

using namespace corvaly;
using corvaly::test::child;
using corvaly::test::FakeAnswer;
using corvaly::test::FakePushService;

namespace {

// Drives SettingsWindow, and at the end MainWindow, through fields and buttons found by object
// name, and judges the outcome by the file's bytes and permissions, the labels and the saved
// signal. In the usual course init picks a fresh path, write puts a file there, settingsOf reads
// it into the Settings the window is built from, and contents reads the file back after a save.
// Input goes through type, typeCommitted and chooseType. Renaming a widget's object name therefore
// breaks tests here. kShared is mode 0644.
const QFileDevice::Permissions kShared =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// Mode 0600. A file begun with kShared and found with this one shows that saving narrowed it.
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Built at the first call, when the application object exists, and not while the program loads.
// The windows take it by reference from here, and it outlives them all.
const PictureList& pictures() {
  static const PictureList list({QStringLiteral(":/corvaly/0_arrow_down.svg"), QStringLiteral(":/corvaly/1_pause.svg"),
                                 QStringLiteral(":/corvaly/2_puzzled.svg"), QStringLiteral(":/corvaly/3_sad.svg"),
                                 QStringLiteral(":/corvaly/4_grin.svg")});
  return list;
}

// A file that is missing or cannot be opened gives the same empty result as an empty file.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opened without text mode, so line ends reach the disk as given. The permissions are set
// explicitly, since those of a new file depend on the process's umask.
void write(const QString& path, const QByteArray& text, QFileDevice::Permissions permissions) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.close();
  file.setPermissions(permissions);
}

// Qt also reports what the current user may do, in the User flags. A 0600 file of one's own comes
// back as owner plus user bits, which would not equal kOwnerOnly until the user bits are masked
// out.
QFileDevice::Permissions modeOf(const QString& path) {
  return QFile(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// Types into the field as a user does: the old text goes first.
void type(QLineEdit* field, const QString& text) {
  // With an empty text only this line acts, so the helper also serves to empty a field.
  field->clear();
  QTest::keyClicks(field, text);
}

// Types Chinese as an input method does: the text committed at once.
void typeCommitted(QLineEdit* field, const QString& text) {
  // The commit replaces the selection, so the old text goes. sendEvent delivers at once and does
  // not take the event over, which is why it can live on the stack.
  field->selectAll();
  QInputMethodEvent committed;
  committed.setCommitString(text);
  QApplication::sendEvent(field, &committed);
}

// The field of a channel's key, "url" in channelUrlField.
QLineEdit* channelKeyField(const QWidget& window, const std::string& key) {
  // The first letter is raised and the rest added: "from" becomes "channelFromField". The key must
  // not be empty, as substr(1) would throw. A field that is not there gives null.
  return window.findChild<QLineEdit*>(
      QStringLiteral("channel%1%2Field").arg(QChar(key[0]).toUpper()).arg(QString::fromStdString(key.substr(1))));
}

// Chooses the channel type by the id the file holds.
void chooseType(const QWidget& window, const QString& id) {
  auto* box = child<QComboBox>(window, "channelTypeBox");
  // An id the box does not hold gives index -1, which leaves nothing selected, and the check below
  // fails.
  box->setCurrentIndex(box->findData(id));
  QVERIFY(box->currentData() == id);
}

// Every text the window shows or tells a screen reader.
QStringList shownTexts(const QWidget& window) {
  QStringList texts{window.windowTitle()};
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    texts << w->toolTip() << w->accessibleName() << w->accessibleDescription();
    if (const auto* label = qobject_cast<const QLabel*>(w)) texts << label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
      // displayText is what is drawn, so a field that masks its content yields the masking
      // characters here and not the text itself.
      texts << edit->displayText() << edit->placeholderText();
      // The accessible value is gathered as well, since a secret masked on screen could still be
      // read out there.
      if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QLineEdit*>(edit)))
        texts << a->text(QAccessible::Value) << a->text(QAccessible::Name);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) texts << button->text();
    // List items are not widgets, so the walk over child widgets does not meet them.
    if (const auto* list = qobject_cast<const QListWidget*>(w))
      for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text() << list->item(i)->toolTip();
  }
  return texts;
}

}  // namespace

// The tests share the temporary directory but not a file: init runs before each test and gives
// path_ a new random name. Nothing exists at that path until a test writes it, and the directory
// goes with the object.
class SettingsWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString path_;

  // Reads the file anew at each call, so after a save it shows what a later start would get.
  Settings settingsOf(const QString& path) { return readSettingsFile(path); }

 private slots:
  void init() { path_ = dir_.filePath(QStringLiteral("corvaly-%1.ini").arg(QRandomGenerator::global()->generate())); }

  void aChangeKeepsCommentsUnknownSectionsAndOrderAndTheFileIsOwnersOnly() {
    // Holds what a careless rewrite would lose: CRLF line ends, a space before an equals sign,
    // comments, a section the window does not edit and a quoted value. The file starts out
    // readable by others.
    const QByteArray before =
        "; my settings\r\n"
        "updateHost = 127.0.0.1:1\r\n"
        "; the remaining-ticket site\r\n"
        "remainingTicketHost=127.0.0.1:2\r\n"
        "\r\n"
        "[history]\r\n"
        "kept=yes\r\n"
        "[notify.phone]\r\n"
        "; my phone\r\n"
        "type=ntfy\r\n"
        "url=\"http://127.0.0.1:3/corvaly-topic\"\r\n";
    write(path_, before, kShared);
    SettingsWindow window(settingsOf(path_), Clock(), pictures());
    window.show();
    std::vector<Settings> saved;
    connect(&window, &SettingsWindow::saved, this, [&](const Settings& s) { saved.push_back(s); });
    type(child<QLineEdit>(window, "updateHostField"), QStringLiteral("127.0.0.1:9"));
    type(child<QLineEdit>(window, "alertCommandField"), QStringLiteral("/bin/true a,b"));
    // The channel is enabled by default, without a key for it in the file, so this click switches
    // it off and a line for it has to be added.
    child<QCheckBox>(window, "channelEnabledBox")->click();
    child<QPushButton>(window, "saveButton")->click();

    QCOMPARE(saved.size(), size_t(1));
    // Compared byte by byte. A changed key keeps its line and the text before the equals sign, a
    // new general key goes after the last one ahead of the first section, and a new channel key
    // goes to the end of its section.
    QCOMPARE(contents(path_), QByteArray("; my settings\r\n"
                                         "updateHost =127.0.0.1:9\r\n"
                                         "; the remaining-ticket site\r\n"
                                         "remainingTicketHost=127.0.0.1:2\r\n"
                                         "alertCommand=\"/bin/true a,b\"\r\n"
                                         "\r\n"
                                         "[history]\r\n"
                                         "kept=yes\r\n"
                                         "[notify.phone]\r\n"
                                         "; my phone\r\n"
                                         "type=ntfy\r\n"
                                         "url=\"http://127.0.0.1:3/corvaly-topic\"\r\n"
                                         "enabled=false\r\n"));
    QCOMPARE(modeOf(path_), kOwnerOnly);
    // The count checked above makes front() valid.
    const Settings& handed = saved.front();
    QCOMPARE(handed.updateHost, std::string("127.0.0.1:9"));
    QCOMPARE(handed.alertCommand, std::string("/bin/true a,b"));
    QCOMPARE(handed.file, path_);
    // The update server is asked at start only.
    QCOMPARE(child<QLabel>(window, "statusLabel")->text(), QStringLiteral("已保存，改动现在生效（下面所列的除外）。"));
    QCOMPARE(child<QLabel>(window, "restartNoteLabel")->text(), QStringLiteral("下次启动时生效：更新服务器。"));
  }

  // The pace and the history are set up at start: saved, the window names
  // the values that wait for it once, apart from what applies now, and goes
  // on naming them through later saves and in a window opened again.
  void valuesReadAtStartAreNamedUntilTheNextStart() {
    write(path_, "", kOwnerOnly);
    // Kept unchanged through the saves below: it stands for the values the program runs with,
    // against which waiting changes are measured.
    const Settings atStart = settingsOf(path_);
    SettingsWindow window(atStart, Clock(), pictures());
    window.show();
    auto* status = child<QLabel>(window, "statusLabel");
    auto* note = child<QLabel>(window, "restartNoteLabel");
    // isVisibleTo asks whether the label would show with the window, so it does not depend on the
    // window itself being on screen.
    QVERIFY(!note->isVisibleTo(&window));
    type(child<QLineEdit>(window, "quietHoursField"), QStringLiteral("23:00-06:00"));
    type(child<QLineEdit>(window, "historyDaysField"), QStringLiteral("30"));
    child<QPushButton>(window, "saveButton")->click();
    // Both changed values wait for the next start, so the text does not claim that anything
    // applies now. The alert command saved below does apply at once, and the longer text returns.
    QCOMPARE(status->text(), QStringLiteral("已保存。"));
    QCOMPARE(note->text(), QStringLiteral("下次启动时生效：静默时段、历史记录保留天数。"));
    QVERIFY(note->isVisibleTo(&window));

    type(child<QLineEdit>(window, "alertCommandField"), QStringLiteral("/bin/true"));
    child<QPushButton>(window, "saveButton")->click();
    QCOMPARE(status->text(), QStringLiteral("已保存，改动现在生效（下面所列的除外）。"));
    QCOMPARE(note->text(), QStringLiteral("下次启动时生效：静默时段、历史记录保留天数。"));

    // Put back as the program started, a value no longer waits.
    type(child<QLineEdit>(window, "historyDaysField"), QString::number(atStart.historyDays));
    child<QPushButton>(window, "saveButton")->click();
    QCOMPARE(note->text(), QStringLiteral("下次启动时生效：静默时段。"));

    SettingsWindow again(settingsOf(path_), Clock(), pictures());
    // The new window reads a file that already holds the new hours. Only the settings from the
    // start tell it that the running program still uses others.
    again.noteWaitingForStart(atStart);
    QCOMPARE(child<QLabel>(again, "restartNoteLabel")->text(), QStringLiteral("下次启动时生效：静默时段。"));
  }

  void theHistoryGroupShowsTheFileSize() {
    const QString history = dir_.filePath(QStringLiteral("history.sqlite"));
    // What openForWriting returns is a temporary, gone at the end of this statement, so the size
    // is read after that. One alert is written to give the file content.
    HistoryStore::openForWriting(history, QDateTime(QDate(2026, 12, 14), QTime(9, 0)))
        .store->writeAlert({0, "watch", "command", "ok"});
    write(path_, "historyFile=" + QFile::encodeName(history) + "\n", kOwnerOnly);
    SettingsWindow window(settingsOf(path_), Clock(), pictures());
    // Without this, a file that was never made could agree with a label showing zero.
    QVERIFY(HistoryStore::fileBytes(history) > 0);
    // The size in megabytes has one decimal, followed by the exact bytes: 53248 bytes would read
    // 0.1 MB（53248 字节）.
    QCOMPARE(child<QLabel>(window, "historySizeLabel")->text(),
             QStringLiteral("%1 MB（%2 字节）")
                 .arg(static_cast<double>(HistoryStore::fileBytes(history)) / (1024.0 * 1024.0), 0, 'f', 1)
                 .arg(HistoryStore::fileBytes(history)));
  }

  void channelsRemovedRenamedAndRetypedLeaveNoKeyOfTheirOldType() {
    write(path_,
          "; two channels\n"
          "[notify.a]\n"
          "type=ntfy\n"
          "url=http://127.0.0.1:3/a\n"
          "\n"
          "; the phone\n"
          "[notify.b]\n"
          "type=bark\n"
          "; my device\n"
          "key=K123\n"
          "server=http://127.0.0.1:4\n",
          kOwnerOnly);
    SettingsWindow window(settingsOf(path_), Clock(), pictures());
    window.show();
    auto* list = child<QListWidget>(window, "channelList");
    list->setCurrentRow(0);
    child<QPushButton>(window, "removeChannelButton")->click();
    list->setCurrentRow(1);
    type(child<QLineEdit>(window, "channelNameField"), QStringLiteral("phone"));
    // The change from bark to ntfy is what makes key and server stale; ntfy is given a url
    // instead.
    chooseType(window, QStringLiteral("ntfy"));
    type(child<QLineEdit>(window, "channelUrlField"), QStringLiteral("http://127.0.0.1:5/b"));
    // The new channel is not named here, so the file shows the name the window gives by itself,
    // 通道.
    child<QPushButton>(window, "addChannelButton")->click();
    chooseType(window, QStringLiteral("email"));
    type(child<QLineEdit>(window, "channelServerField"), QStringLiteral("smtp://127.0.0.1:25"));
    type(child<QLineEdit>(window, "channelFromField"), QStringLiteral("me@example.org"));
    type(child<QLineEdit>(window, "channelToField"), QStringLiteral("a@example.org, b@example.org"));
    child<QPushButton>(window, "saveButton")->click();

    // Removing a channel takes its header and keys but leaves the comment above it. The renamed
    // one stays in its place with its comments, while its two bark keys are gone. The new section
    // comes last.
    QCOMPARE(contents(path_), QByteArray("; two channels\n"
                                         "\n"
                                         "; the phone\n"
                                         "[notify.phone]\n"
                                         "type=ntfy\n"
                                         "url=http://127.0.0.1:5/b\n"
                                         "; my device\n"
                                         "\n"
                                         "[notify.通道]\n"
                                         "type=email\n"
                                         "server=smtp://127.0.0.1:25\n"
                                         "from=me@example.org\n"
                                         "to=a@example.org, b@example.org\n"));
    const std::vector<Channel> channels = readChannels(settingsOf(path_));
    // Reading the file back shows that it holds channels the program accepts, beyond looking right
    // as text.
    QCOMPARE(channels.size(), size_t(2));
    QCOMPARE(channels[1].values.at("to").size(), 2);  // in the order of their names
    QCOMPARE(list->count(), 2);  // the window goes on from the file as saved
  }

  void aBadValueIsShownAtItsFieldAndNothingIsSaved() {
    write(path_, "pageTimeoutSeconds=60\n", kOwnerOnly);
    SettingsWindow window(settingsOf(path_), Clock(), pictures());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int saved = 0;
    connect(&window, &SettingsWindow::saved, this, [&] { ++saved; });
    auto* hint = child<Callout>(window, "fieldHint");
    // Presses save and expects a refusal: no signal, an unchanged file, and the hint with the
    // given words at the given field. A check that fails leaves only this lambda, so the test goes
    // on to the next field.
    const auto refusedAt = [&](QLineEdit* field, const QString& said) {
      child<QPushButton>(window, "saveButton")->click();
      QCOMPARE(saved, 0);
      QCOMPARE(contents(path_), QByteArray("pageTimeoutSeconds=60\n"));
      QVERIFY(hint->isVisible());
      QCOMPARE(child<TextLabel>(window, "fieldHintText")->text(), said);
      // The same words must also fit the label when wrapped, or part of the advice would be cut
      // off.
      QVERIFY2(test::wrappedTextFits(*child<TextLabel>(window, "fieldHintText"), said), qPrintable(said));
      // Asks the window for its own focus widget, which does not need the window to be the active
      // one.
      QCOMPARE(window.focusWidget(), field);
      // Inside the window, the other fields left in view.
      QVERIFY(window.rect().contains(hint->geometry()));
      const QString covered = test::fieldUnder(window, *field, *hint);
      QVERIFY2(covered.isEmpty(), qPrintable(covered));
    };
    auto* limit = child<QLineEdit>(window, "pageTimeoutSecondsField");
    type(limit, QStringLiteral("0"));
    refusedAt(limit, QStringLiteral("请填 1 以上的整数"));
    // Adds to the refused 0 without clearing it, so the first key pressed is what has to hide the
    // hint.
    QTest::keyClicks(limit, QStringLiteral("5"));
    QVERIFY(!hint->isVisible());  // typing takes it away

    // Put right first, or the next save would stop at this field again and not at the one under
    // test.
    type(limit, QStringLiteral("60"));
    // The reader's checks of each form, each mended with a value it takes.
    const struct {
      const char* field;
      const char* refused;
      const char* said;
      const char* mended;
    } sites[] = {
        {"resaleHostHuochepiaoField", "127.0.0.", "请填主机名或 IP 地址，例如 www.example.cn 或 127.0.0.1",
         "[::1]:8080"},
        {"timetableHostField", "http://127.0.0.1:31371", "只填主机和端口，不要 http:// 和路径，例如 127.0.0.1:17811",
         "www.example.cn"},
        {"updateHostField", "127.0.0.1:99999", "端口请填 1 到 65535", "127.0.0.1:17811"},
        {"fallbackAddressField", "127.0.0.1:31374", "请填 http:// 或 https:// 开头的地址", "http://127.0.0.1:31374/"},
        // Numbers and times too, their limits the table's.
        {"historyDaysField", "0", "请填 1 以上的整数（天）", "60"},
        {"watchIntervalSecondsField", "14", "请填 15 以上的整数（秒）", "15"},
        {"maxRequestsPerMinuteField", "many", "请填 1 以上的整数", "20"},
        {"quietHoursField", "23:00", "请填开始和结束两个不同的时刻，例如 23:00-06:00", ""},
        {"connectTimeoutSecondsField", "1 5", "这一项不能有空格", "15"},
    };
    for (const auto& site : sites) {
      auto* field = child<QLineEdit>(window, site.field);
      type(field, QString::fromUtf8(site.refused));
      refusedAt(field, QString::fromUtf8(site.said));
      // Left in place for the rounds that follow. If the reader refused it, the next save would
      // point at this field and not at the next one, so the order also proves that the mended
      // values are accepted.
      type(field, QString::fromUtf8(site.mended));
    }
    auto* proxy = child<QLineEdit>(window, "proxyField");
    type(proxy, QStringLiteral("ftp://127.0.0.1:21"));
    refusedAt(proxy, QStringLiteral("请填 http://、https://、socks5:// 或 socks5h:// 开头、带主机和端口的地址"));
    // An empty proxy is a valid value, so the channel is the only thing left to refuse.
    type(proxy, QString());
    child<QPushButton>(window, "addChannelButton")->click();
    chooseType(window, QStringLiteral("ntfy"));
    auto* url = child<QLineEdit>(window, "channelUrlField");
    type(url, QStringLiteral("ftp://127.0.0.1/x"));
    refusedAt(url, QStringLiteral("请填 http:// 或 https:// 开头的地址"));
    // The name is spoiled while the address is mended, so the next refusal has to come from the
    // name.
    type(child<QLineEdit>(window, "channelNameField"), QStringLiteral("a/b"));
    type(url, QStringLiteral("http://127.0.0.1/x"));
    refusedAt(child<QLineEdit>(window, "channelNameField"), QStringLiteral("名字只能一行，不能有 /"));
  }

  // A row added to the table alone is offered on its group's page with its
  // label, checked with its limits, saved and read back, and stands in the
  // example a new file is made from.
  void aKeyOfTheTableAloneIsOfferedCheckedAndSaved() {
    test::EnvGuard env;
    // The default settings name no file, so the window works out a place under this directory.
    // Pointing it into the temporary one keeps the user's own configuration out of the test.
    env.set("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("fresh")).toStdString());
    std::vector<SettingsKey> keys(settingsKeys().begin(), settingsKeys().end());
    // Copies the whole row of historyDays and then changes its name, label, limit and unit. The
    // place in Settings that the value goes to is copied too, which is why historyWeeks=3 is read
    // back as historyDays below.
    SettingsKey weeks = *settingsKeyNamed(keys, QStringLiteral("historyDays"));
    weeks.name = "historyWeeks";
    weeks.label = "历史记录保留周数";
    weeks.least = 2;
    // With no unit the refusal ends after 整数, where the row for days adds （天）.
    weeks.unit = SettingUnit::None;
    keys.push_back(weeks);
    SettingsWindow window(Settings::demoDefaults(), Clock(), pictures(), nullptr, keys);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* field = child<QLineEdit>(window, "historyWeeksField");
    QCOMPARE(field->accessibleName(), QStringLiteral("历史记录保留周数"));
    auto* days = child<QLineEdit>(window, "historyDaysField");
    QCOMPARE(field->parentWidget(), days->parentWidget());  // in the history group's box
    // One is enough for historyDays but below the limit of 2 in the new row, so the refusal shows
    // that the row's own limit is used.
    type(field, QStringLiteral("1"));
    child<QPushButton>(window, "saveButton")->click();
    QVERIFY(child<Callout>(window, "fieldHint")->isVisible());
    QCOMPARE(child<TextLabel>(window, "fieldHintText")->text(), QStringLiteral("请填 2 以上的整数"));
    // A refused save must not leave a new file behind.
    QVERIFY(!QFileInfo::exists(window.file()));

    type(field, QStringLiteral("3"));
    child<QPushButton>(window, "saveButton")->click();
    const QByteArray made = contents(window.file());
    // The line break in front shows that the key starts its line and is not merely part of a
    // commented example.
    QVERIFY2(made.contains("\nhistoryWeeks=3\n"), made.constData());
    QCOMPARE(readSettingsFile(window.file(), keys).historyDays, 3);
  }

  void aMissingFileIsMadeFromTheExample() {
    test::EnvGuard env;
    env.set("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toStdString());
    SettingsWindow window(Settings::demoDefaults(), Clock(), pictures());
    // The path is known before anything is saved; the file itself is made only by the save below.
    QCOMPARE(window.file(), dir_.filePath(QStringLiteral("config/corvaly/corvaly.ini")));
    window.show();
    type(child<QLineEdit>(window, "proxyField"), QStringLiteral("socks5h://127.0.0.1:1080"));
    child<QPushButton>(window, "saveButton")->click();
    const QByteArray made = contents(window.file());
    QVERIFY(made.startsWith("; Corvaly settings, with every key at its built-in default."));
    // Beside its commented example.
    QVERIFY(made.contains(";proxy=socks5h://127.0.0.1:1080\nproxy=socks5h://127.0.0.1:1080\n"));
    // A file the window creates gets the same narrow permissions as one it rewrites.
    QCOMPARE(modeOf(window.file()), kOwnerOnly);
    QCOMPARE(settingsOf(window.file()).fetchLimits.proxy, std::string("socks5h://127.0.0.1:1080"));
  }

  void theTestButtonSendsAsTheCommandLineDoesAndShowsTheAnswerWithoutSecrets() {
    FakePushService robot(ChannelType::DingTalk);
    write(path_, "; alerts\n", kOwnerOnly);
    SettingsWindow window(settingsOf(path_), Clock(), pictures());
    window.show();
    child<QPushButton>(window, "addChannelButton")->click();
    type(child<QLineEdit>(window, "channelNameField"), QStringLiteral("robot"));
    // The type is picked in the combo box; the other keys are text and go to the fields named
    // after them.
    for (const auto& [key, value] : robot.keys()) {
      if (key == "type")
        chooseType(window, QString::fromStdString(value));
      else
        type(channelKeyField(window, key), QString::fromStdString(value));
    }
    // The variable shares its name with a namespace. In test::waitUntil the lookup before the
    // colons passes over variables, so both can be used here.
    auto* test = child<QPushButton>(window, "testChannelButton");
    auto* result = child<QLabel>(window, "testResultLabel");
    // Nothing has been saved yet and the file holds only a comment, so the test has to work from
    // what the fields hold.
    test->click();
    // The answer comes later through the event loop, so the label is polled and not read straight
    // after the click.
    QVERIFY(test::waitUntil([&] { return result->text().startsWith(QStringLiteral("测试成功")); }));
    QCOMPARE(robot.requests(), 1);
    QCOMPARE(robot.faults(), std::vector<std::string>{});

    robot.answerWith(FakeAnswer::ServiceError);
    test->click();
    QVERIFY(test::waitUntil([&] { return result->text().startsWith(QStringLiteral("测试失败")); }));
    // Said in Chinese; the service's own words in the tooltip.
    QCOMPARE(result->text(), QStringLiteral("测试失败：服务没有收下这条提醒"));
    // The tooltip keeps the service's error code, which the Chinese sentence leaves out.
    QVERIFY2(result->toolTip().contains(QString::fromStdString(robot.errorCode())), qPrintable(result->toolTip()));
    QCOMPARE(robot.requests(), 2);  // no retry
    auto* list = child<QListWidget>(window, "channelList");
    QCOMPARE(list->currentItem()->text(), QStringLiteral("robot（钉钉） ✗ 测试失败"));
    // A test of an address no longer in the field says nothing of it.
    auto* url = channelKeyField(window, "url");
    const QString address = url->text();
    // Removing the last character is enough: the address is no longer the tested one, so the
    // result, its tooltip and the mark in the list all go.
    QTest::keyClick(url, Qt::Key_End);
    QTest::keyClick(url, Qt::Key_Backspace);
    QCOMPARE(result->text(), QString());
    QCOMPARE(result->toolTip(), QString());
    QCOMPARE(list->currentItem()->text(), QStringLiteral("robot（钉钉）"));
    // Typed back in full, so that the save below stores the working address.
    type(url, address);

    child<QPushButton>(window, "saveButton")->click();
    QVERIFY(contents(path_).contains("[notify.robot]\ntype=dingtalk\n"));
    // Done after a success, a failure and a save, so texts put up by any of those steps are
    // covered if they are still there.
    for (const QString& text : shownTexts(window))
      for (const std::string& secret : robot.secrets())
        QVERIFY2(!text.contains(QString::fromStdString(secret)), qPrintable(text));
  }

  // The checks' and the deliveries' English comes out Chinese; a reason the
  // window does not know yet still does.
  void refusalsAndFailuresAreSaidInChinese() {
    // Pairs of a reason as delivered and the words shown for it. The HTTP number is carried over,
    // while host names, ports and times are dropped.
    const std::vector<std::pair<QString, QString>> failures = {
        {QStringLiteral("HTTP status 500: server broke"), QStringLiteral("服务回答出错（HTTP 500）")},
        {QStringLiteral("Failed to connect to 127.0.0.1 port 9 after 0 ms: Couldn't connect to server"),
         QStringLiteral("连不上服务，请检查地址和网络")},
        {QStringLiteral("Could not resolve host: push.example"), QStringLiteral("连不上服务，请检查地址和网络")},
        {QStringLiteral("Operation timed out after 10001 milliseconds with 0 bytes received"),
         QStringLiteral("服务没有按时回答")},
        {QStringLiteral("errcode 310000: keywords not in content"), QStringLiteral("服务没有收下这条提醒")},
    };
    for (const auto& [reason, said] : failures) QCOMPARE(testFailureText(reason), said);
    QCOMPARE(refusalText("wants an smtp:// or smtps:// address with a host"),
             QStringLiteral("请填 smtp:// 或 smtps:// 开头、带主机的地址"));
    // No sentence is known for this refusal, so the general one is given. The next line shows that
    // a text already in Chinese passes through as it is.
    QCOMPARE(refusalText("wants a host such as 127.0.0.1:8080"), QStringLiteral("这一项的格式不对"));
    QCOMPARE(refusalText("名字与另一个通道相同"), QStringLiteral("名字与另一个通道相同"));
  }

  // A damaged file is named in Chinese, the reader's words in the tooltip,
  // and is not written over.
  void aDamagedFileIsSaidInChineseAndLeftAlone() {
    write(path_, "historyDays=many\n", kOwnerOnly);
    // Put together by hand, with only the path pointing at the damaged file, so that the window
    // meets the fault when it reads the file itself.
    Settings inEffect = Settings::demoDefaults();
    inEffect.file = path_;
    SettingsWindow window(inEffect, Clock(), pictures());
    window.show();
    auto* status = child<QLabel>(window, "statusLabel");
    QCOMPARE(status->text(), QStringLiteral("设置文件有误，请先改正，再在这里修改。"));
    QVERIFY2(status->toolTip().contains(QLatin1String("historyDays")), qPrintable(status->toolTip()));
    // With the button disabled, a save cannot replace what the user still has to mend.
    QVERIFY(!child<QPushButton>(window, "saveButton")->isEnabled());
  }

  // The hint's light callout keeps dark text on a dark desktop theme.
  void theHintIsReadableOnADarkTheme() {
    // The palette belongs to the whole application, so it is kept in order to be put back for the
    // tests that follow.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    for (const auto role : {QPalette::Window, QPalette::Base}) dark.setColor(role, QColor(0x20, 0x20, 0x20));
    for (const auto role : {QPalette::WindowText, QPalette::Text}) dark.setColor(role, QColor(0xE0, 0xE0, 0xE0));
    QApplication::setPalette(dark);
    write(path_, "", kOwnerOnly);
    SettingsWindow window(settingsOf(path_), Clock(), pictures());
    window.show();
    // Start and end are the same time, which is refused and so brings up the hint.
    type(child<QLineEdit>(window, "quietHoursField"), QStringLiteral("23:00-23:00"));
    child<QPushButton>(window, "saveButton")->click();
    // Read before the old palette returns, since the label's colours could change with it.
    const QColor text = child<TextLabel>(window, "fieldHintText")->palette().color(QPalette::WindowText);
    // Restored ahead of the check, because a failing QVERIFY2 returns at once and would leave the
    // dark theme to later tests.
    QApplication::setPalette(before);
    // Lightness runs from 0 to 255. The theme's own text colour has 224, so a label that simply
    // took it over would fail.
    QVERIFY2(text.lightness() < 100, qPrintable(text.name()));
  }

  // 关闭, Esc and the title bar ask before changes are lost; 取消 keeps
  // the window and its changes, 保存 saves them, 放弃 leaves the file alone.
  void closingWithChangesNotSavedAsksFirst() {
    write(path_, "; mine\n", kOwnerOnly);
    // Has to be called before the step that closes the window: the question blocks in its own
    // event loop, and the timer set here fires inside that loop to press the button. The flag is
    // written through a pointer, so it must outlive the timer.
    const auto answer = [](const QString& button, bool* asked) {
      QTimer::singleShot(0, [=] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        *asked = question && question->objectName() == QLatin1String("unsavedQuestion");
        if (!question) return;
        for (QAbstractButton* b : question->buttons())
          if (b->text() == button) b->click();
      });
    };
    {
      SettingsWindow window(settingsOf(path_), Clock(), pictures());
      window.show();
      bool asked = false;
      child<QPushButton>(window, "closeButton")->click();  // nothing changed: no question
      QVERIFY(!window.isVisible());
      window.show();
      child<QPushButton>(window, "addChannelButton")->click();
      typeCommitted(child<QLineEdit>(window, "channelNameField"), QStringLiteral("手机"));
      type(channelKeyField(window, "url"), QStringLiteral("http://127.0.0.1:3/phone"));
      answer(QStringLiteral("取消"), &asked);
      // Escape takes the same way as closing: 取消 leaves the window open with the typed name still
      // in its field.
      QTest::keyClick(&window, Qt::Key_Escape);
      QVERIFY(asked);
      QVERIFY(window.isVisible());
      QCOMPARE(child<QLineEdit>(window, "channelNameField")->text(), QStringLiteral("手机"));
      answer(QStringLiteral("保存"), &asked);
      window.close();
      QVERIFY(asked);
      QVERIFY(!window.isVisible());
      // One answer both stored the new channel and let the window close.
      QVERIFY(contents(path_).contains("[notify.手机]\ntype=ntfy\nurl=http://127.0.0.1:3/phone\n"));
    }
    {
      // The file as the first block left it, for the comparison after 放弃.
      const QByteArray saved = contents(path_);
      SettingsWindow window(settingsOf(path_), Clock(), pictures());
      window.show();
      bool asked = false;
      type(child<QLineEdit>(window, "historyDaysField"), QStringLiteral("9"));
      answer(QStringLiteral("放弃"), &asked);
      child<QPushButton>(window, "closeButton")->click();
      QVERIFY(asked);
      QVERIFY(!window.isVisible());
      QCOMPARE(contents(path_), saved);
    }
  }

  // At 1.5 times on a 1280 by 800 screen the window has some 850 by 500
  // points: every field and both buttons can be reached in that.
  void everyFieldIsReachableInASmallWindow() {
    write(path_, "", kOwnerOnly);
    SettingsWindow window(settingsOf(path_), Clock(), pictures());
    window.show();
    window.resize(840, 480);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A layout with a larger minimum size would have refused the resize, and the checks below
    // would then run in a roomier window than intended.
    QCOMPARE(window.size(), QSize(840, 480));
    // Brings the widget into view as a user would, by choosing its tab and scrolling to it, then
    // asks whether it lies wholly inside the window. Widgets outside the scrolled pages, such as
    // those in no tab, skip the loop and must be in view already.
    const auto reachable = [&](QWidget* w) {
      auto* pages = child<QTabWidget>(window, "settingsPages");
      for (int i = 0; i < pages->count(); ++i)
        if (auto* area = qobject_cast<QScrollArea*>(pages->widget(i)); area && area->isAncestorOf(w)) {
          pages->setCurrentIndex(i);
          // Lets the page just chosen be laid out before scrolling, as ensureWidgetVisible works
          // from the widget's current position.
          QApplication::processEvents();
          area->ensureWidgetVisible(w);
        }
      QApplication::processEvents();
      // isVisible stays true for a widget that is scrolled out of sight, so the rectangle is
      // checked as well.
      return w->isVisible() && window.rect().contains(QRect(w->mapTo(&window, QPoint(0, 0)), w->size()));
    };
    for (QLineEdit* field : window.findChildren<QLineEdit*>())
      if (field->objectName().endsWith(QLatin1String("Field")) && !field->objectName().startsWith(QLatin1String("channel")))
        QVERIFY2(reachable(field), qPrintable(field->objectName()));
    child<QPushButton>(window, "addChannelButton")->click();
    chooseType(window, QStringLiteral("email"));  // the type of the most keys
    for (const char* key : {"server", "user", "password", "from", "to", "tls"})
      QVERIFY2(reachable(channelKeyField(window, key)), key);
    QVERIFY(reachable(child<QPushButton>(window, "testChannelButton")));
    QVERIFY(reachable(child<QPushButton>(window, "saveButton")));
    QVERIFY(reachable(child<QPushButton>(window, "closeButton")));
  }

  // The channel types are named in Chinese, the file holds their ids; with
  // no channel the page says how to begin.
  void channelTypesAreShownInChineseAndAnEmptyListSaysWhatToDo() {
    write(path_, "", kOwnerOnly);
    SettingsWindow window(settingsOf(path_), Clock(), pictures());
    window.show();
    auto* empty = child<QLabel>(window, "noChannelsLabel");
    // isHidden tells whether the label itself was hidden, so it works even if its page is not the
    // tab in front.
    QVERIFY(!empty->isHidden() && empty->text().contains(QStringLiteral("点“添加”")));
    QVERIFY(child<QWidget>(window, "channelEditor")->isHidden());
    child<QPushButton>(window, "addChannelButton")->click();
    // The label and the editor change places: the advice goes once there is a channel to edit.
    QVERIFY(empty->isHidden());
    chooseType(window, QStringLiteral("wecom"));
    QCOMPARE(child<QComboBox>(window, "channelTypeBox")->currentText(), QStringLiteral("企业微信"));
    QCOMPARE(child<QListWidget>(window, "channelList")->currentItem()->text(), QStringLiteral("通道（企业微信）"));
    type(channelKeyField(window, "url"), QStringLiteral("http://127.0.0.1:3/robot"));
    child<QPushButton>(window, "saveButton")->click();
    QVERIFY(contents(path_).contains("[notify.通道]\ntype=wecom\n"));
    // The ids stay in the tooltips, for the file.
    QStringList texts;
    // Gathers labels, accessible names and the choices in the combo boxes, but not tooltips, where
    // the ids are allowed.
    for (const QWidget* w : window.findChildren<QWidget*>()) {
      texts << w->accessibleName();
      if (const auto* label = qobject_cast<const QLabel*>(w)) texts << label->text();
      if (const auto* box = qobject_cast<const QComboBox*>(w))
        for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    }
    for (const QString& text : texts)
      QVERIFY2(!text.contains(QLatin1String("wecom")) && !text.contains(QLatin1String("url")) &&
                   !text.contains(QLatin1String("email")) && !text.contains(QLatin1String("channel")),
               qPrintable(text));
  }

  void theMainWindowOpensItAndRunsWithWhatItSaved() {
    // The alerts below go out over the network, so curl is set up before the main window is made.
    test::setUpCurl();
    FakePushService bark(ChannelType::Bark);
    write(path_, "updateHost=127.0.0.1:1\n", kOwnerOnly);
    MainWindow form(settingsOf(path_), Clock());
    form.show();
    // From the tray menu, also the window's 菜单: a channel is added and saved.
    QTimer::singleShot(0, [&] {
      // Runs inside the modal loop of the settings window: trigger() below returns only after that
      // window is closed, so the timer has to be set first.
      auto* window = qobject_cast<SettingsWindow*>(QApplication::activeModalWidget());
      QVERIFY(window);
      child<QPushButton>(*window, "addChannelButton")->click();
      chooseType(*window, QStringLiteral("bark"));
      for (const auto& [key, value] : bark.keys())
        if (key != "type")
          type(channelKeyField(*window, key), QString::fromStdString(value));
      type(child<QLineEdit>(*window, "alertCommandField"), QStringLiteral("/bin/true"));
      // Saved before closing; with changes still open, close() would ask a question that nobody
      // here answers.
      child<QPushButton>(*window, "saveButton")->click();
      window->close();
    });
    child<QAction>(form, "settingsAction")->trigger();
    // Read right after the window closed, without a restart: the main window already runs with the
    // new command and channel.
    QCOMPARE(form.settings().alertCommand, std::string("/bin/true"));
    QCOMPARE(form.settings().channelSections.size(), size_t(1));

    // An alert now reaches the new channel, and the footer says so; it runs
    // the saved command too.
    if (test::kProgramsCannotStart) QSKIP(test::kProgramsCannotStartWhy);
    form.alertRunner().alert(QStringLiteral("watch"), {});
    auto* footer = child<TextLabel>(form, "channelStateLabel");
    // The label shows only once there is a delivery to tell of, so its visibility marks the end of
    // the first attempt.
    QVERIFY(test::waitUntil([&] { return footer->isVisible(); }));
    QVERIFY2(footer->toolTip().contains(QStringLiteral("通道 已送达")), qPrintable(footer->toolTip()));
    // Exactly one request: the alert was delivered at the first try and not sent twice.
    QCOMPARE(bark.requests(), 1);
    // A refusal shows the service's answer and the next try, never the key.
    bark.answerWith(FakeAnswer::ServiceError);
    form.alertRunner().alert(QStringLiteral("watch"), {});
    // Waits for the text, because the label is visible already from the first alert.
    QVERIFY(test::waitUntil([&] { return footer->toolTip().contains(QStringLiteral("发送失败")); }));
    QVERIFY2(footer->toolTip().contains(QString::fromStdString(bark.errorCode())) &&
                 footer->toolTip().contains(QStringLiteral("10 秒后重试")),
             qPrintable(footer->toolTip()));
    // Both texts are searched, since the answer of the service and the channel's keys come
    // together in reporting a failure.
    for (const std::string& secret : bark.secrets())
      QVERIFY(!footer->toolTip().contains(QString::fromStdString(secret)) &&
              !footer->text().contains(QString::fromStdString(secret)));

    // From About.
    bool opened = false;
    // Two loops are nested here. This timer fires in the one of the About window; the second, set
    // before the button is pressed, fires in the one of the settings window that the press opens.
    QTimer::singleShot(0, [&] {
      auto* about = qobject_cast<AboutWindow*>(QApplication::activeModalWidget());
      QVERIFY(about);
      QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<SettingsWindow*>(QApplication::activeModalWidget());
        // Noted before the window is closed; the variable is captured by reference and outlives
        // both timers, as showAbout() returns only after they have run.
        opened = window != nullptr;
        if (window) window->close();
      });
      child<QPushButton>(*about, "settingsButton")->click();
    });
    form.showAbout();
    QVERIFY(opened);
  }
};

CORVALY_TEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
