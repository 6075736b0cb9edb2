// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/body_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace corvaly {
namespace {

// Bodies of every size around the block edges, fed in pieces of awkward
// sizes, come back byte for byte.
TEST(BodyBlocks, GivesBackTheBodyAsItArrived) {
  const std::size_t b = kBodyBlockBytes;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, b - 1, b, b + 1, 2 * b, 3 * b + 7})
    for (const std::size_t piece : {std::size_t{1000}, std::size_t{16384}, b + 3}) {
      std::string body(size, '\0');
      for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 131 % 251);
      BodyBlocks blocks;
      for (std::size_t at = 0; at < size; at += piece)
        blocks.append(body.data() + at, std::min(piece, size - at));
      EXPECT_EQ(blocks.size(), size);
      EXPECT_TRUE(blocks.take() == body) << size << " in pieces of " << piece;
    }
}

}  // namespace
}  // namespace corvaly
