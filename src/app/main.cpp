// SPDX-License-Identifier: GPL-3.0-or-later
// corvaly: the desktop program.

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <chrono>
#include <iostream>
#include <optional>

#include "app/demo_sites_hint.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "core/clock.h"
#include "core/desktop_help.h"
#include "core/leaving.h"
#include "core/quit_signals.h"
#include "core/settings.h"
#include "fetch/http_fetch.h"
#include "session/engine.h"
#include "update/fetched_release.h"
#include "update/update_check_worker.h"
#include "widgets/fonts.h"
#include "widgets/resources.h"

namespace {

std::optional<QString> configArgument(const QStringList& arguments) {
  const qsizetype at = arguments.indexOf(QStringLiteral("--config"));
  if (at < 0 || at + 1 >= arguments.size()) return std::nullopt;
  return arguments.at(at + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = corvaly::answerHelpOrVersion(argc, argv, std::cout)) return *status;
  const corvaly::QuitSignals quitSignals;  // before any thread
  const corvaly::CurlGlobal curl;          // before any thread
  QApplication app(argc, argv);
  corvaly::initUiResources();
  const QString title = corvaly::applicationTitle();
  QApplication::setApplicationName(QStringLiteral("corvaly"));
  QApplication::setApplicationDisplayName(title);

  corvaly::SingleInstance instance(title);
  if (!instance.claim()) return 0;

  corvaly::Settings settings;
  try {
    settings = corvaly::loadSettings(configArgument(QApplication::arguments()));
  } catch (const corvaly::SettingsError& error) {
    // The reader's English, which names the file, the line and the key, under 详细信息.
    QMessageBox box(QMessageBox::Critical, title, QStringLiteral("设置文件有误，请改正后再打开。"));
    box.setInformativeText(QStringLiteral("要改正的文件和行见“详细信息”。"));
    box.setDetailedText(QString::fromUtf8(error.what()));
    box.exec();
    return 2;
  }

  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  corvaly::applyApplicationFont();
  // Hidden in the tray, the window is not "closed": only closing it ends the run.
  QApplication::setQuitOnLastWindowClosed(false);

  // The engine before any window: the window is one of its clients.
  corvaly::Engine engine(std::move(settings), corvaly::Clock());
  corvaly::MainWindow form(engine);
  // The update check starts with the window. It is started here rather than
  // by the window itself, so that windows made by the tests ask no server.
  corvaly::UpdateCheck updateCheck;
  QObject::connect(&updateCheck, &corvaly::UpdateCheck::newerReleaseFound, &form,
                   &corvaly::MainWindow::offerRelease);
  updateCheck.start({form.settings().updateHost, form.builtInVersionDate,
                     corvaly::fetchedVersionDate(corvaly::fetchedReleaseStateFile()),
                     form.sharedState()->leaving, form.settings().fetchLimits});
  QObject::connect(&instance, &corvaly::SingleInstance::comeForwardRequested, &form,
                   &corvaly::MainWindow::comeForward);
  QObject::connect(&form, &corvaly::MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  // SIGTERM and SIGINT quit as 退出 does.
  QSocketNotifier quitRequests(quitSignals.fd(), QSocketNotifier::Read);
  QObject::connect(&quitRequests, &QSocketNotifier::activated, &form, [&] {
    quitSignals.take();
    form.quitWithoutAsking();
  });
  form.show();
  corvaly::hintWhenDemoSitesAreDown(form);
  const int code = app.exec();

  // Closing stopped the timers. Transfers in flight abort, and the workers
  // end without handing over; they hold what they use, so should one still
  // run at the limit, the windows may go regardless.
  using namespace std::chrono_literals;
  corvaly::finishLeaving(*form.sharedState()->leaving, 1500ms);
  return code;
}
