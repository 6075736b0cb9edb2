// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads one train's chart from the history file on a thread of its own, so
// that the window never waits for the file: the rows newer than those held,
// each time it is asked. A read asked while one is under way follows it,
// once.

#include <QObject>
#include <QString>
#include <QThread>
#include <memory>
#include <string>

#include "history/history_records.h"
#include "history/seat_chart_data.h"
#include "history/seat_chart_rows.h"

namespace corvaly {

class HistoryStore;

class SeatChartReader : public QObject {
  Q_OBJECT
 public:
  SeatChartReader(QString historyFile, HistoryRoute route, std::string train, QObject* parent = nullptr);
  // Waits for a read under way.
  ~SeatChartReader() override;
  SeatChartReader(const SeatChartReader&) = delete;
  SeatChartReader& operator=(const SeatChartReader&) = delete;

  void read();

 signals:
  // The chart of every row held, after each read. `problem` says why the
  // file could not be opened or read (UTF-8); empty when it could, or when
  // there is no file yet.
  void chartRead(const corvaly::SeatChart& chart, const QString& problem);

 private:
  // On the reader's thread.
  void readOnThread();
  void done(SeatChart chart, QString problem);

  QThread thread_;
  QObject onThread_;  // what runs on the reader's thread runs in its name
  // Used on the reader's thread only.
  const QString historyFile_;
  std::unique_ptr<HistoryStore> store_;
  SeatChartRows rows_;
  // On the thread the reader belongs to.
  bool reading_ = false;
  bool again_ = false;
};

}  // namespace corvaly
