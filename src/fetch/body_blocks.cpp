// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/body_blocks.h"

#include <algorithm>
#include <atomic>

namespace corvaly {

namespace {

// Whether some LargeBodyTurn holds the turn: one flag for the whole process,
// since what it bounds is the process's memory.
std::atomic<bool> largeBodyTurnTaken{false};

}  // namespace

LargeBodyTurn::~LargeBodyTurn() {
  if (held_) largeBodyTurnTaken.store(false);
}

bool LargeBodyTurn::tryTake() {
  bool expected = false;
  if (!held_) held_ = largeBodyTurnTaken.compare_exchange_strong(expected, true);
  return held_;
}

void BodyBlocks::append(const char* data, std::size_t length) {
  while (length > 0) {
    if (blocks_.empty() || blocks_.back().size() == kBodyBlockBytes) {
      blocks_.emplace_back();
      // The first block grows with what arrives: most pages are far smaller.
      if (blocks_.size() > 1) blocks_.back().reserve(kBodyBlockBytes);
    }
    std::string& block = blocks_.back();
    const std::size_t taken = std::min(length, kBodyBlockBytes - block.size());
    block.append(data, taken);
    data += taken;
    length -= taken;
    size_ += taken;
  }
}

std::string BodyBlocks::take() {
  if (blocks_.size() == 1) return std::move(blocks_.front());
  std::string body;
  body.reserve(size_);
  for (std::string& block : blocks_) {
    body += block;
    std::string().swap(block);
  }
  return body;
}

}  // namespace corvaly
