/*
 * Checks that blocks are aligned, writable over their full size and separate, and that a move
 * empties its source.
 */
#include "platform/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace vinta {
namespace {

TEST(LargeBlockTest, BlocksAreAlignedWritableAndDistinct) {
  std::vector<LargeBlock> blocks;
  // Growth of the vector may move earlier blocks, which must keep their mappings.
  for (int i = 0; i < 3; ++i) blocks.emplace_back();
  for (size_t i = 0; i < blocks.size(); ++i) {
    auto* bytes = static_cast<unsigned char*>(blocks[i].data());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % LargeBlock::kBytes, 0u);
    std::memset(bytes, static_cast<int>(i + 1), LargeBlock::kBytes);
  }
  // Each block kept its own bytes: none overlaps another.
  for (size_t i = 0; i < blocks.size(); ++i) {
    auto* bytes = static_cast<unsigned char*>(blocks[i].data());
    EXPECT_EQ(bytes[0], i + 1);
    EXPECT_EQ(bytes[LargeBlock::kBytes - 1], i + 1);
  }
  LargeBlock moved = std::move(blocks[0]);
  // The null pointer keeps the destructor of blocks[0] from unmapping the memory that moved now
  // owns.
  EXPECT_EQ(blocks[0].data(), nullptr);
  EXPECT_NE(moved.data(), nullptr);
}

}  // namespace
}  // namespace vinta
