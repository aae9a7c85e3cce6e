/*
 * Checks both number texts against what TextWriter::WriteRight produces for the same number and
 * width, so the writer is the reference and no expected strings are spelled out. Each sequence
 * runs through one field or word that keeps its state from number to number, because counting up
 * depends on the number shown before. The word tests are skipped on machines that are not
 * little-endian.
 */
#include "platform/number_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text_writer.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

/// What WriteRight makes of `number` in `width` places.
std::string Written(int64_t number, int width) {
  StringChannel channel;
  TextWriter writer(channel, "T");
  writer.WriteRight(number, width);
  writer.Drain();
  return channel.text;
}

TEST(NumberFieldTest, ShowsWhatWriteRightWritesForEverySequence) {
  // Runs counted up across carries and a widening field, repeats, steps back and jumps.
  const std::vector<std::vector<int64_t>> sequences = {
      {1, 2, 3, 9, 10, 11, 99, 100, 101},
      {99998, 99999, 100000, 100001, 100001, 5, 6},
      {0, 1, 1, 1, 2, 0, -1, 0, 1},
      {7, 8, 9999999, 10000000, 10000001, 99999999, 100000000, 12},
      {2147483646, 2147483647, 2147483648, 4294967295, 4294967296, -2147483648},
  };
  // At width 1 the step from 9 to 10 lengthens the text; at width 8 it only fills a blank.
  for (int width : {1, 5, 8}) {
    for (const auto& sequence : sequences) {
      NumberField field;
      field.width = width;
      for (int64_t number : sequence) {
        EXPECT_EQ(std::string(ShowNumber(field, number)), Written(number, width)) << number << " in " << width;
      }
    }
  }
}

// The run passes from 99999 to 100000, where five nines turn to noughts and the text outgrows its
// 5 places.
TEST(NumberFieldTest, CountingUpAThousandTimesAgreesAtEachStep) {
  NumberField field;
  for (int64_t number = 99500; number < 100500; ++number) {
    ASSERT_EQ(std::string(ShowNumber(field, number)), Written(number, 5)) << number;
  }
}

/// The text of `word` as the index writes it: its `length` low bytes.
std::string WordText(const NumberWord& word) {
  // The lowest byte holds the first character, so the copied memory reads in order only on a
  // little-endian machine.
  char bytes[8];
  std::memcpy(bytes, &word.text, 8);
  return std::string(bytes, static_cast<size_t>(word.length));
}

TEST(NumberWordTest, ShowsWhatWriteRightWritesForEverySequence) {
  if (!NumberWord::kUsable) GTEST_SKIP() << "the word form is for little-endian machines";
  // Counted up across carries and every count of digits, repeats, steps back and jumps, the
  // highest number that fits.
  const std::vector<std::vector<uint32_t>> sequences = {
      {0, 1, 2, 9, 10, 11, 19, 20, 99, 100, 101, 109, 110},
      {99998, 99999, 100000, 100001, 100001, 5, 6, 6},
      {999, 1000, 9999, 10000, 123456, 999999, 1000000, 1000001, 9999998, 9999999, 0},
      {7, 3, 4000000, 4000001, 50, 51},
  };
  for (int32_t width : {1, 5, 7}) {
    for (const auto& sequence : sequences) {
      NumberWord word;
      word.width = width;
      for (uint32_t number : sequence) {
        ASSERT_TRUE(NumberWord::Fits(number, width));
        ShowNumber(word, number);
        EXPECT_EQ(WordText(word), Written(number, width)) << number << " in " << width;
        // The bytes above the text must be 0; with at most 7 places the shift stays at 56 bits or
        // less, which is defined for a 64-bit word.
        EXPECT_EQ(word.text >> (8 * word.length), 0U) << number << " in " << width;
      }
    }
  }
  // One step past each bound: 10000000 has eight digits, -1 needs a sign, and a width of 8 exceeds
  // the widest field.
  EXPECT_FALSE(NumberWord::Fits(NumberWord::kLimit, 5));
  EXPECT_FALSE(NumberWord::Fits(-1, 5));
  EXPECT_FALSE(NumberWord::Fits(1, NumberWord::kWidestField + 1));
}

// Both paths take turns here: 99508 to 99509 adds one to the last byte, while 99509 to 99510
// builds the word anew.
TEST(NumberWordTest, CountingUpAgreesAtEachStep) {
  if (!NumberWord::kUsable) GTEST_SKIP() << "the word form is for little-endian machines";
  NumberWord word;
  for (uint32_t number = 99500; number < 100500; ++number) {
    ShowNumber(word, number);
    ASSERT_EQ(WordText(word), Written(number, 5)) << number;
  }
}

}  // namespace
}  // namespace vinta
