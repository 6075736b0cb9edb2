// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_recording.h"

#include <QObject>
#include <algorithm>

#include "core/alert_command.h"
#include "core/gbk.h"
#include "history/history_writer.h"
#include "notify/channel_delivery.h"
#include "watch/seat_watch.h"

namespace corvaly {

// Turns what the program fetches, collects and sends into the history's records: GBK texts become
// UTF-8 and times become milliseconds since the epoch. Watch passes and alerts arrive as Qt
// signals, and each handler builds a record and gives it to the writer. Resale posts come through
// HistoryPostMemory, which works on the shared queue instead. A pass needs two signals, so the
// hits found are held in a shared vector until the pass ends.
HistoryRoute historyRoute(const std::string& gbkFrom, const std::string& gbkTo, const std::string& gbkDate) {
  return {gbkToUtf8(gbkFrom), gbkToUtf8(gbkTo), gbkToUtf8(gbkDate)};
}

SeatPassRecord seatPassOf(const HistoryRoute& route, const std::vector<RemainingTicketRow>& rows,
                          bool succeeded, const QDateTime& at, const char* source,
                          const std::vector<SeatHit>& hits) {
  SeatPassRecord pass{route, at.toMSecsSinceEpoch(), succeeded, source, {}};
  for (const RemainingTicketRow& row : rows) {
    TrainSeats train{gbkToUtf8(row.trainNo), {}};
    for (int i = 0; i < kSeatClassCount; ++i) {
      // Hits match by class index and by the train number's GBK bytes, both sides compared before
      // any conversion.
      const bool hit = std::any_of(hits.begin(), hits.end(), [&](const SeatHit& h) {
        return h.seatClass == i && h.row.trainNo == row.trainNo;
      });
      train.cells.push_back({kSeatClasses[i].name, gbkToUtf8(row.*kSeatClasses[i].member), hit});
    }
    pass.trains.push_back(std::move(train));
  }
  return pass;
}

void recordWatchPasses(SeatWatch& watch, HistoryWriter& writer) {
  // The hits of a pass come just before its end.
  auto hits = std::make_shared<std::vector<SeatHit>>();
  // The writer is the context object, so Qt drops the connection when either it or the watch is
  // destroyed. The lambdas share ownership of the vector.
  QObject::connect(&watch, &SeatWatch::hitsFound, &writer,
                   [hits](const std::vector<SeatHit>& found) { *hits = found; });
  QObject::connect(&watch, &SeatWatch::passEnded, &writer, [&watch, &writer, hits](bool succeeded) {
    const SeatWatchJob& job = watch.job();
    writer.record(seatPassOf(historyRoute(job.fromStation, job.toStation, job.date), watch.lastPassRows(),
                             succeeded, watch.lastPassEnded(), "watch", *hits));
    // Without this, a later pass that finds nothing would be recorded with these hits again.
    hits->clear();
  });
}

void recordAlerts(AlertRunner& runner, HistoryWriter& writer) {
  QObject::connect(&runner, &AlertRunner::commandEnded, &writer,
                   [&writer](const QString& kind, const QDateTime& time, const QString& failure) {
                     writer.record(AlertRecord{time.toMSecsSinceEpoch(), kind.toStdString(), "command",
                                               failure.isEmpty() ? "ok" : failure.toStdString()});
                   });
}

void recordAlerts(ChannelDelivery& delivery, HistoryWriter& writer) {
  QObject::connect(&delivery, &ChannelDelivery::reported, &writer, [&writer](const ChannelReport& report) {
    // Only the final report becomes a row, so a delivery's earlier reports leave no trace here.
    if (!report.final) return;
    writer.record(AlertRecord{report.alertTime.toMSecsSinceEpoch(), report.alertKind.toStdString(),
                              QStringLiteral("channel %1 (%2)").arg(report.channel, report.type).toStdString(),
                              report.arrived ? "ok" : report.reason.toStdString()});
  });
}

bool HistoryPostMemory::seenBefore(const std::string& foldedAddress) { return queue_->seenBefore(foldedAddress); }

// The address is marked as seen and then queued as the record's key, its bytes unconverted; the
// post's other texts go to UTF-8.
void HistoryPostMemory::remember(const ResalePost& post, const std::string& foldedAddress, const QDateTime& at) {
  queue_->remember(foldedAddress);
  queue_->record(std::vector<PostRecord>{{foldedAddress, gbkToUtf8(post.sourceName), at.toMSecsSinceEpoch(),
                                          gbkToUtf8(post.trainNo), gbkToUtf8(post.startStation),
                                          gbkToUtf8(post.endStation), gbkToUtf8(post.seatType),
                                          gbkToUtf8(post.ticketCount), gbkToUtf8(post.departDate),
                                          gbkToUtf8(post.postTime)}});
}

}  // namespace corvaly
