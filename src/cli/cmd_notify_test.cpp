// SPDX-License-Identifier: GPL-3.0-or-later
#include <QEventLoop>
#include <QSocketNotifier>
#include <algorithm>
#include <map>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/gbk.h"
#include "core/quit_signals.h"
#include "notify/channel_delivery.h"

namespace corvaly::cli {

namespace {

// The channels named, in the order named; all enabled ones when none is.
std::vector<Channel> chosenChannels(const std::vector<Channel>& all, const std::vector<std::string>& names) {
  std::vector<Channel> chosen;
  if (names.empty()) {
    // Only this default looks at enabled. A channel named outright is chosen even when it is
    // switched off, so it can be tried before it is turned on.
    std::copy_if(all.begin(), all.end(), std::back_inserter(chosen),
                 [](const Channel& c) { return c.enabled; });
    if (chosen.empty()) throw UsageError{"no enabled alert channel in the settings ([notify.NAME] sections)"};
    return chosen;
  }
  for (const std::string& name : names) {
    const auto found = std::find_if(all.begin(), all.end(),
                                    [&](const Channel& c) { return c.name == QString::fromStdString(name); });
    // An unknown name throws while the list is still being made, so no channel has been sent
    // anything, not even those named before it.
    if (found == all.end()) throw wants("NAME", "the name of a [notify.NAME] section of the settings");
    chosen.push_back(*found);
  }
  return chosen;
}

CommandSyntax syntax() {
  return {"notify-test",
          {},
          {{.name = "NAME", .count = WordCount::AnyNumber}},
          "a test alert to each named alert channel (all enabled\nones by default): name, type, ok or "
          "failed, reason"};
}

}  // namespace

// A test alert to each chosen channel, once, and a line for each.
int cmdNotifyTest(Context& ctx) {
  const std::vector<std::string> names = readArguments(syntax(), ctx.args).words();
  const std::vector<Channel> all = readChannels(ctx.settings);
  const std::vector<Channel> chosen = chosenChannels(all, names);
  if (const std::string warning = secretsExposedWarning(ctx.settings, all); !warning.empty())
    printMessage(warning);

  // Blocked before the first delivery's thread starts, which inherits the mask.
  const QuitSignals quitSignals;
  ChannelDelivery delivery(chosen, ctx.settings.fetchLimits, ctx.clock, {});
  // Filled by the signal as reports come in, in whatever order, and read back by name below so
  // that the lines follow the order of the chosen channels.
  std::map<QString, ChannelReport> reports;
  QEventLoop loop;
  QObject::connect(&delivery, &ChannelDelivery::reported,
                   [&](const ChannelReport& report) { reports[report.channel] = report; });
  QObject::connect(&delivery, &ChannelDelivery::settled, &loop, &QEventLoop::quit);
  // SIGINT and SIGTERM end the tests in flight, each then a failed line.
  QSocketNotifier onSignal(quitSignals.fd(), QSocketNotifier::Read);
  // Does not quit the loop itself. That is left to settled, so the reports of the tests cut short
  // can still come in before the lines are printed.
  QObject::connect(&onSignal, &QSocketNotifier::activated, [&] {
    quitSignals.take();
    delivery.leave();
  });
  delivery.deliverTo(chosen, testAlertMessage(ctx.clock.now()));
  // A quit sent to a loop that is not running yet is lost. Had everything settled within
  // deliverTo, exec would wait for a signal already gone, so the loop is entered only while
  // something is in flight.
  if (delivery.busy()) loop.exec();

  RecordPrinter printer(ctx, {"name", "type", "result", "reason"});
  bool allArrived = true;
  for (const Channel& channel : chosen) {
    // The lookup makes an empty report for a channel that has none, so each chosen channel gets
    // its line.
    const ChannelReport& report = reports[channel.name];
    allArrived = allArrived && report.arrived;
    printer.print({utf8ToGbk(channel.name.toStdString()), channel.typeName(),
                   report.arrived ? "ok" : "failed", utf8ToGbk(report.reason.toStdString())});
  }
  // One test that did not arrive is enough for exit 1, however many others did.
  return allArrived ? kOk : kFetchFailed;
}

const Command kNotifyTestCommand{"notify-test", cmdNotifyTest, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
