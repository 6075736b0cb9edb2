// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The collected posts of the resale view and what is done to them: the
// admission rule, the redraw's choice of rows, opening a post, removing the
// opened ones and emptying the lists. The view and the command line share one
// such object with the workers; listLock is the one lock of every record list,
// held here through a pointer that keeps its owner alive as long as a worker
// may still take it.

#include <QMutex>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/clock.h"
#include "resale/resale_board_health.h"
#include "resale/resale_record.h"

namespace corvaly {

enum class ResaleBoard : int { S58 = 0, Huoche = 1, Huochepiao = 2 };
inline constexpr ResaleBoard kResaleBoards[] = {ResaleBoard::S58, ResaleBoard::Huoche,
                                                ResaleBoard::Huochepiao};

// A record and the number that ties a grid row to it. Numbers grow with each
// admission and are never reused, so the list stays sorted by them.
struct ResaleListEntry {
  std::uint64_t key = 0;
  ResalePost info;
};

struct ResaleGridRow {
  std::uint64_t key = 0;
  ResaleGridCells cells;
  bool firstShown = false;  // this redraw shows the post for the first time
  QDateTime postedAt;       // the post's, for its age as the clock moves
  std::string board;        // GBK: the board it came from
};

// What one redraw shows, and whether a post reached the grid for the first
// time (the view then announces new posts).
struct ResaleRedraw {
  std::vector<ResaleGridRow> rows;
  bool firstShown = false;
};

// Below this many rows the grid lays itself out again after filling.
inline constexpr std::size_t kResaleRelayoutRows = 22;
inline bool resaleGridNeedsRelayout(std::size_t rows) { return rows < kResaleRelayoutRows; }

struct ResaleOpened {
  bool found = false;     // the record is still listed; its 新 is gone
  std::string address;    // its postURL
  bool openable = false;  // an http or https address, safe to hand to the desktop
};

// Whether an address from an outside page may be handed to the desktop.
bool isOpenablePostAddress(std::string_view address);

// What is remembered of posts beyond one collection: a post collected
// before is admitted without 新 and raises no alert.
class ResalePostMemory {
 public:
  virtual ~ResalePostMemory() = default;
  // On a board's worker, with listLock held.
  virtual bool seenBefore(const std::string& foldedAddress) = 0;
  // A post admitted for the first time.
  virtual void remember(const ResalePost& post, const std::string& foldedAddress, const QDateTime& at) = 0;
};

class ResaleCollection {
 public:
  explicit ResaleCollection(std::shared_ptr<QMutex> listLock);
  ResaleCollection(const ResaleCollection&) = delete;
  ResaleCollection& operator=(const ResaleCollection&) = delete;

  QMutex& listLock() const { return *listLock_; }
  // Before the first collection; none: every post admitted is new.
  void setMemory(std::shared_ptr<ResalePostMemory> memory) { memory_ = std::move(memory); }
  // One per source: set by the collection timer when it starts the source's
  // worker, cleared by that worker as its last action.
  std::atomic<bool>& busyFlag(ResaleBoard source);

  // With listLock held by the caller.
  bool isKnownAddress(std::string_view address) const;
  std::string nextSerialNo() const;
  // The admission rule: false when the candidate is discarded (no train
  // number, a known address, a past day). Throws ResaleDateError when its
  // departDate cannot be read; the candidate is then discarded too.
  bool admit(ResalePost candidate, const Clock& clock);
  const std::vector<ResaleListEntry>& posts() const { return posts_; }
  const std::vector<std::string>& knownAddresses() const { return knownAddresses_; }

  // Each takes listLock itself.
  // The rows passing both filters in admission order; every one of them is
  // marked shown.
  ResaleRedraw redraw(std::string_view seatChoice, std::string_view dateFilter);
  ResaleOpened openPost(std::uint64_t key);
  std::optional<ResalePost> record(std::uint64_t key) const;
  int removeOpened();  // 删除旧信息: their addresses stay known
  void clearLists();   // a start by the button: posts, knownAddresses and the boards' health
  std::size_t size() const;
  // Each board's worker records how its pass ended; the view shows it after
  // each report, the command line sums it up.
  void recordBoardPass(ResaleBoard board, const std::optional<FetchFailure>& failure, const QDateTime& at);
  ResaleBoardHealth boardHealth(ResaleBoard board) const;

 private:
  std::shared_ptr<QMutex> listLock_;
  std::shared_ptr<ResalePostMemory> memory_;
  std::vector<ResaleListEntry> posts_;
  std::vector<std::string> knownAddresses_;
  std::unordered_set<std::string> knownFolded_;  // knownAddresses_ case-folded, for lookups
  std::uint64_t nextKey_ = 1;
  std::array<std::atomic<bool>, std::size(kResaleBoards)> busy_{};    // by board
  std::array<ResaleBoardHealth, std::size(kResaleBoards)> health_{};  // by board
};

// The address with its ASCII letters in lower case; the second byte of a GBK
// character is left as it is, since it may look like a letter.
std::string foldPostAddress(std::string_view address);

}  // namespace corvaly
