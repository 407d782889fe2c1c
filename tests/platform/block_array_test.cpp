// The blocks of the array: values past the small first block and across the large ones are
// where they were put.

#include "platform/memory/block_array.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace {

using platform::BlockArray64;

TEST(BlockArray, ValuesStayWhereTheyWerePutAcrossBlocks) {
  const std::size_t count = BlockArray64::kFirstBlockValues + 2 * BlockArray64::kBlockValues + 3;
  BlockArray64 values;
  EXPECT_EQ(values.size(), 0U);
  for (std::size_t i = 0; i < count; ++i) values.push_back(i * 7 + 1);
  const BlockArray64 moved = std::move(values);
  ASSERT_EQ(moved.size(), count);
  const std::size_t first = BlockArray64::kFirstBlockValues;
  const std::size_t block = BlockArray64::kBlockValues;
  for (const std::size_t i : {std::size_t{0}, first - 1, first, first + block - 1, first + block, count - 1})
    EXPECT_EQ(moved[i], i * 7 + 1) << i;
  for (std::size_t i = 0; i < count; ++i)
    if (moved[i] != i * 7 + 1) FAIL() << "value " << i;
}

}  // namespace
