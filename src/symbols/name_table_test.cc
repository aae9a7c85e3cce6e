/*
 * Checks NameTable through its public calls: names go in by Find, and the tests compare entry
 * numbers, keys, order and references. Each test builds its own TableHarness, so no names carry
 * over between tests. Entry numbers are compared only with one another, so the tests do not depend
 * on their values.
 */
#include "symbols/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/string_channels.h"

namespace vinta {
namespace {

struct TableHarness {
  TableHarness() { table.Clear(); }
  int32_t Find(std::string text) {
    // Eight readable bytes behind every name, as a listed line has.
    text.append(8, '\0');
    return table.Find(text.data(), text.size() - 8);
  }
  // Members are made in this order: console takes screen and out, and table takes console and
  // heap, so table must stay last.
  StringChannel screen;
  StringChannel out;
  Console console{screen, out};
  HeapBudget heap;
  NameTable table{console, heap};
};

TEST(NameTableTest, ANameIsFoundByAllItsCharactersInAnyCaseOfAToZ) {
  TableHarness h;
  int32_t first = h.Find("is_class_or_interface_or_object");
  EXPECT_EQ(h.Find("IS_CLASS_OR_INTERFACE_OR_OBJECT"), first);
  // Both names share their first 25 characters, so a comparison that stopped at 24 would fail
  // here.
  EXPECT_NE(h.Find("is_class_or_interface_or_dispinterface"), first);
  EXPECT_EQ(h.table.Key(first), "IS_CLASS_OR_INTERFACE_OR_OBJECT");
  // Bytes above 127 keep their case: the key is upper-cased from a to z only.
  EXPECT_NE(h.Find("\xc3\xa4x"), h.Find("\xc3\x84x"));
  EXPECT_EQ(h.Find("ab"), h.Find("AB"));
  EXPECT_NE(h.Find("ab"), h.Find("abc"));
}

TEST(NameTableTest, HoldsEveryNameItMeets) {
  TableHarness h;
  std::vector<int32_t> entries;
  for (int i = 0; i < 20000; ++i) entries.push_back(h.Find("name" + std::to_string(i)));
  for (int i = 0; i < 20000; ++i) EXPECT_EQ(h.Find("NAME" + std::to_string(i)), entries[static_cast<size_t>(i)]);
  // Still 20000 after both passes: the spelling in capitals added no entries.
  EXPECT_EQ(h.table.SortedIdentifiers().size(), 20000u);
}

TEST(NameTableTest, NumbersComeFirstShorterFirstThenNamesByBytes) {
  TableHarness h;
  for (const char* name : {"b", "10", "$1F", "2", "a_", "ab", "1.5", "_x", "&17", "a"}) h.Find(name);
  std::vector<std::string> order;
  for (int32_t e : h.table.SortedIdentifiers()) order.push_back(h.table.Key(e));
  // "1.5" precedes "$1F" although the byte of "$" is lower than that of "1"; "_" is above the
  // capitals, so "AB" precedes "A_".
  const std::vector<std::string> expected = {"2", "10", "1.5", "$1F", "&17", "A", "AB", "A_", "B", "_X"};
  EXPECT_EQ(order, expected);
}

TEST(NameTableTest, ReferencesAreKeptInOrderAcrossRuns) {
  TableHarness h;
  int32_t entry = h.Find("x");
  for (int64_t line = 1; line <= 3000; ++line) h.table.AddReference(entry, line, 1, RefMark::Used);
  int64_t expected = 1;
  h.table.ForEachReference(entry, [&](const PlacedRef& ref) { EXPECT_EQ(ref.line, expected++); });
  // Catches references missing at the end, which the check inside the visit cannot see.
  EXPECT_EQ(expected, 3001);
}

TEST(NameTableTest, KeywordsStandInTableOrder) {
  TableHarness h;
  const std::string_view words[] = {"BEGIN", "END", "CLASS"};
  h.table.LoadKeywords(words);
  ASSERT_EQ(h.table.Keywords().size(), 3u);
  EXPECT_EQ(h.table.Key(h.table.Keywords()[2]), "CLASS");
  EXPECT_EQ(h.Find("class"), h.table.Keywords()[2]);
  EXPECT_EQ(h.table.Entry(h.Find("Begin")).kind, SymbolKind::Keyword);
  EXPECT_EQ(h.table.Entry(h.Find("objcclass")).role, NameRole::Structure);
}

}  // namespace
}  // namespace vinta
