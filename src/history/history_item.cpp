// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_item.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>

namespace corvaly {

namespace {

// What a heap block costs beyond what it holds.
constexpr std::size_t kBlockCost = 16;

// Measures against the capacity of an empty string, which is what fits without a heap block; such
// a text costs 0 here because its owner's size already covers it. A capacity of 40 counts as 40 +
// 1 for the terminating zero + 16 = 57.
std::size_t bytesOf(const std::string& text) {
  // A short text lives inside the string itself.
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 + kBlockCost : 0;
}

// Covers the elements' own sizes at the vector's capacity, not its size; what the elements hold on
// the heap is for the caller to add.
template <typename T>
std::size_t bytesOfList(const std::vector<T>& list) {
  return list.capacity() ? list.capacity() * sizeof(T) + kBlockCost : 0;
}

std::size_t bytesOf(const HistoryRoute& route) { return bytesOf(route.from) + bytesOf(route.to) + bytesOf(route.date); }

std::size_t bytesOf(const SeatPassRecord& pass) {
  std::size_t bytes = bytesOf(pass.route) + bytesOf(pass.source) + bytesOfList(pass.trains);
  for (const TrainSeats& train : pass.trains) {
    bytes += bytesOf(train.train) + bytesOfList(train.cells);
    for (const SeatCell& cell : train.cells) bytes += bytesOf(cell.seatClass) + bytesOf(cell.count);
  }
  return bytes;
}

std::size_t bytesOf(const std::vector<PostRecord>& posts) {
  std::size_t bytes = bytesOfList(posts);
  for (const PostRecord& post : posts)
    for (const std::string* text : {&post.foldedAddress, &post.board, &post.train, &post.from, &post.to, &post.seat,
                                    &post.count, &post.departDate, &post.postTime})
      bytes += bytesOf(*text);
  return bytes;
}

std::size_t bytesOf(const AlertRecord& alert) {
  return bytesOf(alert.kind) + bytesOf(alert.target) + bytesOf(alert.result);
}

std::int64_t timeOf(const SeatPassRecord& pass) { return pass.timeMs; }
// A batch goes by its first post; an empty one gives 0, which HistoryLoss::add keeps out of its
// range.
std::int64_t timeOf(const std::vector<PostRecord>& posts) { return posts.empty() ? 0 : posts.front().firstSeenMs; }
std::int64_t timeOf(const AlertRecord& alert) { return alert.timeMs; }

QString counted(int count, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QString localTime(std::int64_t ms) {
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

std::int64_t recordedAt(const HistoryItem& item) {
  return std::visit([](const auto& i) { return timeOf(i); }, item);
}

// The variant's own size covers whichever record it holds, so the overloads add only heap memory.
// Each kind needs its own overload: a record without one would convert back to a HistoryItem and
// this function would call itself without end.
std::size_t bytesOf(const HistoryItem& item) {
  return sizeof(HistoryItem) + std::visit([](const auto& i) { return bytesOf(i); }, item);
}

// Builds a loss of one item and merges it, so the range is handled in one place. Its `why` stays
// empty and leaves an earlier reason standing.
void HistoryLoss::add(const HistoryItem& item) {
  HistoryLoss one;
  const std::int64_t at = recordedAt(item);
  one.firstMs = one.lastMs = at;
  if (std::holds_alternative<SeatPassRecord>(item))
    one.passes = 1;
  else if (const auto* posts = std::get_if<std::vector<PostRecord>>(&item))
    one.posts = static_cast<int>(posts->size());
  else
    one.alerts = 1;
  add(one);
}

void HistoryLoss::add(const HistoryLoss& other) {
  // An empty batch of posts ends here too, before its time of 0 could pull the range back to 1970.
  if (other.count() == 0) return;
  // Both ends are worked out before the counts grow: while count() is still 0, firstMs and lastMs
  // are placeholders and must be replaced, not compared.
  firstMs = count() ? std::min(firstMs, other.firstMs) : other.firstMs;
  lastMs = count() ? std::max(lastMs, other.lastMs) : other.lastMs;
  passes += other.passes;
  posts += other.posts;
  alerts += other.alerts;
  if (!other.why.empty()) why = other.why;
}

QString describe(const HistoryLoss& loss) {
  QStringList kinds;
  if (loss.passes) kinds << counted(loss.passes, "pass", "passes");
  if (loss.posts) kinds << counted(loss.posts, "post", "posts");
  if (loss.alerts) kinds << counted(loss.alerts, "alert", "alerts");
  // Three kinds read "2 passes, 5 posts and 1 alert", two are joined by "and" alone, and a single
  // one stands as it is.
  QString text = kinds.size() == 3 ? kinds[0] + QStringLiteral(", ") + kinds[1] + QStringLiteral(" and ") + kinds[2]
                                   : kinds.join(QStringLiteral(" and "));
  if (loss.firstMs == loss.lastMs) return text + QStringLiteral(" recorded at ") + localTime(loss.firstMs);
  return text + QStringLiteral(" recorded from ") + localTime(loss.firstMs) + QStringLiteral(" to ") +
         localTime(loss.lastMs);
}

}  // namespace corvaly
