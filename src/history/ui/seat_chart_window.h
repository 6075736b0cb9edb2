// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 余票走势: one train's seat counts for a route and day over time, read from
// the history file, a step line per seat class. Passes that did not list
// the train leave gaps, hits are marked, hovering a point tells its time
// and count. It follows the history as passes of its route are written,
// reading only what is new, off the window's thread.

#include <QWidget>
#include <memory>
#include <string>

#include "history/history_records.h"
#include "history/seat_chart_data.h"

class QLabel;

namespace corvaly {

class HistoryWriter;
class SeatChartReader;

// The chart itself.
class SeatChartView : public QWidget {
  Q_OBJECT
 public:
  explicit SeatChartView(QWidget* parent);
  void setChart(SeatChart chart);
  const SeatChart& chart() const { return chart_; }
  // The point under `at`, if any: its class and the point.
  const SeatChartPoint* pointAt(QPoint at, std::string* seatClass = nullptr) const;
  // Where a point is drawn.
  QPointF placeOf(const SeatChartPoint& point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QRectF plotArea() const;
  SeatChart chart_;
};

class SeatChartWindow : public QWidget {
  Q_OBJECT
 public:
  // Opens the chart of a train as a window of its own, deleted on close.
  // The route is in UTF-8 as the history keys it; the writer, if any, tells
  // when to read again.
  static SeatChartWindow* open(const QString& historyFile, HistoryWriter* writer, const HistoryRoute& route,
                               const std::string& train, QWidget* parent = nullptr);

  SeatChartWindow(const QString& historyFile, HistoryWriter* writer, HistoryRoute route, std::string train,
                  QWidget* parent);
  ~SeatChartWindow() override;

  // Reads the train's rows written since the last read, and redraws once they are in.
  void reload();
  const SeatChart& chart() const { return chartView->chart(); }

 private:
  void showChart(const SeatChart& chart, const QString& problem);

  HistoryRoute route_;
  std::string train_;
  SeatChartView* chartView = nullptr;
  QLabel* chartNote = nullptr;               // why nothing is drawn
  std::unique_ptr<SeatChartReader> reader_;  // none without a history file
};

}  // namespace corvaly
