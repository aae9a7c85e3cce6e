/*
 * Fills a SymbolTable and a NameTable by hand and reads both back through the IndexSource
 * interface alone. Described turns what that interface tells into one text, so a single comparison
 * covers order, names, references, counts and reserved words. Both cases include a line too large
 * for the table's reference form, which has to come back whole through WideRef.
 */
#include "symbols/index_source.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "symbols/name_table.h"
#include "symbols/symbol_table.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

/// What a reader of `source` alone finds: each identifier in index order as "name:"
/// followed by its references as "file/line mark" and its count, then the reserved words
/// used with their counts.
std::string Described(const IndexSource& source) {
  // Indexed by the value of RefMark, so a new or moved mark needs its character here. A used name
  // shows a blank.
  static constexpr char kMarks[] = {'*', '=', ':', ' '};
  std::string text;
  std::string room;
  for (int32_t entry : source.IndexOrder()) {
    // `room` is shared by all entries, so the name is copied before the next call can overwrite
    // it.
    text += "[" + std::string(source.Name(entry, room)) + "]";
    ForEachPlacedRef(source, entry, [&text](const PlacedRef& ref) {
      text += " " + std::to_string(ref.file) + "/" + std::to_string(ref.line) + kMarks[static_cast<int>(ref.mark)];
    });
    text += " #" + std::to_string(source.RefCount(entry)) + (source.IsIdentifier(entry) ? "\n" : " reserved?\n");
  }
  for (const KeywordCount& keyword : source.UsedKeywords()) {
    text += std::string(keyword.name) + "=" + std::to_string(keyword.count) + "\n";
  }
  return text;
}

// The channels stand before the console because members are built in order and it is built from
// them.
struct Machine {
  StringChannel screen;
  StringChannel out;
  Console console{screen, out};
  HeapBudget heap;
};

TEST(IndexSourceTest, SymbolTableTellsWholeKeysRunsAndWideLines) {
  Machine m;
  bool trace = false;
  SymbolTable table(trace, m.console, m.heap);
  table.CreateSymbolTable();
  // Enters one occurrence the way a scan would, character by character into a blank key, and
  // returns the entry's slot.
  auto enter = [&table](std::string_view name, SymbolKind kind, int64_t line, RefMark mark) {
    NameKey key = BlankKey();
    for (char c : name) table.AppendNameChar(key, c);
    return table.LookupName(key, kind, Reference{line, mark, false}).slot;
  };
  int32_t x = enter("X", SymbolKind::Identifier, 3, RefMark::Declared);
  // More references than the first runs hold, and lines that a node cannot hold.
  for (int64_t line = 4; line < 40; ++line) enter("X", SymbolKind::Identifier, line, RefMark::Used);
  // Beyond what a node's line can hold. With the first entry and the 36 of the loop this makes 38
  // references.
  table.RecordReference(x, int64_t{RefNode::kWideLine} + 5, RefMark::Assigned);
  // Its 18 characters need two keys of 12, so the name is told with six blanks behind it.
  enter("A_NAME_OF_FOURTEEN", SymbolKind::Identifier, 7, RefMark::Labelled);
  std::string xRefs = " 1/3*";
  for (int line = 4; line < 40; ++line) xRefs += " 1/" + std::to_string(line) + " ";
  xRefs += " 1/" + std::to_string(int64_t{RefNode::kWideLine} + 5) + "=";
  // Unsorted, the list stands as the table links it: the name entered last first.
  EXPECT_EQ(Described(table), "[A_NAME_OF_FOURTEEN      ] 1/7: #1\n[X           ]" + xRefs + " #38\n");
  EXPECT_EQ(table.FirstOverflowLine(), -1);
}

TEST(IndexSourceTest, NameTableTellsFilesAndWideLines) {
  Machine m;
  NameTable table(m.console, m.heap);
  const std::vector<std::string_view> words = {"BEGIN", "END", "UNIT"};
  table.LoadKeywords(words);
  auto find = [&table](std::string text) {
    // Keeps eight readable bytes behind the name, while the length passed to Find leaves them out.
    text.append(8, '\0');
    return table.Find(text.data(), text.size() - 8);
  };
  // Entered as bb, a_name, 10, but told in index order: digits first, then letters, upper-cased.
  int32_t b = find("bb");
  int32_t a = find("a_name_longer_than_twelve");
  int32_t digits = find("10");
  table.AddReference(b, 2, 1, RefMark::Declared);
  table.AddReference(b, 117, 2, RefMark::Used);
  table.AddReference(b, int64_t{FileRef::kWideLine} + 1, 1, RefMark::Assigned);
  table.AddReference(a, 5, 3, RefMark::Labelled);
  table.AddReference(digits, 9, 1, RefMark::Used);
  // BEGIN and UNIT keep a count of zero and so are not told.
  ++table.Entry(find("end")).useCount;
  EXPECT_EQ(Described(table), "[10] 1/9  #1\n"
                              "[A_NAME_LONGER_THAN_TWELVE] 3/5: #1\n"
                              "[BB] 1/2* 2/117  1/" + std::to_string(int64_t{FileRef::kWideLine} + 1) + "= #3\n"
                              "END=1\n");
  EXPECT_EQ(table.FirstOverflowLine(), -1);
}

}  // namespace
}  // namespace vinta
