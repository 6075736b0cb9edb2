// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window in the shell: opening it, applying what it saves
// without a restart, and the footer's line of the alert channels' last
// deliveries, also beside their watch in the watch list. The footer counts
// them; its tooltip and the watch list say each in full, with its time.

#include <QDateTime>
#include <algorithm>

#include "app/main_window.h"
#include "app/settings_window.h"
#include "core/gbk.h"
#include "notify/channel_delivery.h"
#include "notify/ringer.h"
#include "resale/ui/resale_view.h"
#include "watch/ui/watch_list_window.h"
#include "widgets/text_label.h"

namespace corvaly {

void MainWindow::openSettings() {
  SettingsWindow window(settings(), clock(), pictures_, this);
  window.noteWaitingForStart(engine_.startedWith());
  connect(&window, &SettingsWindow::saved, this, &MainWindow::applySettings);
  window.exec();
}

void MainWindow::applySettings(const Settings& settings) {
  engine_.apply(settings);
  ringer_->setCommand(QString::fromStdString(settings.ringCommand));
  resaleView->useSettings(settings);
  // A channel that is gone has nothing more to say.
  const std::vector<Channel>& channels = engine_.channels()->channels();
  std::erase_if(channelStates_, [&](const auto& state) {
    return std::none_of(channels.begin(), channels.end(),
                        [&, name = state.first](const Channel& c) { return c.name == name; });
  });
  showChannelReport({});
}

void MainWindow::showChannelReport(const ChannelReport& report) {
  if (!report.channel.isEmpty()) {
    QString state;
    if (report.arrived)
      state = QStringLiteral("%1 已送达 %2").arg(report.channel, clock().now().toString(QStringLiteral("HH:mm:ss")));
    else if (!report.final)
      state = QStringLiteral("%1 发送失败，%2 秒后重试：%3").arg(report.channel).arg(report.nextTryIn.count()).arg(report.reason);
    else
      state = QStringLiteral("%1 发送失败：%2").arg(report.channel, report.reason);
    channelStates_[report.channel] = {state, report.arrived};
    if (!report.alertWatch.isEmpty())
      watchListWindow_->showDelivery(report.alertWatch, report.channel, report.alertTime, state);
  }
  QStringList states;
  int arrived = 0;
  for (const auto& [name, state] : channelStates_) {
    states << state.text;
    if (state.arrived) ++arrived;
  }
  const QString full = states.isEmpty() ? QString() : QStringLiteral("提醒通道：") + states.join(QStringLiteral(" · "));
  const int failed = static_cast<int>(states.size()) - arrived;
  QStringList counts;
  if (arrived > 0) counts << QStringLiteral("%1 个已送达").arg(arrived);
  if (failed > 0) counts << QStringLiteral("%1 个发送失败").arg(failed);
  channelStateLabel->setToolTip(full);
  channelStateLabel->setAccessibleName(full);
  channelStateLabel->QLabel::setText(counts.isEmpty() ? QString()
                                                      : QStringLiteral("提醒通道：") + counts.join(QStringLiteral("，")));
  channelStateLabel->setVisible(!full.isEmpty());
}

}  // namespace corvaly
