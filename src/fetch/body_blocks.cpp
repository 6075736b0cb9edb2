#include "fetch/body_blocks.h"

#include <algorithm>

namespace corvaly {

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
