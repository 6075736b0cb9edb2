// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ui/seat_chart_window.h"

#include <QDateTime>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

#include "history/history_writer.h"
#include "history/seat_chart_reader.h"
#include "widgets/fonts.h"

namespace corvaly {

namespace {

// Draws a train's seat counts as coloured step lines and keeps them current while the window is
// open. The window asks its reader for rows at the start and whenever a writer reports a pass of
// its route; the reader's signal brings the chart to showChart(), which hands it to the view and
// sets the note below. The view keeps that one chart for both painting and hovering, and both
// place points through placeOf(), so a tooltip finds a point where it was drawn.
const QColor kLineColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                               QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b)};
const QColor kHitColour(0xd6, 0x27, 0x28);
constexpr double kHoverPixels = 8;

QString timeText(std::int64_t ms, const QString& form) {
  return QDateTime::fromMSecsSinceEpoch(ms).toString(form);
}

}  // namespace

SeatChartView::SeatChartView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("seatChartView"));
  // Without tracking, move events come only while a button is held, and hovering would show
  // nothing.
  setMouseTracking(true);
  setMinimumSize(520, 300);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void SeatChartView::setChart(SeatChart chart) {
  chart_ = std::move(chart);
  update();
}

// Leaves 48 pixels on the left for the value labels, 16 on the right, 30 above for the legend and
// 34 below for the times; at the smallest size, 520 by 300, the plot is 456 by 236.
QRectF SeatChartView::plotArea() const { return QRectF(48, 30, width() - 64, height() - 64); }

// Scales time over the width and value over the height, upwards from the bottom edge. In a plot
// 456 wide that starts at x 48, a point halfway in time lands at x 276; with top 10, a value of 5
// stands at half the height. When the first and last time are equal there is no span to spread
// over, so the points go to the middle.
QPointF SeatChartView::placeOf(const SeatChartPoint& point) const {
  const QRectF area = plotArea();
  const double span = std::max<double>(1, static_cast<double>(chart_.lastMs - chart_.firstMs));
  const double x = chart_.lastMs == chart_.firstMs
                       ? area.center().x()
                       : area.left() + area.width() * static_cast<double>(point.timeMs - chart_.firstMs) / span;
  const double y = area.bottom() - area.height() * point.value / chart_.top;
  return {x, y};
}

// Narrows bestDistance from kHoverPixels down as nearer points turn up, so null comes back when no
// point lies within 8 pixels. On a tie the later point wins, and later lines are also painted on
// top. The pointer leads into chart_ and must not be kept past the next setChart().
const SeatChartPoint* SeatChartView::pointAt(QPoint at, std::string* seatClass) const {
  const SeatChartPoint* best = nullptr;
  double bestDistance = kHoverPixels;
  for (const SeatChartLine& line : chart_.lines)
    for (const auto& run : line.runs)
      for (const SeatChartPoint& point : run) {
        const double d = QLineF(placeOf(point), QPointF(at)).length();
        if (d <= bestDistance) {
          bestDistance = d;
          best = &point;
          if (seatClass) *seatClass = line.seatClass;
        }
      }
  return best;
}

void SeatChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(uiFont(12));
  const QRectF area = plotArea();
  painter.setPen(QColor(0xc0, 0xc0, 0xc0));
  painter.drawRect(area);
  if (chart_.empty()) return;

  // The value axis: zero (无, --), a middle count, and 有 above them all.
  painter.setPen(QColor(0x60, 0x60, 0x60));
  // Uses the scale of placeOf(), so a point lies on the line of its value. It leaves the grey pen
  // set, and the time labels further down are drawn with it.
  const auto valueLine = [&](double value, const QString& label) {
    const double y = area.bottom() - area.height() * value / chart_.top;
    painter.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1, Qt::DashLine));
    painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.drawText(QRectF(0, y - 8, area.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter, label);
  };
  valueLine(0, QStringLiteral("0"));
  // Line and label share the rounded half: a plentyLevel of 15 puts both at 8.
  valueLine(std::round(chart_.plentyLevel / 2), QString::number(std::round(chart_.plentyLevel / 2)));
  valueLine(chart_.plentyLevel, QStringLiteral("有"));

  // Days are compared in local time, so two passes a few minutes apart across midnight get the
  // longer form.
  const bool oneDay = QDateTime::fromMSecsSinceEpoch(chart_.firstMs).date() ==
                      QDateTime::fromMSecsSinceEpoch(chart_.lastMs).date();
  const QString form = oneDay ? QStringLiteral("HH:mm") : QStringLiteral("MM-dd HH:mm");
  painter.drawText(QRectF(area.left(), area.bottom() + 4, 120, 16), Qt::AlignLeft, timeText(chart_.firstMs, form));
  painter.drawText(QRectF(area.right() - 120, area.bottom() + 4, 120, 16), Qt::AlignRight,
                   timeText(chart_.lastMs, form));

  double legendX = area.left();
  for (std::size_t i = 0; i < chart_.lines.size(); ++i) {
    const SeatChartLine& line = chart_.lines[i];
    // The five colours go round: a sixth class takes the first again.
    const QColor colour = kLineColours[i % std::size(kLineColours)];
    painter.setPen(QPen(colour, 2));
    painter.drawLine(QPointF(legendX, 15), QPointF(legendX + 18, 15));
    painter.drawText(QRectF(legendX + 22, 6, 60, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(line.seatClass));
    legendX += 80;
    for (const auto& run : line.runs) {
      // A step line: a count holds until the pass that changed it.
      QPainterPath path(placeOf(run.front()));
      // From 3 at one pass to 7 at the next, the line runs level at 3 up to the second pass's x
      // and rises there.
      for (std::size_t k = 1; k < run.size(); ++k) {
        const QPointF to = placeOf(run[k]);
        path.lineTo(to.x(), path.currentPosition().y());
        path.lineTo(to);
      }
      // Set again for each run, since the hits of the run before leave a red pen and brush behind.
      painter.setPen(QPen(colour, 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(path);
      // A path of one point has no segment to stroke, so a lone pass gets a dot.
      if (run.size() == 1) painter.drawEllipse(placeOf(run.front()), 2, 2);
      for (const SeatChartPoint& point : run) {
        if (!point.hit) continue;
        painter.setPen(QPen(kHitColour, 2));
        painter.setBrush(kHitColour);
        painter.drawEllipse(placeOf(point), 4, 4);
      }
    }
  }
  // legendX now stands past the last class, so the mark for hits closes the legend.
  painter.setPen(QPen(kHitColour, 2));
  painter.setBrush(kHitColour);
  painter.drawEllipse(QPointF(legendX + 4, 15), 4, 4);
  painter.setPen(QColor(0x60, 0x60, 0x60));
  painter.drawText(QRectF(legendX + 12, 6, 60, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("有票提醒"));
}

void SeatChartView::mouseMoveEvent(QMouseEvent* event) {
  std::string seatClass;
  const SeatChartPoint* point = pointAt(event->position().toPoint(), &seatClass);
  if (!point) {
    QToolTip::hideText();
    return;
  }
  // The four texts go in with one arg() call, so a % and digit inside a class or count is not
  // taken for a marker.
  QToolTip::showText(event->globalPosition().toPoint(),
                     QStringLiteral("%1\n%2 %3%4")
                         .arg(timeText(point->timeMs, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                              QString::fromStdString(seatClass), QString::fromStdString(point->text),
                              point->hit ? QStringLiteral(" (有票提醒)") : QString()),
                     this);
}

// The pointer returned is good only until the window is closed.
SeatChartWindow* SeatChartWindow::open(const QString& historyFile, HistoryWriter* writer, const HistoryRoute& route,
                                       const std::string& train, QWidget* parent) {
  auto* window = new SeatChartWindow(historyFile, writer, route, train, parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  window->raise();
  return window;
}

SeatChartWindow::SeatChartWindow(const QString& historyFile, HistoryWriter* writer, HistoryRoute route,
                                 std::string train, QWidget* parent)
    : QWidget(parent, Qt::Window), route_(std::move(route)), train_(std::move(train)) {
  setObjectName(QStringLiteral("seatChartWindow"));
  setWindowTitle(QStringLiteral("余票走势 %1 %2→%3 %4")
                     .arg(QString::fromStdString(train_), QString::fromStdString(route_.from),
                          QString::fromStdString(route_.to), QString::fromStdString(route_.date)));
  auto* layout = new QVBoxLayout(this);
  chartView = new SeatChartView(this);
  chartNote = new QLabel(this);
  chartNote->setObjectName(QStringLiteral("chartNote"));
  chartNote->setFont(uiFont(12));
  chartNote->setWordWrap(true);
  chartNote->hide();  // until the first read says whether there is anything
  layout->addWidget(chartView, 1);
  layout->addWidget(chartNote);
  resize(720, 420);
  // No reader is made in this case, and reload() then does nothing, so this note stays.
  if (historyFile.isEmpty()) {
    showChart(SeatChart(), QStringLiteral("没有保存历史记录（设置 historyFile 为空）"));
    return;
  }
  reader_ = std::make_unique<SeatChartReader>(historyFile, route_, train_);
  connect(reader_.get(), &SeatChartReader::chartRead, this, &SeatChartWindow::showChart);
  if (writer)
    connect(writer, &HistoryWriter::passWritten, this, [this](const HistoryRoute& written) {
      // The signal names a route and no train, so a pass is read whether or not it listed this
      // train.
      if (written.from == route_.from && written.to == route_.to && written.date == route_.date) reload();
    });
  reload();
}

// Defined here, where SeatChartReader is a complete type, as the unique_ptr needs to delete it.
SeatChartWindow::~SeatChartWindow() = default;

void SeatChartWindow::reload() {
  if (reader_) reader_->read();
}

// A problem goes before the note that there are no records yet. If rows were read earlier, the
// chart stays drawn with the problem below it.
void SeatChartWindow::showChart(const SeatChart& chart, const QString& problem) {
  chartView->setChart(chart);
  const QString note =
      problem.isEmpty() && chart.empty() ? QStringLiteral("还没有这个车次的余票记录") : problem;
  chartNote->setText(note);
  chartNote->setVisible(!note.isEmpty());
}

}  // namespace corvaly
