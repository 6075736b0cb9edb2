// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/ui/transfer_window.h"

#include <QLabel>

#include "core/gbk.h"
#include "remaining/search_rows.h"

namespace corvaly {

namespace {

// transferPlanFields' minutes, said as a time span.
constexpr int kChangeField = 7;
constexpr int kTotalField = 15;

}  // namespace

TransferWindow::TransferWindow(const TransferAsk& ask, const PacedQuerySites& sites, QWidget* parent)
    : QWidget(parent, Qt::Window),
      frame(*this, QStringLiteral("中转方案列表"),
            {"日期", "第一程", "出发站", "换乘站", "开车", "到达", "余票", "换乘时间", "日期", "第二程",
             "换乘站", "到达站", "开车", "到达", "余票", "全程", "备注"}),
      search_(ask, sites) {
  setObjectName(QStringLiteral("transferWindow"));
  setWindowTitle(QStringLiteral("中转"));
  resize(1180, 400);
  frame.askedLabel->setText(
      QStringLiteral("%1→%2 %3 换乘一次的方案（换乘 %4–%5 分钟，同城换站至少 %6 分钟），"
                     "按到达时间排列：")
          .arg(toQString(ask.from), toQString(ask.to), toQString(ask.date))
          .arg(ask.window.minMinutes)
          .arg(ask.window.maxMinutes)
          .arg(ask.window.acrossCityMinutes));
  frame.showProgress(0, 1);
  connect(&search_, &TransferSearch::plansChanged, this, &TransferWindow::redraw);
  connect(&search_, &TransferSearch::progressed, this,
          [this](int finished, int planned) { frame.showProgress(finished, planned); });
  connect(&search_, &TransferSearch::finished, this, [this](const QString& problem) {
    for (const TransferFailure& failure : search_.failures())
      frame.addFault(QStringLiteral("查询失败 %1：%2")
                         .arg(QString::fromStdString(failure.query), QString::fromStdString(failure.error)));
    if (!problem.isEmpty())
      frame.addFault(QStringLiteral("找不到可以换乘的车站：当天的直达车查不到，或沿途不停别的车站"));
    else if (search_.plans().empty())
      frame.addFault(QStringLiteral("没有找到有票的中转方案"));
  });
  search_.start();
}

void TransferWindow::redraw() {
  std::vector<QStringList> rows;
  for (const TransferPlan& plan : search_.plans()) {
    std::vector<std::string> fields = transferPlanFields(plan, search_.ask().date);
    fields[kChangeField] = minutesText(plan.changeMinutes);
    fields[kTotalField] = minutesText(plan.totalMinutes());
    QStringList cells;
    for (const std::string& field : fields) cells << toQString(field);
    rows.push_back(cells);
  }
  frame.setRows(rows);
}

}  // namespace corvaly
