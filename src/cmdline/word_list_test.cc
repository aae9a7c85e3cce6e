/*
 * Checks how an abbreviation is matched against a list cut into slots of equal width, with the
 * slot number, 0 or -1 as the result.
 */
#include "cmdline/word_list.h"

#include <gtest/gtest.h>

#include <string>

namespace vinta {
namespace {

// Five slots of nine characters, 45 in all; the trailing blanks fill the last slot.
constexpr std::string_view kDialects = "TURBO    PASCAL86 K-ZEP    ZEP8000  ZEP286   ";

TEST(WordListTest, DialectAbbreviations) {
  struct Case {
    std::string word;
    int index;
  };
  // The empty word begins all five slots and so gives -1. "ZEP286" with four blanks has ten
  // characters, more than a slot, and gives 0.
  const Case cases[] = {
      {"TURBO", 1},  {"turbo", 1},       {"T", 1},         {"TURBO ", 1},     {"P", 2},
      {"PASCAL", 2}, {"PASCAL86", 2},    {"pascal86 ", 2}, {"K", 3},          {"k-zep", 3},
      {"ZEP8", 4},   {"ZEP2", 5},        {"ZEP", -1},      {"Z", -1},         {"", -1},
      {"X", 0},      {"TURBOPASCAL", 0}, {"PASCAL86X", 0}, {"ZEP286    ", 0}, {"TURBO  X", 0},
  };
  CaseTables tables;
  for (const Case& c : cases) {
    EXPECT_EQ(WordListIndex(c.word, 9, kDialects, tables), c.index) << '"' << c.word << '"';
  }
}

TEST(WordListTest, OnlyWholeSlotsHoldWords) {
  CaseTables tables;
  // One character short of 45, so the fifth slot is dropped and "ZEP" now fits slot 4 alone.
  std::string list44(kDialects.substr(0, 44));
  EXPECT_EQ(WordListIndex("ZEP286", 9, list44, tables), 0);
  EXPECT_EQ(WordListIndex("ZEP", 9, list44, tables), 4);
  EXPECT_EQ(WordListIndex("", 9, "TURBO", tables), 0);
  EXPECT_EQ(WordListIndex("T", 9, "TURBO", tables), 0);
  EXPECT_EQ(WordListIndex("B", 1, "ABC", tables), 2);
}

}  // namespace
}  // namespace vinta
