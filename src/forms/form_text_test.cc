/*
 * Checks the two raw writers of the forms, PutDecimal and CopyBlocks, by comparing their results
 * with std::to_string and with the source bytes.
 */
#include "forms/form_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vinta {
namespace {

TEST(FormTextTest, DecimalsHaveTheirDigitsAtEveryCountOfDigits) {
  // 9 and 10, then 99 and 100, straddle PutDecimal's branches; UINT32_MAX fills all kMostDigits
  // places.
  const uint32_t values[] = {0,     7,      9,       10,       99,        100,        999,
                             1000,  9999,   10000,   65535,    99999,     100000,     999999,
                             1000000, 9999999, 10000000, 123456789, 1000000000, UINT32_MAX};
  for (uint32_t value : values) {
    char digits[kMostDigits + 1] = {};
    char* end = PutDecimal(digits, value);
    EXPECT_EQ(std::string(digits, end), std::to_string(value));
  }
}

TEST(FormTextTest, BlocksCopyThePieceWhateverItsLength) {
  std::string from(3 * kBlockSlack, ' ');
  for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<char>('a' + i % 26);
  const size_t counts[] = {0, 1, kBlockSlack - 1, kBlockSlack, kBlockSlack + 1, 2 * kBlockSlack};
  for (size_t count : counts) {
    FormText text;
    // CopyBlocks writes a whole block even for a count of 0, and 96 bytes for 49; Advance then
    // keeps only `count` of them.
    char* to = text.Room(count + kBlockSlack);
    CopyBlocks(to, from.data(), count);
    text.Advance(to + count);
    EXPECT_EQ(text.View(), from.substr(0, count)) << count;
  }
}

}  // namespace
}  // namespace vinta
