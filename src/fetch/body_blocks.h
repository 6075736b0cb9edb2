// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A body as it arrives, kept in blocks: it never holds itself twice over
// while it grows (a growing string copies itself into one twice its size),
// and a body given up on goes back to the system block by block.

#include <cstddef>
#include <string>
#include <vector>

namespace corvaly {

// Large enough that the allocator maps each block on its own (see CurlGlobal).
inline constexpr std::size_t kBodyBlockBytes = 256 * 1024;

// A body may grow this far on its own; past it, bodies grow one at a time.
inline constexpr std::size_t kFreeBodyBytes = 4u << 20;

// The process's one turn to grow a body past kFreeBodyBytes. Sites that all
// answer with bodies near the cap at once (three boards in one pass, six
// result pages) would otherwise each hold up to the cap at the same time;
// with the turn, fetches running together hold at most one body near the cap
// and kFreeBodyBytes for each of the others, which wait for it. The cap of a
// single body stays what it is. Held from the first success of tryTake until
// the object goes.
class LargeBodyTurn {
 public:
  LargeBodyTurn() = default;
  ~LargeBodyTurn();
  LargeBodyTurn(const LargeBodyTurn&) = delete;
  LargeBodyTurn& operator=(const LargeBodyTurn&) = delete;

  bool held() const { return held_; }
  // True when this object holds the turn afterwards; never waits.
  bool tryTake();

 private:
  bool held_ = false;
};

class BodyBlocks {
 public:
  std::size_t size() const { return size_; }
  void append(const char* data, std::size_t length);
  // The whole body; the blocks are freed as they are joined.
  std::string take();

 private:
  std::vector<std::string> blocks_;
  std::size_t size_ = 0;
};

}  // namespace corvaly
