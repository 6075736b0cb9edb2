// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A write that waits for the history file, and what was given up of them:
// how many of each kind, and when they were recorded.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "history/history_records.h"

namespace corvaly {

// A pass, one redraw's posts, or an alert.
using HistoryItem = std::variant<SeatPassRecord, std::vector<PostRecord>, AlertRecord>;

// When it was recorded, in milliseconds since the epoch.
std::int64_t recordedAt(const HistoryItem& item);
// About what it takes in memory: its own size, its texts and lists.
std::size_t bytesOf(const HistoryItem& item);

// Writes that did not reach the file.
struct HistoryLoss {
  int passes = 0, posts = 0, alerts = 0;
  std::int64_t firstMs = 0, lastMs = 0;  // recorded, of the earliest and the latest
  std::string why;                       // UTF-8: the file's last trouble

  void add(const HistoryItem& item);
  void add(const HistoryLoss& other);
  int count() const { return passes + posts + alerts; }
};

// "3 passes and 1 alert recorded from 2026-12-14 09:00:00 to 2026-12-14
// 09:01:40", in local time: for the interface thread only.
QString describe(const HistoryLoss& loss);

}  // namespace corvaly
