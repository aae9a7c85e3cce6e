#include "platform/number_field.h"

#include <gtest/gtest.h>

#include <cstdint>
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

TEST(NumberFieldTest, CountingUpAThousandTimesAgreesAtEachStep) {
  NumberField field;
  for (int64_t number = 99500; number < 100500; ++number) {
    ASSERT_EQ(std::string(ShowNumber(field, number)), Written(number, 5)) << number;
  }
}

}  // namespace
}  // namespace vinta
