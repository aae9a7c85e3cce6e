/*
 * Checks with a table of cases that places in a held line, from 0, lead back to stored bytes, from
 * 1.
 */
#include "source/stored_column.h"

#include <gtest/gtest.h>

namespace vinta {
namespace {

TEST(StoredColumnTest, APlaceOfTheHeldLineIsTheByteOfTheStoredLineThatGaveIt) {
  // In "a\x01\tX" the kept control character fills place 1 but no column, so the tab gives seven
  // blanks, places 2 to 8, and X at 9 is byte 4.
  struct Case {
    const char* label;
    std::string stored;
    int64_t heldIndex;
    bool dropOthers;
    int64_t column;
  } cases[] = {
      {"held as stored", "", 6, true, 7},
      {"behind a tab at the start", "\tX := 1;", 8, true, 2},
      {"inside a tab's blanks", "\tX", 5, true, 1},
      {"a tab after text stops at the next multiple of 8", "ab\tX", 8, true, 4},
      {"two tabs", "\t\tX", 16, true, 3},
      {"a dropped control character takes no place", "a\x01" "b", 1, true, 3},
      {"a kept one takes a place but no column", "a\x01\tX", 9, false, 4},
      {"bytes above 127 count one each", "\t\xc3\xa9t\xc3\xa9 := [2;", 17, true, 11},
      {"the appended blank behind the line", "\tab", 10, true, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredColumn(c.stored, c.heldIndex, c.dropOthers), c.column) << c.label;
  }
}

}  // namespace
}  // namespace vinta
