// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/seat_chart_reader.h"

#include "core/hand_over.h"
#include "history/history_store.h"

namespace corvaly {

// Reads one train's rows on a worker thread and hands the finished chart back to the thread the
// reader belongs to. read() queues readOnThread() in the name of onThread_, and done() returns
// through the event loop, emits the chart and starts the follow-up read if one was asked
// meanwhile. store_ and rows_ are used by the worker, the two flags by the reader's own thread, so
// no lock is needed.
SeatChartReader::SeatChartReader(QString historyFile, HistoryRoute route, std::string train, QObject* parent)
    : QObject(parent), historyFile_(std::move(historyFile)), rows_(std::move(route), std::move(train)) {
  onThread_.moveToThread(&thread_);
  thread_.start();
}

SeatChartReader::~SeatChartReader() {
  // The connection ends on the thread that used it.
  QMetaObject::invokeMethod(&onThread_, QueuedCall([this] { store_.reset(); }), Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

void SeatChartReader::read() {
  if (reading_) {
    again_ = true;
    return;
  }
  reading_ = true;
  QMetaObject::invokeMethod(&onThread_, QueuedCall([this] { readOnThread(); }), Qt::QueuedConnection);
}

void SeatChartReader::readOnThread() {
  QString problem;
  if (!store_) {
    HistoryOpening opening = HistoryStore::openForReading(historyFile_);
    store_ = std::move(opening.store);
    // A file locked for a moment is read at the next pass.
    if (!opening.tryLater) problem = QString::fromStdString(opening.message);
  }
  if (store_) {
    try {
      rows_.readNewer(*store_);
    } catch (const SqlError& e) {
      problem = QString::fromUtf8(e.what());
      // The next read opens the file afresh; the rows held stay and are still drawn.
      store_.reset();
    }
  }
  // The chart is built here and travels as a copy, so the other thread does not touch rows_.
  QMetaObject::invokeMethod(this,
                            QueuedCall([this, chart = rows_.chart(), problem] { done(chart, problem); }),
                            Qt::QueuedConnection);
}

void SeatChartReader::done(SeatChart chart, QString problem) {
  reading_ = false;
  emit chartRead(chart, problem);
  if (again_) {
    again_ = false;
    read();
  }
}

}  // namespace corvaly
