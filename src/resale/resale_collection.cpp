// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_collection.h"

#include <QMutexLocker>
#include <algorithm>

#include "resale/resale_dates.h"
#include "resale/resale_filters.h"

namespace corvaly {

namespace {

constexpr std::string_view kNewMark = "\xD0\xC2";  // GBK 新

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The entry with the key, or end(): keys ascend along the list.
template <typename List>
auto findEntry(List& list, std::uint64_t key) {
  // A binary search, valid because admit() appends growing keys and removals keep the order. It
  // lands on the next larger key when the wanted one was removed, hence the equality test.
  const auto it = std::lower_bound(list.begin(), list.end(), key,
                                   [](const ResaleListEntry& e, std::uint64_t k) { return e.key < k; });
  return it != list.end() && it->key == key ? it : list.end();
}

}  // namespace

std::string foldPostAddress(std::string_view address) {
  std::string folded(address);
  for (size_t i = 0; i < folded.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(folded[i]);
    // Bytes 0xC4 0x41 are one GBK character: the 0x41 is stepped over, though alone it would be A
    // and become a. A lead byte at the very end just ends the loop.
    if (c >= 0x81 && c <= 0xFE) {
      ++i;  // a GBK lead byte: its partner is no letter
    } else if (c >= 'A' && c <= 'Z') {
      folded[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return folded;
}

bool isOpenablePostAddress(std::string_view address) {
  return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
}

ResaleCollection::ResaleCollection(std::shared_ptr<QMutex> listLock) : listLock_(std::move(listLock)) {}

std::atomic<bool>& ResaleCollection::busyFlag(ResaleBoard source) {
  return busy_[static_cast<std::size_t>(source)];
}

bool ResaleCollection::isKnownAddress(std::string_view address) const {
  return knownFolded_.contains(foldPostAddress(address));
}

// The present count as text, "0" for an empty list; unlike a key it falls again when posts are
// removed.
std::string ResaleCollection::nextSerialNo() const { return std::to_string(posts_.size()); }

bool ResaleCollection::admit(ResalePost candidate, const Clock& clock) {
  if (candidate.trainNo.empty()) return false;
  if (isKnownAddress(candidate.postURL)) return false;
  // Today still passes. readResaleDate may throw here, while the lists and the memory are still
  // untouched.
  if (readResaleDate(candidate.departDate) < clock.today()) return false;
  std::string folded = foldPostAddress(candidate.postURL);
  // A post seen in an earlier collection is listed as one already shown.
  const bool seen = memory_ && memory_->seenBefore(folded);
  candidate.newMark = seen ? std::string() : std::string(kNewMark);
  // 0 lets the first redraw that includes the post report it as first shown; -1 counts as already
  // shown, so a remembered post is not reported.
  candidate.shown = seen ? -1 : 0;
  if (memory_ && !seen) memory_->remember(candidate, folded, clock.now());
  knownFolded_.insert(std::move(folded));
  knownAddresses_.push_back(candidate.postURL);
  posts_.push_back(ResaleListEntry{nextKey_++, std::move(candidate)});
  return true;
}

ResaleRedraw ResaleCollection::redraw(std::string_view seatChoice, std::string_view dateFilter) {
  ResaleRedraw redraw;
  QMutexLocker lock(listLock_.get());
  for (ResaleListEntry& entry : posts_) {
    ResalePost& r = entry.info;
    if (!dateMatches(dateFilter, r.departDate) || !seatTypeMatches(seatChoice, r.seatType)) continue;
    const bool first = r.shown == 0;
    redraw.firstShown = redraw.firstShown || first;
    r.shown = -1;
    redraw.rows.push_back(ResaleGridRow{entry.key, gridCellsOf(r), first, r.postedAt, r.sourceName});
  }
  return redraw;
}

ResaleOpened ResaleCollection::openPost(std::uint64_t key) {
  ResaleOpened opened;
  QMutexLocker lock(listLock_.get());
  const auto it = findEntry(posts_, key);
  if (it == posts_.end()) return opened;
  // The mark goes even if the address turns out not to be openable.
  it->info.newMark.clear();
  opened.found = true;
  opened.address = it->info.postURL;
  opened.openable = isOpenablePostAddress(opened.address);
  return opened;
}

std::optional<ResalePost> ResaleCollection::record(std::uint64_t key) const {
  QMutexLocker lock(listLock_.get());
  const auto it = findEntry(posts_, key);
  if (it == posts_.end()) return std::nullopt;
  return it->info;
}

int ResaleCollection::removeOpened() {
  QMutexLocker lock(listLock_.get());
  // An empty newMark also belongs to a post that admit() recognised from the memory, so such posts
  // go even if they were not opened here.
  return static_cast<int>(
      std::erase_if(posts_, [](const ResaleListEntry& e) { return e.info.newMark.empty(); }));
}

void ResaleCollection::clearLists() {
  QMutexLocker lock(listLock_.get());
  // nextKey_ keeps counting, so a key still held by an old grid row finds nothing instead of a new
  // post.
  posts_.clear();
  knownAddresses_.clear();
  knownFolded_.clear();
  health_ = {};
}

void ResaleCollection::recordBoardPass(ResaleBoard board, const std::optional<FetchFailure>& failure,
                                       const QDateTime& at) {
  QMutexLocker lock(listLock_.get());
  // Qualified, because the member of the same name hides the free function.
  corvaly::recordBoardPass(health_[static_cast<std::size_t>(board)], failure, at);
}

ResaleBoardHealth ResaleCollection::boardHealth(ResaleBoard board) const {
  QMutexLocker lock(listLock_.get());
  return health_[static_cast<std::size_t>(board)];
}

std::size_t ResaleCollection::size() const {
  QMutexLocker lock(listLock_.get());
  return posts_.size();
}

}  // namespace corvaly
