// The update window driven through its components against a local release
// server: the states of the download, the messages it gets, retry, a write
// failure after 100 %, no announced length, closing, and where the release
// is saved.

#include "update/ui/update_window.h"

#include <QApplication>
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
#include "support/layout_checks.h"
#include "support/local_server.h"
#include "update/release_download_worker.h"
#include "widgets/close_button.h"
#include "widgets/picture_button.h"
#include "widgets/progress_bar.h"
#include "widgets/rounded_panel.h"
#include "widgets/text_label.h"

using namespace corvaly;

namespace {

constexpr int kWait = 20000;

const QString kOffered = QStringLiteral("状态：发现新版本，是否更新.....");
const QString kComplete = QStringLiteral("      更新完成，程序自动关闭，请重新运行！");
const QString kFailed = QStringLiteral("状态：服务器连接失败，请稍候再试！");

// Holds a server's answer back until the test lets it go on. The bound only
// keeps a failed test from hanging the server's shutdown.
class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  void pass() {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// The progress percentages a window receives, in order.
class ProgressLog : public QObject {
 public:
  explicit ProgressLog(QObject* window) { window->installEventFilter(this); }
  QList<long> percents;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == ReleaseDownloadEvent::kProgress)
      percents.append(static_cast<ReleaseDownloadEvent*>(event)->value);
    return false;
  }
};

void send(QObject* window, QEvent::Type type, long value) {
  ReleaseDownloadEvent event(type, value);
  QCoreApplication::sendEvent(window, &event);
}

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

class UpdateWindowTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { test::setUpCurl(); }

 private:
  QTemporaryDir folder_;  // the running program's folder
  QTemporaryDir downloads_;
  QWidget owner_;  // stands for the main window
  std::unique_ptr<test::LocalServer> server_;
  std::atomic<int> requests_{0};

  std::unique_ptr<UpdateWindow> shownWindow(const std::string& url) {
    UpdateOffer offer;
    offer.updateUrl = url;
    offer.programPath = folder_.filePath(QStringLiteral("corvaly"));
    offer.versionText = "v0.5 bate";
    offer.downloadsFolder = downloads_.path();
    auto window = std::make_unique<UpdateWindow>(std::move(offer), &owner_);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("update window not exposed");
    return window;
  }

  QString savedFile() const { return folder_.filePath(QStringLiteral("corvalyv0.5 bate")); }

  static void verifyOffered(UpdateWindow& w) {
    QCOMPARE(w.statusLabel->text(), kOffered);
    QVERIFY(!w.updateButton->isHidden());
    QVERIFY(w.updateButton->isEnabled());
    QCOMPARE(w.dismissButton->text(), QStringLiteral("取  消"));
  }
  static void verifyComplete(UpdateWindow& w) {
    QCOMPARE(w.statusLabel->text(), kComplete);
    QCOMPARE(w.progressBar->value(), 100);
    QVERIFY(w.updateButton->isHidden());
    QCOMPARE(w.dismissButton->caption(), utf8ToGbk("关  闭"));
  }
  // Every component a user needs is shown whole, clear of the others, its
  // text uncut: in each state, as the texts change.
  static void verifyReadable(UpdateWindow& w) {
    std::vector<test::Placed> placed = {
        {"title", test::textRectInWindow(*w.titleLabel)},
        {"close button", test::rectInWindow(*w.closeButton)},
        {"picture", test::rectInWindow(*w.arrowImage)},
        {"status", test::rectInWindow(*w.statusLabel)},
        {"progress bar", test::rectInWindow(*w.progressBar)},
        {"dismiss button", test::rectInWindow(*w.dismissButton)},
    };
    if (w.updateButton->isVisible()) {
      placed.push_back({"update button", test::rectInWindow(*w.updateButton)});
      QVERIFY(test::shownWhole(*w.updateButton));
      QVERIFY(test::textWhole(*w.updateButton));
    }
    QCOMPARE(test::firstOverlap(placed), QString());
    for (QWidget* part :
         std::initializer_list<QWidget*>{w.closeButton, w.arrowImage, w.progressBar, w.dismissButton})
      QVERIFY2(test::shownWhole(*part), qPrintable(part->objectName()));
    // A label's box is see-through: what shows of it is its text.
    for (TextLabel* label : {w.titleLabel, w.statusLabel})
      QVERIFY2(test::shownWhole(*label, test::textRectInWindow(*label)), qPrintable(label->objectName()));
    QVERIFY(test::textWhole(*w.titleLabel));
    QVERIFY2(test::textWhole(*w.statusLabel), qPrintable(w.statusLabel->text()));
    QVERIFY(test::textWhole(*w.dismissButton));
  }
  static void verifyFailed(UpdateWindow& w) {
    QCOMPARE(w.statusLabel->text(), kFailed);
    QVERIFY(!w.updateButton->isHidden());
    QVERIFY(w.updateButton->isEnabled());
    QCOMPARE(w.dismissButton->caption(), utf8ToGbk("取  消"));
    QVERIFY(w.dismissButton->isEnabled());
  }

  // A release of 1,000 bytes sent as 500, 491 and 9, each after its gate.
  void serveGatedRelease(Gate& afterHalf, Gate& afterMost) {
    server_->server().Get("/release.bin", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [&](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 500) afterHalf.pass();
                                 if (offset == 991) afterMost.pass();
                                 const size_t piece = offset == 0 ? 500 : offset == 500 ? 491 : 9;
                                 return sink.write(std::string(piece, 'r').data(), piece);
                               });
    });
    server_->start();
  }

 private slots:
  void init() {
    server_ = std::make_unique<test::LocalServer>();
    requests_ = 0;
    QFile::remove(savedFile());
    QDir(savedFile()).removeRecursively();
    owner_.show();
  }
  void cleanup() { server_.reset(); }

  void layoutAndTheOfferedState() {
    auto w = shownWindow("http://127.0.0.1:1/release.bin");
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w->geometry().center(), owner_.geometry().center());
    QCOMPARE(w->titleLabel->text(), QStringLiteral("更新程序"));
    QCOMPARE(w->progressBar->minimum(), 0);
    QCOMPARE(w->progressBar->maximum(), 100);
    QCOMPARE(w->progressBar->value(), 0);
    QCOMPARE(w->updateButton->text(), QStringLiteral("更  新"));
    verifyOffered(*w);
    verifyReadable(*w);
    // The close button sits at the top right, beside the title.
    const QRect close = test::rectInWindow(*w->closeButton);
    QVERIFY(close.left() > test::textRectInWindow(*w->titleLabel).right());
    QVERIFY(close.bottom() < test::rectInWindow(*w->statusLabel).top());
    QVERIFY(close.center().x() > test::rectInWindow(*w->panel).center().x());
  }

  void messagesMoveTheStates() {
    auto w = shownWindow("http://127.0.0.1:1/release.bin");
    send(w.get(), ReleaseDownloadEvent::kProgress, 7);
    QCOMPARE(w->progressBar->value(), 7);
    QCOMPARE(w->statusLabel->text(), QStringLiteral("状态：正在更新中...... 7%"));
    QCOMPARE(w->dismissButton->text(), QStringLiteral("取  消"));
    verifyReadable(*w);
    send(w.get(), ReleaseDownloadEvent::kFailed, 0);  // not 1: nothing changes
    QCOMPARE(w->statusLabel->text(), QStringLiteral("状态：正在更新中...... 7%"));
    send(w.get(), ReleaseDownloadEvent::kProgress, 100);
    verifyComplete(*w);
    verifyReadable(*w);
    send(w.get(), ReleaseDownloadEvent::kFailed, 1);  // a write failure after 100 %
    verifyFailed(*w);
    verifyReadable(*w);
  }

  void progressFiftyHundredHundredThenTheFileAndClose() {
    Gate afterHalf, afterMost;
    serveGatedRelease(afterHalf, afterMost);
    auto w = shownWindow(server_->url("/release.bin"));
    ProgressLog log(w.get());
    w->updateButton->click();
    QVERIFY(!w->updateButton->isEnabled());
    QCOMPARE(w->statusLabel->text(), kOffered);  // unchanged until the first message

    QTRY_COMPARE_WITH_TIMEOUT(w->progressBar->value(), 50, kWait);
    QCOMPARE(w->statusLabel->text(), QStringLiteral("状态：正在更新中...... 50%"));
    afterHalf.open();
    QTRY_COMPARE_WITH_TIMEOUT(log.percents.size(), 2, kWait);
    verifyComplete(*w);
    QVERIFY(!QFile::exists(savedFile()));

    // 关  闭 before the last bytes: the window waits for the file.
    w->dismissButton->click();
    QVERIFY(w->isVisible());
    QVERIFY(!w->dismissButton->isEnabled());
    QVERIFY(owner_.isVisible());
    afterMost.open();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), kWait);
    QVERIFY(!owner_.isVisible());
    QCOMPARE(log.percents, (QList<long>{50, 100, 100}));
    QCOMPARE(contentOf(savedFile()), QByteArray(1000, 'r'));
  }

  void failureThenRetry() {
    server_->server().Get("/release.bin", [this](const httplib::Request&, httplib::Response& res) {
      if (requests_++ == 0) {
        res.status = 500;
        res.set_content("<html>busy</html>", "text/html");
        return;
      }
      res.set_content(std::string(4000, 'n'), "application/octet-stream");
    });
    server_->start();
    auto w = shownWindow(server_->url("/release.bin"));
    w->updateButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(w->statusLabel->text(), kFailed, kWait);
    verifyFailed(*w);
    QVERIFY(!QFile::exists(savedFile()));

    w->updateButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(savedFile()), kWait);
    verifyComplete(*w);
    QCOMPARE(contentOf(savedFile()), QByteArray(4000, 'n'));
    w->dismissButton->click();  // the file stands: the program closes at once
    QVERIFY(!w->isVisible());
    QVERIFY(!owner_.isVisible());
  }

  void unreachableServerFails() {
    std::string gone;
    {
      test::LocalServer closed;
      closed.start();
      gone = closed.url("/release.bin");
    }
    auto w = shownWindow(gone);
    w->updateButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(w->statusLabel->text(), kFailed, kWait);
    verifyFailed(*w);
  }

  void writeFailureAfterHundredPercent() {
    Gate afterHalf, afterMost;
    afterHalf.open();
    serveGatedRelease(afterHalf, afterMost);
    auto w = shownWindow(server_->url("/release.bin"));
    w->updateButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(w->progressBar->value(), 100, kWait);
    verifyComplete(*w);
    // Something now stands in the way of the release's name.
    QVERIFY(QDir().mkpath(savedFile()));
    w->dismissButton->click();
    afterMost.open();
    QTRY_COMPARE_WITH_TIMEOUT(w->statusLabel->text(), kFailed, kWait);
    verifyFailed(*w);
    QVERIFY(w->isVisible());
    QVERIFY(owner_.isVisible());
    QVERIFY(QFileInfo(savedFile()).isDir());
  }

  void noLengthNoProgressButTheFile() {
    server_->server().Get("/release.bin", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t offset, httplib::DataSink& sink) {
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
    w->updateButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(savedFile()), kWait);
    QCOMPARE(contentOf(savedFile()), QByteArray(3000, 'c'));
    QCoreApplication::processEvents();
    QVERIFY(log.percents.isEmpty());
    QCOMPARE(w->statusLabel->text(), kOffered);
    QVERIFY(!w->updateButton->isEnabled());
    QCOMPARE(w->dismissButton->text(), QStringLiteral("取  消"));
  }

  void cancelWhileDownloadingStillSavesTheFile() {
    Gate afterHalf, afterMost;
    afterMost.open();
    serveGatedRelease(afterHalf, afterMost);
    QPointer<UpdateWindow> watched;
    {
      auto w = shownWindow(server_->url("/release.bin"));
      watched = w.get();
      w->updateButton->click();
      QTRY_COMPARE_WITH_TIMEOUT(w->progressBar->value(), 50, kWait);
      w->dismissButton->click();
      QVERIFY(!w->isVisible());
      QVERIFY(owner_.isVisible());
    }
    // The window is gone; its messages are dropped and the file still comes.
    afterHalf.open();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(savedFile()), kWait);
    QCOMPARE(contentOf(savedFile()), QByteArray(1000, 'r'));
    QVERIFY(watched.isNull());
  }

  void theSavedFileIsNamedFromTheProgram() {
    UpdateOffer offer;
    offer.versionText = "v0.5 bate";
    offer.downloadsFolder = downloads_.path();
    offer.programPath = folder_.filePath(QStringLiteral("APP.EXE"));
    QCOMPARE(UpdateWindow(offer, &owner_).updateFileName,
             folder_.filePath(QStringLiteral("APPv0.5 bate.exe")));
    offer.programPath = folder_.filePath(QStringLiteral("corvaly"));
    QCOMPARE(UpdateWindow(offer, &owner_).updateFileName,
             folder_.filePath(QStringLiteral("corvalyv0.5 bate")));
    offer.programPath = folder_.filePath(QStringLiteral("missing/corvaly"));
    QCOMPARE(UpdateWindow(offer, &owner_).updateFileName,
             downloads_.filePath(QStringLiteral("corvalyv0.5 bate")));
  }

  void theOfferOpensItBesideTheProgram() {
    MainWindow form(Settings::demoDefaults(), Clock());
    bool looked = false;
    form.setUpdateWindowFactory([&](MainWindow& owner, const std::string& releaseAddress) {
      std::unique_ptr<QDialog> window = createUpdateWindow(owner, releaseAddress);
      auto* w = qobject_cast<UpdateWindow*>(window.get());
      QTimer::singleShot(0, window.get(), [&, w] {
        w->close();
        QCOMPARE(w->parentWidget(), &form);
        const QString program = QCoreApplication::applicationFilePath();
        QCOMPARE(w->updateFileName, program + QStringLiteral("v0.5 bate"));
        verifyOffered(*w);
        looked = true;
      });
      return window;
    });
    form.offerRelease("http://127.0.0.1:1/release.bin");
    QVERIFY(looked);
    QVERIFY(form.findChildren<UpdateWindow*>().isEmpty());
  }
};

QTEST_MAIN(UpdateWindowTest)
#include "update_window_test.moc"
