#pragma once
// The collected posts of the resale view and what is done to them: the
// admission rule, the redraw's choice of rows, opening a post, removing the
// opened ones and emptying the lists. The view and the command line share one
// such object with the workers; listLock is the one lock of every record list,
// held here through a pointer that keeps its owner alive as long as a worker
// may still take it.

#include <QMutex>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/clock.h"
#include "resale/resale_record.h"

namespace corvaly {

enum class ResaleBoard : int { S58 = 0, Huoche = 1, Huochepiao = 2 };
inline constexpr ResaleBoard kResaleBoards[] = {ResaleBoard::S58, ResaleBoard::Huoche,
                                                ResaleBoard::Huochepiao};

// A record and the number that ties a grid row to it. Numbers grow with each
// admission and are never reused, so spList stays sorted by them.
struct ResaleListEntry {
  std::uint64_t key = 0;
  ResalePost info;
};

struct ResaleGridRow {
  std::uint64_t key = 0;
  ResaleGridCells cells;
  bool firstShown = false;  // this redraw shows the post for the first time
};

// What one redraw shows, and whether a post reached the grid for the first
// time (the view then raises newResaleFound).
struct ResaleRedraw {
  std::vector<ResaleGridRow> rows;
  bool firstShown = false;
};

// Below this many rows the grid lays itself out again after filling.
inline constexpr std::size_t kSpRelayoutRows = 22;
inline bool spGridNeedsRelayout(std::size_t rows) { return rows < kSpRelayoutRows; }

struct ResaleOpened {
  bool found = false;     // the record is still in spList; its 新 is gone
  std::string address;    // its postURL
  bool openable = false;  // an http or https address, safe to hand to the desktop
};

// Whether an address from an outside page may be handed to the desktop.
bool isOpenablePostAddress(std::string_view address);

class ResaleCollection {
 public:
  explicit ResaleCollection(std::shared_ptr<QMutex> listLock);
  ResaleCollection(const ResaleCollection&) = delete;
  ResaleCollection& operator=(const ResaleCollection&) = delete;

  QMutex& listLock() const { return *listLock_; }
  // One per source: set by the collection timer when it starts the source's
  // worker, cleared by that worker as its last action.
  std::atomic<bool>& busyFlag(ResaleBoard source);

  // With listLock held by the caller.
  bool isOldInfo(std::string_view address) const;
  std::string nextSerialNo() const;
  // The admission rule: false when the candidate is discarded (no train
  // number, a known address, a past day). Throws ResaleDateError when its
  // departDate cannot be read; the candidate is then discarded too.
  bool admit(ResalePost candidate, const Clock& clock);
  const std::vector<ResaleListEntry>& spList() const { return spList_; }
  const std::vector<std::string>& spKnownList() const { return spKnownList_; }

  // Each takes listLock itself.
  // The rows passing both filters in admission order; every one of them is
  // marked shown.
  ResaleRedraw updateInfo_SP(std::string_view seatChoice, std::string_view dateFilter);
  ResaleOpened openURL_SP(std::uint64_t key);
  std::optional<ResalePost> record(std::uint64_t key) const;
  int removeOpened();  // 删除旧信息: their addresses stay known
  void clearLists();   // the start button: spList and spKnownList
  std::size_t size() const;

 private:
  std::shared_ptr<QMutex> listLock_;
  std::vector<ResaleListEntry> spList_;
  std::vector<std::string> spKnownList_;
  std::unordered_set<std::string> knownFolded_;  // spKnownList_ case-folded, for lookups
  std::uint64_t nextKey_ = 1;
  std::atomic<bool> busy_SP_58{false};
  std::atomic<bool> busy_SP_huoche{false};
  std::atomic<bool> busy_SP_huochepiao{false};
};

// The address with its ASCII letters in lower case; the second byte of a GBK
// character is left as it is, since it may look like a letter.
std::string foldPostAddress(std::string_view address);

}  // namespace corvaly
