/*
 * Checks that SortIdentifiers relinks the identifier list in key order and leaves equal keys in
 * list order. Each test scans a small source, and Sorted records the links and the head before it
 * sorts. The tests then walk the sorted list for its keys, or compare the links with those
 * recorded.
 */
#include "report/sort_identifiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/test_machine.h"

namespace vinta {
namespace {

/// Scans `source`, whose names form the identifier list newest first.
struct Sorted {
  // The links and the head must be taken between the scan, which builds the list, and the sort,
  // which overwrites them.
  explicit Sorted(const std::string& source) : h(source) {
    h.Scan();
    before = Links();
    headBefore = h.run.table.identifierHead;
    SortIdentifiers(h.run.table);
  }
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    // The bound ends the walk should the links ever form a ring; the longest list here has 1500
    // entries.
    for (int32_t e = h.run.table.identifierHead; e < kListEnd && keys.size() < 3000;
         e = h.run.table.Entry(e).link) {
      keys.emplace_back(h.run.table.Entry(e).key.data(), kNameKeyLength);
    }
    return keys;
  }
  // Takes the link of every slot in the table, not just those on the list, so a stray write
  // elsewhere shows too.
  std::vector<int32_t> Links() {
    std::vector<int32_t> links;
    for (int32_t e = 0; e < kTableSlots; ++e) links.push_back(h.run.table.Entry(e).link);
    return links;
  }
  const SymbolEntry* Slot(int32_t e) { return &h.run.table.Entry(e); }

  ScanHarness h;
  std::vector<int32_t> before;
  int32_t headBefore;
};

using Keys = std::vector<std::string>;

// Both words are keywords and go to another list, so the identifier list has only its end mark.
TEST(SortIdentifiersTest, EmptyListStaysEmpty) {
  Sorted s("begin end\n");
  EXPECT_EQ(s.h.run.table.identifierHead, kListEnd);
  EXPECT_EQ(s.Links(), s.before);
}

TEST(SortIdentifiersTest, OneEntryIsUnchanged) {
  Sorted s("x\n");
  EXPECT_EQ(s.Keys(), Keys{"X           "});
  EXPECT_EQ(s.h.run.table.identifierHead, s.headBefore);
  EXPECT_EQ(s.Slot(s.headBefore)->link, kListEnd);
}

TEST(SortIdentifiersTest, SortedListIsNotRelinked) {
  Sorted s("c b a\n");  // the newest first: A, B, C
  EXPECT_EQ(s.Keys(), (Keys{"A           ", "B           ", "C           "}));
  EXPECT_EQ(s.Links(), s.before);
  EXPECT_EQ(s.h.run.table.identifierHead, s.headBefore);
}

TEST(SortIdentifiersTest, DescendingListEndsAscending) {
  Sorted s("a b c d\n");
  EXPECT_EQ(s.Keys(), (Keys{"A           ", "B           ", "C           ", "D           "}));
  // Find gives a pointer, the head is a slot index: the distance from slot 0 turns one into the
  // other.
  EXPECT_EQ(s.h.run.table.identifierHead, s.h.Find("A           ") - s.Slot(0));
  EXPECT_EQ(s.h.Find("D           ")->link, kListEnd);
}

// The three long names share their first 12 characters, which are the whole key. Newest first the
// list is A, R, Q, B, P, so a stable sort must leave R, Q, P.
TEST(SortIdentifiersTest, EqualKeysComeOutLaterAppearingFirst) {
  Sorted s("ABCDEFGHIJKLMNOP b ABCDEFGHIJKLMNOQ ABCDEFGHIJKLMNOR a\n");
  Keys keys = s.Keys();
  ASSERT_EQ(keys, (Keys{"A           ", "ABCDEFGHIJKL", "ABCDEFGHIJKL", "ABCDEFGHIJKL",
                        "B           "}));
  std::string lastLetters;
  for (int32_t e = s.Slot(s.h.run.table.identifierHead)->link, i = 0; i < 3;
       e = s.Slot(e)->link, ++i) {
    // The chunk holds what follows the key, such as "MNOP"; its fourth letter tells the three
    // entries apart.
    lastLetters += s.Slot(e)->chunks->text[3];
  }
  EXPECT_EQ(lastLetters, "RQP");
}

// Numbers are set to the right of the key, so their leading blanks put 7 before 10 and both before
// "$". Names are set to the left.
TEST(SortIdentifiersTest, KeyOrder) {
  Sorted s("x_ y x1 a10 _ 10 x $ff 123456789012 7 1e5 z9 $\n");
  EXPECT_EQ(s.Keys(), (Keys{"           7", "          10", "         1E5", "$           ",
                            "$FF         ", "123456789012", "A10         ", "X           ",
                            "X1          ", "X_          ", "Y           ", "Z9          ",
                            "_           "}));
}

TEST(SortIdentifiersTest, ManyEntries) {
  std::string source;
  for (int i = 0; i < 1500; ++i) {
    // 7919 and 1500 have no common factor, so n takes each value from 0 to 1499 once, in scattered
    // order: i = 1 gives 419 and the name "d419".
    int n = i * 7919 % 1500;
    source += std::string(1, static_cast<char>('a' + n % 26)) + std::to_string(n) + "\n";
  }
  Sorted s(source);
  Keys keys = s.Keys();
  ASSERT_EQ(keys.size(), 1500u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

}  // namespace
}  // namespace vinta
