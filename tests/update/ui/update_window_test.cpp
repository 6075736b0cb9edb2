// SPDX-License-Identifier: GPL-3.0-or-later
// The update window driven through its components against a local release
// server: the states of the download, the messages it gets, retry, a
// checksum that does not match, a write failure after 100 %, no announced
// length, closing, where the release is saved, its folder opened, and the
// release remembered.

#include "update/ui/update_window.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "app/main_window.h"
#include "app/open_update.h"
#include "core/gbk.h"
#include "support/curl_setup.h"
#include "support/env_guard.h"
#include "support/find_child.h"
#include "support/layout_checks.h"
#include "support/local_server.h"
#include "support/test_main.h"
#include "update/fetched_release.h"
#include "update/release_download_worker.h"
#include "widgets/close_button.h"
#include "widgets/picture_button.h"
#include "widgets/progress_bar.h"
#include "widgets/rounded_panel.h"
#include "widgets/text_label.h"

using namespace corvaly;
using corvaly::test::child;

namespace {

// Milliseconds, the upper bound for a wait on a download; a wait ends as soon as its value
// matches. It stays below the 30 seconds of Gate::pass(), so a check normally gives up before a
// closed gate lets the server go on by itself.
constexpr int kWait = 20000;

// The status texts are compared whole. kSaved ends at its colon because the path stands on a label
// of its own, savedFileLabel.
const QString kOffered = QStringLiteral("状态：发现新版本，是否更新.....");
const QString kSaved = QStringLiteral("状态：下载完成，文件保存在：");
const QString kFailed = QStringLiteral("状态：服务器连接失败，请稍候再试！");
const QString kMismatch = QStringLiteral("状态：下载的文件与校验值不符，已删除！");

// Holds a server's answer back until the test lets it go on. The bound only
// keeps a failed test from hanging the server's shutdown.
class Gate {
 public:
  // The flag is set under the mutex, so a waiter cannot check it, miss the notification and then
  // sleep. A gate may be opened before anyone waits: pass() then returns at once.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  // Called on the server's thread while the test's thread calls open(). The result of the wait is
  // ignored, so after 30 seconds the answer goes on even if the gate is still closed.
  void pass() {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  // Not set back once true: a gate serves for one hold, and a test makes new ones.
  bool open_ = false;
};

// The progress percentages a window receives, in order.
class ProgressLog : public QObject {
 public:
  // Has to be made before the click that starts the download, or the first percentages could be
  // missed.
  explicit ProgressLog(QObject* window) { window->installEventFilter(this); }
  QList<long> percents;

 protected:
  // Runs ahead of the window's own handling of the same event. The type is checked before the
  // cast, since other events of the window pass through here too.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == ReleaseDownloadEvent::kProgress)
      percents.append(static_cast<ReleaseDownloadEvent*>(event)->value);
    // False lets the event go on to the window; true would swallow it and the states under test
    // would not change.
    return false;
  }
};

// sendEvent delivers before it returns, so a test can check the window on the next line without
// waiting. It does not take ownership, which is why the event can live on the stack.
void send(QObject* window, QEvent::Type type, long value, const QString& savedFile = {}) {
  ReleaseDownloadEvent event(type, value, savedFile);
  QCoreApplication::sendEvent(window, &event);
}

// A file that cannot be opened gives "<missing>" and not an empty array, so a failed comparison
// tells it from an empty file.
QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

// Qt Test runs the private slots on one object, with init() before and cleanup() after each test
// function. The folders and the owner therefore last for the whole run and init() has to empty the
// folders, while the server is made anew for each test so that no route carries over.
class UpdateWindowTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { test::setUpCurl(); }

 private:
  QTemporaryDir folder_;  // the running program's folder
  QTemporaryDir downloads_;
  QTemporaryDir state_;
  QWidget owner_;  // stands for the main window
  std::unique_ptr<test::LocalServer> server_;
  // Atomic because the request handler counts on the server's thread.
  std::atomic<int> requests_{0};
  // Both a record and a switch: the folders the window asked to open, and, if a test puts an empty
  // address first, the sign for openFolder to refuse.
  QList<QUrl> openedFolders_;

  QString stateFile() const { return state_.filePath(QStringLiteral("corvaly/fetched-release.json")); }

  // Builds the offer and shows its window. Without a programFolder the program counts as lying in
  // folder_, which is where savedFile() looks. The caller's unique_ptr owns the window although
  // owner_ is its parent; deleting it first takes it off the parent's list of children.
  std::unique_ptr<UpdateWindow> shownWindow(const std::string& url, const std::string& sha256 = {},
                                            const QString& programFolder = {}) {
    UpdateOffer offer;
    // The middle number is the version date that fetchedVersionDate() must give back once the
    // release is saved. Most tests leave the checksum empty, and their release is still saved.
    offer.release = {url, 201102011200, sha256};
    offer.programPath =
        (programFolder.isEmpty() ? folder_.path() : programFolder) + QStringLiteral("/corvaly");
    offer.downloadsFolder = downloads_.path();
    offer.stateFile = stateFile();
    // Refuses once the test has put an empty address first.
    offer.openFolder = [this](const QUrl& folder) {
      // Worked out before the append, so the answer depends on what the test put in and not on the
      // folder now being asked for. The isEmpty() test guards first(), which must not be called on
      // an empty list.
      const bool refused = !openedFolders_.isEmpty() && openedFolders_.first().isEmpty();
      openedFolders_.append(folder);
      return !refused;
    };
    auto window = std::make_unique<UpdateWindow>(std::move(offer), &owner_);
    window->show();
    // An unexposed window gives a warning and not a failure; the checks that follow decide.
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("update window not exposed");
    return window;
  }

  // The last part of the served address, in the default program folder. It does not apply to a
  // window given another programFolder.
  QString savedFile() const { return folder_.filePath(QStringLiteral("release.bin")); }

  // Uses isHidden() and not isVisible(), because theOfferOpensItBesideTheProgram() calls it after
  // closing the window, when no child is visible any more. As in the other helpers, a failed check
  // returns from the helper only: the test is marked failed but runs on.
  static void verifyOffered(UpdateWindow& w) {
    QCOMPARE(child<TextLabel>(w, "statusLabel")->text(), kOffered);
    QVERIFY(!child<PictureButton>(w, "updateButton")->isHidden());
    QVERIFY(child<PictureButton>(w, "updateButton")->isEnabled());
    QVERIFY(child<PictureButton>(w, "openFolderButton")->isHidden());
    QCOMPARE(child<PictureButton>(w, "dismissButton")->text(), QStringLiteral("取  消"));
  }
  // The window must still be on screen, since isVisible() is false for the children of a closed
  // one.
  static void verifySaved(UpdateWindow& w, const QString& file) {
    QCOMPARE(child<TextLabel>(w, "statusLabel")->text(), kSaved);
    QCOMPARE(w.savedFile(), file);
    QVERIFY(child<TextLabel>(w, "savedFileLabel")->isVisible());
    // The tooltip is compared and not the label's text, which may be shortened to fit.
    QCOMPARE(child<TextLabel>(w, "savedFileLabel")->toolTip(), file);
    QVERIFY(child<ProgressBar>(w, "progressBar")->isHidden());
    QVERIFY(child<PictureButton>(w, "updateButton")->isHidden());
    QVERIFY(child<PictureButton>(w, "openFolderButton")->isVisible());
    QCOMPARE(child<PictureButton>(w, "openFolderButton")->text(), QStringLiteral("打开文件夹"));
    // caption() is compared in GBK, while text() gives the same kind of label as a QString; the
    // helpers check both forms.
    QCOMPARE(child<PictureButton>(w, "dismissButton")->caption(), utf8ToGbk("关  闭"));
  }
  // Every component a user needs is shown whole, clear of the others, its
  // text uncut: in each state, as the texts change.
  static void verifyReadable(UpdateWindow& w) {
    // The title goes in by the rectangle of its text, so an empty stretch of its label beneath the
    // close button does not count as an overlap.
    std::vector<test::Placed> placed = {
        {"title", test::textRectInWindow(*child<TextLabel>(w, "titleLabel"))},
        {"close button", test::rectInWindow(*child<CloseButton>(w, "closeButton"))},
        {"picture", test::rectInWindow(*child<ImageBox>(w, "arrowImage"))},
        {"status", test::rectInWindow(*child<TextLabel>(w, "statusLabel"))},
        {"dismiss button", test::rectInWindow(*child<PictureButton>(w, "dismissButton"))},
    };
    std::vector<QWidget*> whole = {child<CloseButton>(w, "closeButton"), child<ImageBox>(w, "arrowImage"),
                                   child<PictureButton>(w, "dismissButton")};
    // The element type is written out because the pointers are of different classes, and a plain
    // braced list of them would have no common type to deduce.
    for (QWidget* shown : std::initializer_list<QWidget*>{
             child<ProgressBar>(w, "progressBar"), child<TextLabel>(w, "savedFileLabel"),
             child<PictureButton>(w, "updateButton"), child<PictureButton>(w, "openFolderButton")}) {
      // Hidden parts are left out of the overlap check: the progress bar and the saved file's
      // label, for one, are not shown together in the saved state, so they may share a place.
      if (!shown->isVisible()) continue;
      placed.push_back({shown->objectName().toUtf8().constData(), test::rectInWindow(*shown)});
      whole.push_back(shown);
    }
    QCOMPARE(test::firstOverlap(placed), QString());
    for (QWidget* part : whole) QVERIFY2(test::shownWhole(*part), qPrintable(part->objectName()));
    for (PictureButton* button :
         {child<PictureButton>(w, "updateButton"), child<PictureButton>(w, "openFolderButton"),
          child<PictureButton>(w, "dismissButton")})
      if (button->isVisible()) QVERIFY2(test::textWhole(*button), qPrintable(button->objectName()));
    // A label's box is see-through: what shows of it is its text.
    for (TextLabel* label : {child<TextLabel>(w, "titleLabel"), child<TextLabel>(w, "statusLabel"),
                             child<TextLabel>(w, "savedFileLabel")}) {
      if (!label->isVisible()) continue;
      // Measured by the text's rectangle, so a label whose empty box reaches further than what is
      // visible does not fail.
      QVERIFY2(test::shownWhole(*label, test::textRectInWindow(*label)), qPrintable(label->objectName()));
      QVERIFY2(test::textWhole(*label), qPrintable(label->text()));
    }
  }
  // After a failure the window is back where a download can be started: the same buttons as in the
  // offered state, with the status telling what went wrong. updateButton has to be enabled again,
  // since the click had disabled it.
  static void verifyRetryOffered(UpdateWindow& w, const QString& status) {
    QCOMPARE(child<TextLabel>(w, "statusLabel")->text(), status);
    QVERIFY(!child<PictureButton>(w, "updateButton")->isHidden());
    QVERIFY(child<PictureButton>(w, "updateButton")->isEnabled());
    QVERIFY(child<PictureButton>(w, "openFolderButton")->isHidden());
    QCOMPARE(child<PictureButton>(w, "dismissButton")->caption(), utf8ToGbk("取  消"));
    QVERIFY(child<PictureButton>(w, "dismissButton")->isEnabled());
  }

  // A release of 1,000 bytes sent as 500, 491 and 9, each after its gate.
  void serveGatedRelease(Gate& afterHalf, Gate& afterMost) {
    // The handler holds the gates by reference, so they have to outlive the answer being sent.
    server_->server().Get("/release.bin", [&](const httplib::Request&, httplib::Response& res) {
      // Giving the length here announces it to the client, which is what makes percentages
      // possible. The provider is called again with the next offset until 1,000 bytes are sent.
      res.set_content_provider(1000, "application/octet-stream",
                               [&](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The offset is the number of bytes already sent, so each gate
                                 // holds back the piece that follows it: with afterHalf closed the
                                 // client has 500 of 1,000, which is 50 %.
                                 if (offset == 500) afterHalf.pass();
                                 // At this point 991 of 1,000 bytes are out. The window is
                                 // expected to show that 99.1 % as 100 %, which gives a test time
                                 // to look at full progress while 9 bytes are still to come.
                                 if (offset == 991) afterMost.pass();
                                 const size_t piece = offset == 0 ? 500 : offset == 500 ? 491 : 9;
                                 // The result of the write is passed on: false, as when the client
                                 // has gone, ends the answer.
                                 return sink.write(std::string(piece, 'r').data(), piece);
                               });
    });
    server_->start();
  }

 private slots:
  void init() {
    server_ = std::make_unique<test::LocalServer>();
    requests_ = 0;
    openedFolders_.clear();
    // Hidden entries are included, so that a partial file left by one test cannot be taken for a
    // result of the next. The folders themselves stay, since their paths are used throughout the
    // run.
    for (const QDir& dir : {QDir(folder_.path()), QDir(downloads_.path()), QDir(state_.path())})
      for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QFileInfo(dir.filePath(entry)).isDir() ? QDir(dir.filePath(entry)).removeRecursively()
                                               : QFile::remove(dir.filePath(entry));
    // Shown for the tests that compare the window's place with its owner's, or check that the
    // owner stays open after the window closes.
    owner_.show();
  }
  // Runs after the test function has returned, so its windows are destroyed before the server
  // goes.
  void cleanup() { server_.reset(); }

  void layoutAndTheOfferedState() {
    // The address is not contacted, as updateButton is not clicked; the same holds for the other
    // tests that use port 1.
    auto w = shownWindow("http://127.0.0.1:1/release.bin");
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    // Centres are compared, so the test does not depend on the size of either window.
    QCOMPARE(w->geometry().center(), owner_.geometry().center());
    QCOMPARE(child<TextLabel>(*w, "titleLabel")->text(), QStringLiteral("更新程序"));
    QCOMPARE(child<ProgressBar>(*w, "progressBar")->minimum(), 0);
    QCOMPARE(child<ProgressBar>(*w, "progressBar")->maximum(), 100);
    QCOMPARE(child<ProgressBar>(*w, "progressBar")->value(), 0);
    QCOMPARE(child<PictureButton>(*w, "updateButton")->text(), QStringLiteral("更  新"));
    verifyOffered(*w);
    verifyReadable(*w);
    // The close button sits at the top right, beside the title.
    const QRect close = test::rectInWindow(*child<CloseButton>(*w, "closeButton"));
    QVERIFY(close.left() > test::textRectInWindow(*child<TextLabel>(*w, "titleLabel")).right());
    QVERIFY(close.bottom() < test::rectInWindow(*child<TextLabel>(*w, "statusLabel")).top());
    QVERIFY(close.center().x() > test::rectInWindow(*child<RoundedPanel>(*w, "panel")).center().x());
  }

  void messagesMoveTheStates() {
    auto w = shownWindow("http://127.0.0.1:1/release.bin");
    send(w.get(), ReleaseDownloadEvent::kProgress, 7);
    QCOMPARE(child<ProgressBar>(*w, "progressBar")->value(), 7);
    QCOMPARE(child<TextLabel>(*w, "statusLabel")->text(), QStringLiteral("状态：正在更新中...... 7%"));
    QCOMPARE(child<PictureButton>(*w, "dismissButton")->text(), QStringLiteral("取  消"));
    verifyReadable(*w);
    send(w.get(), ReleaseDownloadEvent::kFailed, 0);  // no such failure: nothing changes
    QCOMPARE(child<TextLabel>(*w, "statusLabel")->text(), QStringLiteral("状态：正在更新中...... 7%"));
    // 100 % is not yet a file under its name.
    send(w.get(), ReleaseDownloadEvent::kProgress, 100);
    QCOMPARE(child<TextLabel>(*w, "statusLabel")->text(), QStringLiteral("状态：正在更新中...... 100%"));
    QCOMPARE(child<PictureButton>(*w, "dismissButton")->text(), QStringLiteral("取  消"));
    QVERIFY(child<PictureButton>(*w, "openFolderButton")->isHidden());
    // A path longer than the window shows whole in its tooltip, cut in the middle on the label.
    const QString deep = folder_.path() + QStringLiteral("/很长的文件夹名/") + QString(80, QLatin1Char('d')) +
                         QStringLiteral("/release.bin");
    // This path does not exist on the disk: the window shows the path that the message carries.
    send(w.get(), ReleaseDownloadEvent::kSaved, 0, deep);
    verifySaved(*w, deep);
    QVERIFY(child<TextLabel>(*w, "savedFileLabel")->text().endsWith(QStringLiteral("release.bin")));
    // With the check above it shows that both ends survive the shortening: the file name and the
    // first four characters of the path.
    QVERIFY(child<TextLabel>(*w, "savedFileLabel")->text().startsWith(folder_.path().left(4)));
    verifyReadable(*w);
  }

  void failuresOfferARetry_data() {
    // The column's type has to be the one QFETCH names, so it is long here and in the test
    // function.
    QTest::addColumn<long>("reason");
    QTest::addColumn<QString>("status");
    QTest::newRow("not saved") << ReleaseDownloadEvent::kNotSaved << kFailed;
    QTest::newRow("checksum") << ReleaseDownloadEvent::kChecksumMismatch << kMismatch;
  }
  void failuresOfferARetry() {
    QFETCH(long, reason);
    QFETCH(QString, status);
    auto w = shownWindow("http://127.0.0.1:1/release.bin");
    // Full progress comes first, so that a failure is shown to undo even a bar at 100 %.
    send(w.get(), ReleaseDownloadEvent::kProgress, 100);
    send(w.get(), ReleaseDownloadEvent::kFailed, reason);
    verifyRetryOffered(*w, status);
    verifyReadable(*w);
  }

  void progressFiftyHundredThenTheFileItsFolderAndClose() {
    Gate afterHalf, afterMost;
    serveGatedRelease(afterHalf, afterMost);
    auto w = shownWindow(server_->url("/release.bin"));
    // Declared after the window and therefore destroyed before it; Qt drops the filter along with
    // its object.
    ProgressLog log(w.get());
    child<PictureButton>(*w, "updateButton")->click();
    // Disabled by the click itself, not by the first message, so a second click cannot start
    // another download in between.
    QVERIFY(!child<PictureButton>(*w, "updateButton")->isEnabled());
    QCOMPARE(child<TextLabel>(*w, "statusLabel")->text(), kOffered);  // unchanged until the first message

    // A stable state to wait for: the server sends nothing beyond 500 bytes until afterHalf opens.
    QTRY_COMPARE_WITH_TIMEOUT(child<ProgressBar>(*w, "progressBar")->value(), 50, kWait);
    QCOMPARE(child<TextLabel>(*w, "statusLabel")->text(), QStringLiteral("状态：正在更新中...... 50%"));
    afterHalf.open();
    // The log gets the percentage just before the window does, but within one delivery on this
    // thread, so the label is up to date whenever the size is seen to be 2.
    QTRY_COMPARE_WITH_TIMEOUT(log.percents.size(), 2, kWait);
    QCOMPARE(child<TextLabel>(*w, "statusLabel")->text(), QStringLiteral("状态：正在更新中...... 100%"));
    // The last 9 bytes are still held back: full progress must neither put the file under its name
    // nor record its version. A version date of 0 means that none is recorded.
    QVERIFY(!QFile::exists(savedFile()));
    QCOMPARE(fetchedVersionDate(stateFile()), 0);

    afterMost.open();
    QTRY_COMPARE_WITH_TIMEOUT(child<TextLabel>(*w, "statusLabel")->text(), kSaved, kWait);
    verifySaved(*w, savedFile());
    verifyReadable(*w);
    // 50 for 500 bytes, 100 for 991, and 100 once more for the full 1,000.
    QCOMPARE(log.percents, (QList<long>{50, 100, 100}));
    QCOMPARE(contentOf(savedFile()), QByteArray(1000, 'r'));
    QCOMPARE(fetchedVersionDate(stateFile()), 201102011200);

    child<PictureButton>(*w, "openFolderButton")->click();
    // The address is that of the folder, not of the file in it.
    QCOMPARE(openedFolders_, QList<QUrl>{QUrl::fromLocalFile(folder_.path())});
    // Nothing was installed: 关  闭 closes the window, the program goes on.
    child<PictureButton>(*w, "dismissButton")->click();
    QVERIFY(!w->isVisible());
    QVERIFY(owner_.isVisible());
  }

  void aFolderThatCannotBeOpenedIsSaid() {
    auto w = shownWindow("http://127.0.0.1:1/release.bin");
    send(w.get(), ReleaseDownloadEvent::kSaved, 0, savedFile());
    openedFolders_.append(QUrl());  // the stand-in file manager now refuses
    child<PictureButton>(*w, "openFolderButton")->click();
    // The status changes but the path stays on view, so the user can still find the file by hand.
    QCOMPARE(child<TextLabel>(*w, "statusLabel")->text(),
             QStringLiteral("状态：无法打开文件夹，文件保存在："));
    QVERIFY(child<TextLabel>(*w, "savedFileLabel")->isVisible());
    verifyReadable(*w);
  }

  void failureThenRetry() {
    server_->server().Get("/release.bin", [this](const httplib::Request&, httplib::Response& res) {
      // The first request is refused and later ones get the release, so the retry succeeds without
      // a change to the server.
      if (requests_++ == 0) {
        res.status = 500;
        res.set_content("<html>busy</html>", "text/html");
        return;
      }
      res.set_content(std::string(4000, 'n'), "application/octet-stream");
    });
    server_->start();
    auto w = shownWindow(server_->url("/release.bin"));
    child<PictureButton>(*w, "updateButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(child<TextLabel>(*w, "statusLabel")->text(), kFailed, kWait);
    verifyRetryOffered(*w, kFailed);
    // The refusal came with a body of its own, and that HTML must not end up under the release's
    // name.
    QVERIFY(!QFile::exists(savedFile()));
    QCOMPARE(fetchedVersionDate(stateFile()), 0);

    // The same window is used again, which shows that the failure left nothing behind that would
    // stop a second download.
    child<PictureButton>(*w, "updateButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(child<TextLabel>(*w, "statusLabel")->text(), kSaved, kWait);
    verifySaved(*w, savedFile());
    QCOMPARE(contentOf(savedFile()), QByteArray(4000, 'n'));
  }

  void aBodyThatDoesNotMatchItsChecksumIsRemoved() {
    const QByteArray body(3000, 'm');
    server_->server().Get("/release.bin", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(body.toStdString(), "application/octet-stream");
    });
    server_->start();
    // A well-formed SHA-256, but of 3,001 bytes instead of 3,000, so the refusal comes from the
    // comparison and not from a malformed value.
    const std::string other =
        QCryptographicHash::hash(body + "x", QCryptographicHash::Sha256).toHex().toStdString();
    auto w = shownWindow(server_->url("/release.bin"), other);
    child<PictureButton>(*w, "updateButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(child<TextLabel>(*w, "statusLabel")->text(), kMismatch, kWait);
    verifyRetryOffered(*w, kMismatch);
    // Hidden files are listed too, so a leftover partial file would also fail this. The program
    // itself is not in the folder, as init() emptied it.
    QCOMPARE(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(fetchedVersionDate(stateFile()), 0);

    // The same body with its own checksum is accepted, so the difference in the value alone caused
    // the failure above.
    const std::string right =
        QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().toStdString();
    auto matching = shownWindow(server_->url("/release.bin"), right);
    child<PictureButton>(*matching, "updateButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(child<TextLabel>(*matching, "statusLabel")->text(), kSaved, kWait);
    QCOMPARE(contentOf(savedFile()), body);
  }

  void unreachableServerFails() {
    std::string gone;
    {
      // Started to get an address with a real port, then destroyed at the end of the block, so
      // that nothing of this test listens there any more.
      test::LocalServer closed;
      closed.start();
      gone = closed.url("/release.bin");
    }
    auto w = shownWindow(gone);
    child<PictureButton>(*w, "updateButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(child<TextLabel>(*w, "statusLabel")->text(), kFailed, kWait);
    verifyRetryOffered(*w, kFailed);
  }

  void writeFailureAfterHundredPercent() {
    Gate afterHalf, afterMost;
    // Opened ahead: this test needs to stop the server at 991 bytes and not at 500.
    afterHalf.open();
    serveGatedRelease(afterHalf, afterMost);
    // A folder of its own inside folder_, so the test can delete it and leave folder_ in place for
    // the tests that follow.
    const QString programFolder = folder_.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(programFolder));
    auto w = shownWindow(server_->url("/release.bin"), {}, programFolder);
    QCOMPARE(w->releaseFolder(), programFolder);
    child<PictureButton>(*w, "updateButton")->click();
    // Shows that the download is under way and still unfinished, as afterMost is closed, before
    // the folder is taken away.
    QTRY_COMPARE_WITH_TIMEOUT(child<ProgressBar>(*w, "progressBar")->value(), 100, kWait);
    // The folder is gone before the file could be named.
    QVERIFY(QDir(programFolder).removeRecursively());
    afterMost.open();
    // The release cannot be put in its folder any more. That has to end as a failure, and not as a
    // file saved in the downloads folder instead.
    QTRY_COMPARE_WITH_TIMEOUT(child<TextLabel>(*w, "statusLabel")->text(), kFailed, kWait);
    verifyRetryOffered(*w, kFailed);
    QVERIFY(w->savedFile().isEmpty());
    QCOMPARE(fetchedVersionDate(stateFile()), 0);
  }

  void noLengthNoProgressButTheFile() {
    server_->server().Get("/release.bin", [](const httplib::Request&, httplib::Response& res) {
      // A chunked answer carries no length, so the client has no total from which to work out a
      // percentage.
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t offset, httplib::DataSink& sink) {
                                         // Offsets 0, 1,000 and 2,000 each write a piece; the call
                                         // at 3,000 ends the answer, which makes 3,000 bytes.
                                         if (offset < 3000)
                                           sink.write(std::string(1000, 'c').data(), 1000);
                                         else
                                           sink.done();
                                         return true;
                                       });
    });
    server_->start();
    auto w = shownWindow(server_->url("/release.bin"));
    ProgressLog log(w.get());
    child<PictureButton>(*w, "updateButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(child<TextLabel>(*w, "statusLabel")->text(), kSaved, kWait);
    verifySaved(*w, savedFile());
    QCOMPARE(contentOf(savedFile()), QByteArray(3000, 'c'));
    // The window has to go from the offered state straight to the saved one, without a progress
    // message between them.
    QVERIFY(log.percents.isEmpty());
  }

  void cancelWhileDownloadingStillSavesAndRemembersTheFile() {
    Gate afterHalf, afterMost;
    afterMost.open();
    serveGatedRelease(afterHalf, afterMost);
    // Becomes null when the window is destroyed, so the last check can prove that the file arrived
    // without it.
    QPointer<UpdateWindow> watched;
    {
      auto w = shownWindow(server_->url("/release.bin"));
      watched = w.get();
      child<PictureButton>(*w, "updateButton")->click();
      // Cancelling at 50 %, with the server held at the gate, makes sure that the download is
      // really in the middle.
      QTRY_COMPARE_WITH_TIMEOUT(child<ProgressBar>(*w, "progressBar")->value(), 50, kWait);
      child<PictureButton>(*w, "dismissButton")->click();
      QVERIFY(!w->isVisible());
      QVERIFY(owner_.isVisible());
    }
    // The window is gone; its messages are dropped and the file still comes.
    afterHalf.open();
    // With no window to watch, the recorded version is the sign of the end. The file is read
    // straight after, so this relies on the file being in place before its version is recorded.
    QTRY_COMPARE_WITH_TIMEOUT(fetchedVersionDate(stateFile()), 201102011200, kWait);
    QCOMPARE(contentOf(savedFile()), QByteArray(1000, 'r'));
    QVERIFY(watched.isNull());
  }

  void theReleaseGoesBesideTheProgramUnderItsOwnName() {
    struct Case {
      QString program;
      QString folder;
    };
    // In the first case the folder exists, though no program lies in it; in the second the folder
    // is missing, and the downloads folder takes its place.
    const Case cases[] = {
        {folder_.filePath(QStringLiteral("corvaly")), folder_.path()},
        {folder_.filePath(QStringLiteral("missing/corvaly")), downloads_.path()},
    };
    for (const Case& c : cases) {
      UpdateOffer offer;
      // The name comes from the address's last part, with %20 decoded to a space and the query
      // ?x=1 left out.
      offer.release = {"http://u.example/d/corvaly%20v0.6.bin?x=1", 1, ""};
      offer.downloadsFolder = downloads_.path();
      offer.programPath = c.program;
      const UpdateWindow w(offer, &owner_);
      QCOMPARE(w.releaseFolder(), c.folder);
      QCOMPARE(w.releaseFileName(), QStringLiteral("corvaly v0.6.bin"));
    }
  }

  void theOfferOpensItBesideTheProgram() {
    test::EnvGuard env;
    // Keeps whatever is stored under the state folder inside the test's own directory.
    env.set("XDG_STATE_HOME", state_.path().toStdString());
    MainWindow form(Settings::demoDefaults(), Clock());
    bool looked = false;
    form.setUpdateWindowFactory([&](MainWindow& owner, const ReleaseDescription& release) {
      std::unique_ptr<QDialog> window = createUpdateWindow(owner, release);
      auto* w = qobject_cast<UpdateWindow*>(window.get());
      // The timer fires when an event loop runs, here while offerRelease() has the window open.
      // With the window as its context it cannot fire after the window is gone.
      QTimer::singleShot(0, window.get(), [&, w] {
        // Closed before the checks: a failed QCOMPARE returns from this lambda, and a window left
        // open would keep offerRelease() from returning.
        w->close();
        QCOMPARE(w->parentWidget(), &form);
        QCOMPARE(w->releaseFolder(), QCoreApplication::applicationDirPath());
        QCOMPARE(w->releaseFileName(), QStringLiteral("release.bin"));
        verifyOffered(*w);
        looked = true;
      });
      return window;
    });
    form.offerRelease({"http://127.0.0.1:1/release.bin", 201102011200, ""});
    // Set on the last line of the lambda, so this also fails if the timer did not fire or a check
    // stopped it early.
    QVERIFY(looked);
    QVERIFY(form.findChildren<UpdateWindow*>().isEmpty());
  }
};

CORVALY_TEST_MAIN(UpdateWindowTest)
#include "update_window_test.moc"
