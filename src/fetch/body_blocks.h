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
