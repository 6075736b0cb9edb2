// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the history file packs what it keeps most of: a count as one small
// integer; a run of one train's kept counts of one class (up to
// kRunLength of them) as one blob of varints, each entry its time's step
// from the one before and its count with the hit; and a run of a route's
// passes the same way, each its time's step, its source and success, and
// its list of trains. A row of its own per count or pass would cost its key
// again each time; a run costs two or three bytes an entry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvaly {

inline constexpr int kRunLength = 64;  // entries in a run at most

// The counts a page shows most have fixed codes; every other text (an odd
// word, a number written with a leading zero) is kept in a table of its
// own and coded by its row's id there.
inline constexpr std::int64_t kCountPlenty = -1;     // 有
inline constexpr std::int64_t kCountNone = -2;       // 无
inline constexpr std::int64_t kCountNotSold = -3;    // --
inline constexpr std::int64_t kCountEmpty = -4;      // nothing shown
inline constexpr std::int64_t kCountFirstText = -5;  // the text of row 1, then -6 for row 2, ...

// The code of a count that needs no table: a number as it is, or one of the
// four words; none for any other text.
std::optional<std::int64_t> fixedCountCode(std::string_view count);
// The text of a fixed code; none for a code that names a table's row.
std::optional<std::string> fixedCountText(std::int64_t code);
inline std::int64_t countCodeOfText(std::int64_t textId) { return kCountFirstText + 1 - textId; }
// Wrapping for a code no text has (a damaged file): it names no row.
inline std::int64_t textOfCountCode(std::int64_t code) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(kCountFirstText + 1) - static_cast<std::uint64_t>(code));
}

// A time is a second and, when a route was passed more than once in it,
// which of those passes (0 for the first): what the milliseconds ordered
// before. A count carries the time of the pass that kept it.
struct RunTime {
  std::int64_t second = 0;  // since the epoch
  std::int64_t seq = 0;
  // As the records give it: the ms part orders passes of one second.
  std::int64_t ms() const {
    // Wrapping, not overflowing, for a second no clock gives (a damaged file).
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(second) * 1000 +
                                     static_cast<std::uint64_t>(seq < 999 ? seq : 999));
  }
  auto operator<=>(const RunTime&) const = default;
};

struct SeatRunEntry {
  RunTime time;
  std::int64_t code = 0;
  bool hit = false;
};

struct PassRunEntry {
  RunTime time;
  std::int64_t source = 0;  // the id of its text
  bool succeeded = true;
  std::int64_t trainList = 0;
};

// Adds one entry to a run's blob; `previousSecond` is the second of the
// run's last entry (any value for the first, which is written whole).
void appendSeatRunEntry(std::string& run, std::int64_t previousSecond, const SeatRunEntry& entry);
void appendPassRunEntry(std::string& run, std::int64_t previousSecond, const PassRunEntry& entry);
// The entries of a run in the order they were added. A blob cut short
// yields the entries before the cut.
std::vector<SeatRunEntry> readSeatRun(std::string_view run);
std::vector<PassRunEntry> readPassRun(std::string_view run);

// A pass's trains as the ids of their rows, in the order listed.
std::string packIds(const std::vector<std::int64_t>& ids);
std::vector<std::int64_t> unpackIds(std::string_view packed);

}  // namespace corvaly
