// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the history keeps, as it goes in and comes out: texts in UTF-8
// (the history file is an edge of the program, readable with any SQLite
// tool), times in milliseconds since the epoch. The file keeps whole
// seconds: a time read back is its second, its milliseconds the place of a
// pass among the route's passes in that second (0 for the first), so that
// they and their counts keep their order.

#include <cstdint>
#include <string>
#include <vector>

namespace corvaly {

// A remaining-ticket query's route and day, as the user named them.
struct HistoryRoute {
  std::string from, to, date;  // date yyyy-mm-dd
};

struct SeatCell {
  std::string seatClass;  // 硬座, 软座, ...
  std::string count;      // as the page shows it: 有, 无, --, a number
  bool hit = false;       // a watch announced seats of this class in this pass
};

struct TrainSeats {
  std::string train;
  std::vector<SeatCell> cells;
};

// One fetched remaining-ticket result: every train it listed. A pass whose
// pages all failed lists none.
struct SeatPassRecord {
  HistoryRoute route;
  std::int64_t timeMs = 0;
  bool succeeded = true;
  std::string source;  // "watch" or "query"
  std::vector<TrainSeats> trains;
};

// A resale post the first time it was collected.
struct PostRecord {
  std::string foldedAddress;  // GBK bytes, case-folded, the post's key
  std::string board;
  std::int64_t firstSeenMs = 0;
  std::string train, from, to, seat, count, departDate, postTime;
};

// A station the posts are asked for: its name, and, for the name of a
// city, every station whose name starts with it (北京 takes in 北京南 and
// 北京西, as a board's search for 北京 lists them). An empty name means any.
struct PostStation {
  std::string name;
  bool withCityStations = false;
};

// One alert's delivery to the alert command or a channel.
struct AlertRecord {
  std::int64_t timeMs = 0;
  std::string kind;    // "watch" or "resale"
  std::string target;  // "command", or "channel NAME (TYPE)"
  std::string result;  // "ok", or why it failed
};

// A kept seat count as the chart and `history seats` read it.
struct KeptSeatCount {
  std::int64_t timeMs = 0;
  std::string train, seatClass, count;
  bool hit = false;
};

// A pass over the route, and whether the asked train was in it.
struct PassSeen {
  std::int64_t timeMs = 0;
  bool succeeded = true;
  bool trainListed = false;
};

// What the file holds, by kind, and the time its rows span.
struct HistoryStats {
  std::int64_t seatCounts = 0, passes = 0, posts = 0, alerts = 0;
  std::int64_t oldestMs = 0, newestMs = 0;  // both 0 when it holds no row
  std::int64_t emptyBytes = 0;              // the size of the file with no row in it
};

// Rows removed by a prune, by kind.
struct PruneCounts {
  std::int64_t seatCounts = 0, passes = 0, posts = 0, alerts = 0;
};

}  // namespace corvaly
