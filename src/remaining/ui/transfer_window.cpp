// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/ui/transfer_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/gbk.h"
#include "remaining/search_rows.h"
#include "stations/station_match.h"
#include "stations/ui/station_suggestions.h"
#include "widgets/dialog_style.h"
#include "widgets/named.h"
#include "widgets/text_box.h"

namespace corvaly {

namespace {

// transferPlanFields' minutes, said as a time span.
constexpr int kChangeField = 7;
// Both are positions in the window's column headings too, counted from 0: 换乘时间 is 7 and 全程 is 15.
// A column added before them moves these numbers.
constexpr int kTotalField = 15;

// The second leg is read on the day of the first and the next.
constexpr int kLongestChange = 48 * 60;

// The range is set before the value because a spin box forces its value into the range it has, at
// first 0 to 99: 120 minutes set too early would become 99. A value above 2880 ends at 2880.
QSpinBox* minutesBox(QWidget* parent, const char* name, int least, int value) {
  auto* box = named(new QSpinBox(parent), name);
  box->setRange(least, kLongestChange);
  box->setValue(value);
  box->setSuffix(QStringLiteral(" 分钟"));
  return box;
}

}  // namespace

// Qt::Window gives it a window of its own although the parent still owns it. The fields are built
// before the first search, since start() hides the problem label that buildFields() makes.
TransferWindow::TransferWindow(const TransferAsk& ask, const PacedQuerySites& sites, QWidget* parent)
    : QWidget(parent, Qt::Window),
      frame(*this, QStringLiteral("中转方案列表"),
            {"日期", "第一程", "出发站", "换乘站", "开车", "到达", "余票", "换乘时间", "日期", "第二程",
             "换乘站", "到达站", "开车", "到达", "余票", "全程", "备注"}),
      sites_(sites) {
  setObjectName(QStringLiteral("transferWindow"));
  setWindowTitle(QStringLiteral("中转"));
  resize(1180, 400);
  buildFields(ask);
  start(ask);
}

TransferWindow::~TransferWindow() = default;

void TransferWindow::buildFields(const TransferAsk& ask) {
  auto* fields = new QHBoxLayout;
  fields->addWidget(new QLabel(QStringLiteral("换乘站："), this));
  suggestions_ = new StationSuggestions(this);
  for (std::size_t i = 0; i < viaBoxes.size(); ++i) {
    TextBox* box = named(new TextBox(this), ("viaBox" + std::to_string(i + 1)).c_str());
    box->setPlaceholderText(QStringLiteral("中文或拼音"));
    if (i < ask.vias.size()) box->setText(ask.vias[i]);
    suggestions_->attach(box);
    fields->addWidget(box);
    viaBoxes[i] = box;
  }
  fields->addSpacing(12);
  fields->addWidget(new QLabel(QStringLiteral("换乘时间："), this));
  // The shortest change may be 0 minutes, the longest no less than 1; that the two are in order is
  // checked only when 查询 is pressed.
  minChangeBox = minutesBox(this, "minChangeBox", 0, ask.window.minMinutes);
  maxChangeBox = minutesBox(this, "maxChangeBox", 1, ask.window.maxMinutes);
  fields->addWidget(minChangeBox);
  fields->addWidget(new QLabel(QStringLiteral("至"), this));
  fields->addWidget(maxChangeBox);
  fields->addStretch(1);
  searchButton = named(new QPushButton(QStringLiteral("查询"), this), "searchButton");
  fields->addWidget(searchButton);
  fieldProblem = named(new QLabel(this), "fieldProblemLabel");
  markAsFault(*fieldProblem);
  fieldProblem->hide();
  auto* above = new QVBoxLayout;
  above->addLayout(fields);
  above->addWidget(fieldProblem);
  frame.addFields(above);
  connect(searchButton, &QPushButton::clicked, this, &TransferWindow::searchAgain);
}

// Starts from a copy of the current search's ask, so route, day and the minimum for changing
// stations within a city carry over, while the via stations and the two limits are read from the
// fields. A refusal returns before start(), leaving the current search and its rows as they were.
void TransferWindow::searchAgain() {
  TransferAsk ask = search_->ask();
  ask.vias.clear();
  for (const TextBox* box : viaBoxes) {
    const std::string via = box->text();
    // An empty box names no station and is passed over; with every box empty the list of via
    // stations stays empty.
    if (via.empty()) continue;
    if (!isKnownStation(via)) {
      refuse(QStringLiteral("换乘站“%1”不是车站名：输入中文或拼音，从列表里选一个").arg(toQString(via)));
      return;
    }
    ask.vias.push_back(via);
  }
  ask.window.minMinutes = minChangeBox->value();
  ask.window.maxMinutes = maxChangeBox->value();
  // Equal limits pass: 30 to 30 is searched, 60 to 30 is refused.
  if (ask.window.maxMinutes < ask.window.minMinutes) {
    refuse(QStringLiteral("最长换乘时间不能少于最短换乘时间"));
    return;
  }
  start(ask);
}

void TransferWindow::refuse(const QString& problem) {
  fieldProblem->setText(problem);
  fieldProblem->show();
}

// Serves both the first search and each later one. `ask` must not refer into the search being
// replaced, because it is read again for the heading after that search is destroyed.
void TransferWindow::start(const TransferAsk& ask) {
  // The search before drops what it still has under way.
  search_ = std::make_unique<TransferSearch>(ask, sites_);
  fieldProblem->hide();
  frame.clear();
  frame.askedLabel->setText(
      QStringLiteral("%1→%2 %3 换乘一次的方案（换乘 %4–%5 分钟，同城换站至少 %6 分钟），"
                     "按到达时间排列：")
          .arg(toQString(ask.from), toQString(ask.to), toQString(ask.date))
          .arg(ask.window.minMinutes)
          .arg(ask.window.maxMinutes)
          .arg(ask.window.acrossCityMinutes));
  // Stands until the search reports its own counts; 0 of 1 reads as still under way, where 0 of 0
  // would read as finished.
  frame.showProgress(0, 1);
  const TransferSearch* search = search_.get();
  // The signals are connected before start() at the end, so that nothing emitted during that call
  // is missed. The connections go with the search object, so a replaced search no longer reaches
  // this window.
  connect(search, &TransferSearch::plansChanged, this, &TransferWindow::redraw);
  connect(search, &TransferSearch::progressed, this,
          [this](int finished, int planned) { frame.showProgress(finished, planned); });
  // The failed queries are listed first, then at most one closing line. `problem` is only tested
  // for being empty, its own text not shown; it is looked at before the plans, so a search without
  // change stations is not also reported as having found no tickets.
  connect(search, &TransferSearch::finished, this, [this](const QString& problem) {
    for (const TransferFailure& failure : search_->failures())
      frame.addFault(QStringLiteral("查询失败 %1：%2")
                         .arg(QString::fromStdString(failure.query), QString::fromStdString(failure.error)));
    if (!problem.isEmpty())
      frame.addFault(QStringLiteral("找不到可以换乘的车站：当天的直达车查不到，或沿途不停别的车站"));
    else if (search_->plans().empty())
      frame.addFault(QStringLiteral("没有找到有票的中转方案"));
  });
  search_->start();
}

// Writes the whole table anew from the search's current plans, so a plan that belongs between
// earlier ones appears in its place; a row selected before is no longer selected.
void TransferWindow::redraw() {
  std::vector<QStringList> rows;
  for (const TransferPlan& plan : search_->plans()) {
    std::vector<std::string> fields = transferPlanFields(plan, search_->ask().date);
    // Puts the time span in place of the field's plain minutes, which relies on the field list
    // reaching at least index 15.
    fields[kChangeField] = minutesText(plan.changeMinutes);
    fields[kTotalField] = minutesText(plan.totalMinutes());
    QStringList cells;
    for (const std::string& field : fields) cells << toQString(field);
    rows.push_back(cells);
  }
  frame.setRows(rows);
}

}  // namespace corvaly
