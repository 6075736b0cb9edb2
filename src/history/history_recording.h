// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's fetches, posts and alerts meet the history: each of
// them turned into a record and handed to the writer.

#include <QDateTime>
#include <memory>
#include <string>
#include <vector>

#include "history/history_records.h"
#include "remaining/remaining_record.h"
#include "resale/resale_collection.h"
#include "watch/seat_watch_rules.h"

namespace corvaly {

class AlertRunner;
class ChannelDelivery;
class HistoryQueue;
class HistoryWriter;
class SeatWatch;

// The route as the history keys it (UTF-8) from the query's GBK texts.
HistoryRoute historyRoute(const std::string& gbkFrom, const std::string& gbkTo, const std::string& gbkDate);

// A fetched result: every listed train's five classes, the hits marked.
SeatPassRecord seatPassOf(const HistoryRoute& route, const std::vector<RemainingTicketRow>& rows,
                          bool succeeded, const QDateTime& at, const char* source,
                          const std::vector<SeatHit>& hits = {});

// Records each pass of the watch, with its hits, as long as both live.
void recordWatchPasses(SeatWatch& watch, HistoryWriter& writer);

// Records each run of the alert command and each channel's final word.
void recordAlerts(AlertRunner& runner, HistoryWriter& writer);
void recordAlerts(ChannelDelivery& delivery, HistoryWriter& writer);

// The resale collection's memory of posts, kept in the history. It may
// outlive the writer (a board's worker still ending): what it remembers
// then goes nowhere.
class HistoryPostMemory : public ResalePostMemory {
 public:
  explicit HistoryPostMemory(std::shared_ptr<HistoryQueue> queue) : queue_(std::move(queue)) {}
  bool seenBefore(const std::string& foldedAddress) override;
  void remember(const ResalePost& post, const std::string& foldedAddress, const QDateTime& at) override;

 private:
  std::shared_ptr<HistoryQueue> queue_;
};

}  // namespace corvaly
