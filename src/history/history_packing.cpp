// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_packing.h"

#include <algorithm>

namespace corvaly {

namespace {

constexpr std::string_view kPlenty = "有", kNone = "无", kNotSold = "--";
// Beyond this many digits a number is kept as a text: it would not fit.
constexpr std::size_t kLongestNumber = 18;

void appendVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

bool readVarint(std::string_view in, std::size_t& at, std::uint64_t& value) {
  value = 0;
  for (int shift = 0; at < in.size() && shift < 64; shift += 7) {
    const auto byte = static_cast<unsigned char>(in[at++]);
    value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

std::uint64_t zigzag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t unzigzag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

}  // namespace

std::optional<std::int64_t> fixedCountCode(std::string_view count) {
  if (count == kPlenty) return kCountPlenty;
  if (count == kNone) return kCountNone;
  if (count == kNotSold) return kCountNotSold;
  if (count.empty()) return kCountEmpty;
  // Only the number's own spelling: "05" read back as 5 would not be what the page showed.
  if (count.size() > kLongestNumber || (count.size() > 1 && count[0] == '0') ||
      !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::int64_t number = 0;
  for (char c : count) number = number * 10 + (c - '0');
  return number;
}

std::optional<std::string> fixedCountText(std::int64_t code) {
  if (code >= 0) return std::to_string(code);
  switch (code) {
    case kCountPlenty:
      return std::string(kPlenty);
    case kCountNone:
      return std::string(kNone);
    case kCountNotSold:
      return std::string(kNotSold);
    case kCountEmpty:
      return std::string();
    default:
      return std::nullopt;
  }
}

namespace {

// No route is passed this often in a second; a damaged blob's place is held to it.
constexpr std::uint64_t kMostInSecond = 1000000;

// Each entry: the second's step from the entry before (the first entry's
// whole second), then its value with two flags below it, the lower
// (hit, succeeded) the entry's own and the upper saying that the pass's
// place in its second follows; then that place, and a pass's list of trains.
void appendHead(std::string& run, std::int64_t previousSecond, const RunTime& time, std::uint64_t value,
                bool flag) {
  appendVarint(run, zigzag(run.empty() ? time.second : time.second - previousSecond));
  appendVarint(run, value << 2 | (time.seq != 0 ? 2 : 0) | (flag ? 1 : 0));
  if (time.seq != 0) appendVarint(run, static_cast<std::uint64_t>(time.seq));
}

// Reads one entry's head; false at the end or a cut.
bool readHead(std::string_view run, std::size_t& at, bool first, RunTime& time, std::uint64_t& value,
              bool& flag) {
  std::uint64_t step = 0, coded = 0, seq = 0;
  if (at >= run.size() || !readVarint(run, at, step) || !readVarint(run, at, coded)) return false;
  if ((coded & 2) && !readVarint(run, at, seq)) return false;
  // Wrapping, not overflowing, on a damaged blob.
  time.second = first ? unzigzag(step)
                      : static_cast<std::int64_t>(static_cast<std::uint64_t>(time.second) +
                                                  static_cast<std::uint64_t>(unzigzag(step)));
  time.seq = static_cast<std::int64_t>(std::min<std::uint64_t>(seq, kMostInSecond));
  value = coded >> 2;
  flag = (coded & 1) != 0;
  return true;
}

}  // namespace

void appendSeatRunEntry(std::string& run, std::int64_t previousSecond, const SeatRunEntry& entry) {
  appendHead(run, previousSecond, entry.time, zigzag(entry.code), entry.hit);
}

void appendPassRunEntry(std::string& run, std::int64_t previousSecond, const PassRunEntry& entry) {
  appendHead(run, previousSecond, entry.time, static_cast<std::uint64_t>(entry.source), entry.succeeded);
  appendVarint(run, static_cast<std::uint64_t>(entry.trainList));
}

std::vector<SeatRunEntry> readSeatRun(std::string_view run) {
  std::vector<SeatRunEntry> entries;
  std::size_t at = 0;
  SeatRunEntry e;
  std::uint64_t value = 0;
  while (readHead(run, at, entries.empty(), e.time, value, e.hit)) {
    e.code = unzigzag(value);
    entries.push_back(e);
  }
  return entries;
}

std::vector<PassRunEntry> readPassRun(std::string_view run) {
  std::vector<PassRunEntry> entries;
  std::size_t at = 0;
  PassRunEntry e;
  std::uint64_t value = 0, list = 0;
  while (readHead(run, at, entries.empty(), e.time, value, e.succeeded) && readVarint(run, at, list)) {
    e.source = static_cast<std::int64_t>(value);
    e.trainList = static_cast<std::int64_t>(list);
    entries.push_back(e);
  }
  return entries;
}

std::string packIds(const std::vector<std::int64_t>& ids) {
  std::string packed;
  for (std::int64_t id : ids) appendVarint(packed, static_cast<std::uint64_t>(id));
  return packed;
}

std::vector<std::int64_t> unpackIds(std::string_view packed) {
  std::vector<std::int64_t> ids;
  std::size_t at = 0;
  std::uint64_t id = 0;
  while (at < packed.size() && readVarint(packed, at, id)) ids.push_back(static_cast<std::int64_t>(id));
  return ids;
}

}  // namespace corvaly
