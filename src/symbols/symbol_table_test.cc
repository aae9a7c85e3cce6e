/*
 * Exercises the symbol table by entering names and reading back what it kept: slots, chunk chains,
 * references, use counts, the first overflow line and the heap left. TableTest bundles a table
 * with its console, its heap budget and a scanner position; a test sets the position in state,
 * enters a name and inspects the result. CreateSymbolTable has to run before a name is entered:
 * SymbolTableTest does that in its constructor, the tests on bare fixtures call it themselves.
 * ProbeModel repeats the probing independently as a reference, and the long-name tests drive two
 * tables in step to compare two ways of entry. Running out of heap arrives as a ProgramExit
 * exception, which the heap tests catch.
 */
#include "symbols/symbol_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/exit.h"
#include "symbols/keyword_tables.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

// The home slot depends on the first key character alone: (256 * code + 12) modulo 2039. For 'A',
// code 65, that is 16652 - 8 * 2039 = 340.
constexpr int32_t kHomeOfA = 340;
// A number shorter than twelve characters has a blank, code 32, as its first key character: 8204 -
// 4 * 2039 = 48.
constexpr int32_t kHomeOfNumbers = 48;

std::string Text(const NameKey& key) { return std::string(key.data(), kNameKeyLength); }

/// Where the scanner stands when it reads a name, and what it tells the table of it.
struct Scene {
  int32_t lineNumber = 0;
  int32_t beginDepth = 0;
  int32_t bracketDepth = 0;

  // The last field is true only inside a block at bracket depth exactly 0, so a negative depth
  // counts as being within brackets too. The tests get a RefNode back from a lookup only when it
  // is true.
  Reference Here() const {
    bool inBlock = beginDepth != 0;
    return Reference{static_cast<uint32_t>(lineNumber), inBlock ? RefMark::Used : RefMark::Declared,
                     inBlock && bracketDepth == 0};
  }
};

struct TableTest {
  explicit TableTest(int64_t budget = HeapBudget::kDefaultBudget) : heap(budget) {}

  // Builds the key as the reader does, one character at a time. Characters past the twelfth do not
  // fit the key and go to the chunks of the table's builder, which the lookup then takes over or
  // gives back.
  Found EnterFound(const std::string& name) {
    NameKey key = BlankKey();
    for (char ch : name) table.AppendNameChar(key, ch);
    return table.LookupName(key, SymbolKind::Identifier, state.Here());
  }
  // Null means that no node is held for the caller, not that nothing was recorded: a reference
  // outside a block is stored and still yields null.
  RefNode* Enter(const std::string& name) { return EnterFound(name).held; }
  /// The slot of the entry whose key and chunk texts, joined, are `text`; -1 when none.
  int32_t SlotOf(const std::string& text) {
    // Both lists are searched because loaded keywords hang on a list of their own. The text has to
    // be padded with blanks to a multiple of twelve: "X" needs 11 blanks, "IMPLEMENTATION" needs
    // 10.
    for (int32_t head : {table.identifierHead, table.keywordHead}) {
      for (int32_t e = head; e < kListEnd; e = table.Entry(e).link) {
        std::string held = Text(table.Entry(e).key);
        for (const NameChunk* c = table.Entry(e).chunks; c != nullptr; c = c->next) held += Text(c->text);
        if (held == text) return e;
      }
    }
    return -1;
  }
  // Walks only the list from identifierHead, so entries reachable from keywordHead alone are not
  // counted.
  int ListLength() {
    int n = 0;
    for (int32_t e = table.identifierHead; e < kListEnd; e = table.Entry(e).link) ++n;
    return n;
  }
  std::vector<RefMark> Marks(int32_t slot) {
    std::vector<RefMark> marks;
    table.ForEachReference(slot, [&marks](const Ref& ref) { marks.push_back(ref.mark); });
    return marks;
  }
  // The flush comes first so that text still waiting in the console reaches the screen channel
  // before it is read.
  std::string ConsoleText() {
    console.Flush();
    return screen.text;
  }
  // After each lookup the builder must be back in this state; otherwise the chunks of one name
  // would run into the next.
  bool BuilderEmpty() const {
    const NameBuilder& builder = table.Builder();
    return builder.length == 0 && builder.firstChunk == nullptr && builder.lastChunk == nullptr;
  }

  // Members are initialized in the order of their declaration, so trace, the console and the heap
  // must stay above the table that is built from them, and the two channels above the console.
  bool trace = false;
  Scene state;
  StringChannel screen;
  StringChannel out;
  Console console{screen, out};
  HeapBudget heap;
  SymbolTable table{trace, console, heap};
};

// Creating the table is left out of TableTest so that the heap tests can choose a budget first and
// watch CreateSymbolTable itself stop.
struct SymbolTableTest : ::testing::Test, TableTest {
  SymbolTableTest() { table.CreateSymbolTable(); }
};

TEST_F(SymbolTableTest, BlankKeyEntersNothing) {
  EXPECT_EQ(Enter(""), nullptr);
  // The thirteenth blank lies beyond the key, so this covers a blank name that reaches past the
  // first twelve characters.
  EXPECT_EQ(Enter(std::string(13, ' ')), nullptr);
  EXPECT_EQ(table.identifierHead, kListEnd);
  EXPECT_TRUE(BuilderEmpty());
}

TEST_F(SymbolTableTest, LinesTooWideForANodeAreHeldApartWithTheirMarks) {
  state.beginDepth = 1;
  // The values straddle the limit of the 30 bits a node has for its line: 2^30 - 2 still fits,
  // 2^30 - 1 is the marker itself and so must be held apart like the larger ones.
  const std::vector<uint32_t> lines = {RefNode::kWideLine - 1, RefNode::kWideLine, RefNode::kWideLine + 1, 0x7FFFFFFF};
  // The pointers are used again after further entries, so a node must stay where it is while later
  // references are added.
  std::vector<RefNode*> held;
  for (uint32_t line : lines) {
    state.lineNumber = static_cast<int32_t>(line);
    held.push_back(Enter("X"));
    ASSERT_NE(held.back(), nullptr);
  }
  // A colon marks a held node; the line the table holds for it stays.
  held[1]->SetMark(RefMark::Assigned);
  held[3]->SetMark(RefMark::Labelled);
  int32_t x = SlotOf("X           ");
  // Recorded directly, since this line number does not fit the signed lineNumber of the scene.
  table.RecordReference(x, 0xFFFFFFFF, RefMark::Declared);
  std::vector<std::pair<uint32_t, RefMark>> refs;
  table.ForEachReference(x, [&refs](const Ref& ref) { refs.emplace_back(ref.line, ref.mark); });
  EXPECT_EQ(refs, (std::vector<std::pair<uint32_t, RefMark>>{{lines[0], RefMark::Used},
                                                             {lines[1], RefMark::Assigned},
                                                             {lines[2], RefMark::Used},
                                                             {lines[3], RefMark::Labelled},
                                                             {0xFFFFFFFF, RefMark::Declared}}));
  EXPECT_EQ(table.FirstRef(x).line, lines[0]);
  EXPECT_EQ(table.LastRef(x).line, 0xFFFFFFFF);
}

TEST_F(SymbolTableTest, MarksFollowTheBlockAndBracketDepths) {
  EXPECT_EQ(Enter("X"), nullptr);  // new, outside BEGIN..END
  state.lineNumber = 5;
  state.beginDepth = 1;
  RefNode* held = Enter("X");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->Line(), 5u);
  state.bracketDepth = 1;
  EXPECT_EQ(Enter("X"), nullptr);
  state.bracketDepth = -1;
  EXPECT_EQ(Enter("X"), nullptr);
  state.bracketDepth = 0;
  RefNode* fresh = Enter("Y");  // a new entry inside BEGIN..END is held too
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Mark(), RefMark::Used);

  int32_t x = SlotOf("X           ");
  ASSERT_GE(x, 0);
  // The two references made within brackets returned null but are present here as Used: brackets
  // change what is handed back, not what is stored.
  EXPECT_EQ(Marks(x), (std::vector<RefMark>{RefMark::Declared, RefMark::Used, RefMark::Used,
                                            RefMark::Used}));
  EXPECT_EQ(table.Entry(x).kind, SymbolKind::Identifier);
  EXPECT_EQ(table.LastRef(x).line, 5u);
  EXPECT_EQ(table.FirstRef(x).line, 0u);
  EXPECT_EQ(ListLength(), 2);
  EXPECT_EQ(table.identifierHead, SlotOf("Y           "));  // newest first
}

TEST_F(SymbolTableTest, FoundKeywordIsCountedAndChecked) {
  table.InsertKeyword("BEGIN");
  // The text of a keyword ends at its first blank. The fourteen characters left still need one
  // chunk, "ON" with ten blanks.
  table.InsertKeyword("IMPLEMENTATION  trailing words are ignored");
  int32_t begin = SlotOf("BEGIN       ");
  ASSERT_GE(begin, 0);
  EXPECT_EQ(table.Entry(begin).kind, SymbolKind::Keyword);
  EXPECT_EQ(table.Entry(begin).useCount, 0);
  for (int use = 0; use < 2; ++use) {
    Found found = EnterFound("BEGIN");
    EXPECT_EQ(found.held, nullptr);
    EXPECT_EQ(found.slot, begin);
    EXPECT_EQ(found.word, BlockWord::Begin);
  }
  EXPECT_EQ(table.Entry(begin).useCount, 2);
  EXPECT_EQ(EnterFound("IMPLEMENTATION").word, BlockWord::None);
  EXPECT_EQ(table.Entry(SlotOf("IMPLEMENTATION          ")).useCount, 1);
  // InsertKeyword links into the list from identifierHead, so the two keywords are counted here;
  // looking them up adds no entry.
  EXPECT_EQ(ListLength(), 2);
}

// The first four numbers share home slot 48 and settle at offsets 0, 1, 4 and 9 in order of entry.
// "007" and "7" differ because the leading zeros stay in the key. From twelve digits on there is
// nothing left to align.
TEST_F(SymbolTableTest, NumbersAreRightAligned) {
  Enter("7");
  Enter("70");
  Enter("007");
  Enter("12345678901");
  Enter("123456789012");
  Enter("123456789012345");
  EXPECT_EQ(SlotOf("           7"), kHomeOfNumbers);
  EXPECT_EQ(SlotOf("          70"), kHomeOfNumbers + 1);
  EXPECT_EQ(SlotOf("         007"), kHomeOfNumbers + 4);
  EXPECT_EQ(SlotOf(" 12345678901"), kHomeOfNumbers + 9);
  EXPECT_GE(SlotOf("123456789012"), 0);
  EXPECT_GE(SlotOf("123456789012345         "), 0);
  EXPECT_EQ(ListLength(), 6);
  Enter("7");
  EXPECT_EQ(ListLength(), 6);
}

TEST_F(SymbolTableTest, NumbersOfEveryLengthAreRightAlignedOnBothPaths) {
  // The X makes the twelfth and longest case end in a letter: the leading digit alone decides that
  // a name is treated as a number.
  const std::string digits = "98765432109X";
  for (size_t length = 1; length <= digits.size(); ++length) {
    std::string number = digits.substr(0, length);
    std::string line = number + " and what follows";
    // The length alone ends the name here; the text behind it in the line must not leak into the
    // key. For length 3 the key is nine blanks and "987".
    table.LookupShortName(reinterpret_cast<const unsigned char*>(line.data()),
                          static_cast<int32_t>(length), state.Here());
    EXPECT_GE(SlotOf(std::string(kNameKeyLength - length, ' ') + number), 0) << number;
    int before = ListLength();
    // The same number entered character by character must meet the entry made from the line, so
    // the list may not grow.
    Enter(number);
    EXPECT_EQ(ListLength(), before) << number;
  }
}

TEST_F(SymbolTableTest, LongNamesTakeChunks) {
  Enter("ABCDEFGHIJKL");
  Enter("ABCDEFGHIJKLM");
  Enter("ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_GE(SlotOf("ABCDEFGHIJKL"), 0);
  EXPECT_EQ(table.Entry(SlotOf("ABCDEFGHIJKL")).chunks, nullptr);
  EXPECT_GE(SlotOf("ABCDEFGHIJKLM           "), 0);
  // Twenty-five characters split into 12 in the key, 12 in the first chunk and 1 in the second,
  // which is filled up with 11 blanks.
  int32_t two = SlotOf("ABCDEFGHIJKLMNOPQRSTUVWXY           ");
  ASSERT_GE(two, 0);
  EXPECT_EQ(Text(table.Entry(two).chunks->text), "MNOPQRSTUVWX");
  EXPECT_EQ(table.Entry(two).chunks->next->next, nullptr);
  EXPECT_TRUE(BuilderEmpty());
}

// Both names have the key "IMPLEMENTATI" and differ only in the chunk, "ON" against "ONS". They
// share home slot 349, as 256 * 73 + 12 = 18700 = 9 * 2039 + 349, so the second moves on by one.
TEST_F(SymbolTableTest, ImplementationAndImplementationsAreTwoEntries) {
  Enter("IMPLEMENTATION");
  Enter("IMPLEMENTATIONS");
  int32_t one = SlotOf("IMPLEMENTATION          ");
  int32_t two = SlotOf("IMPLEMENTATIONS         ");
  EXPECT_EQ(one, 349);
  EXPECT_EQ(two, 350);
  state.lineNumber = 3;
  Enter("IMPLEMENTATIONS");
  EXPECT_EQ(table.LastRef(two).line, 3u);
  EXPECT_EQ(table.LastRef(one).line, 0u);
}

// Only the key and the first chunk decide equality. The entry keeps the chunks of the name that
// came first, which is why it is looked up with the "1" at its end.
TEST_F(SymbolTableTest, NamesAgreeingInTwentyFourCharactersAreOne) {
  const std::string common = "ABCDEFGHIJKLMNOPQRSTUVWX";
  Enter(common + "1");
  state.lineNumber = 2;
  Enter(common + "22");
  state.lineNumber = 3;
  Enter(common);  // its first chunk agrees as well
  EXPECT_EQ(ListLength(), 1);
  int32_t slot = SlotOf(common + "1           ");
  ASSERT_GE(slot, 0);
  EXPECT_EQ(table.LastRef(slot).line, 3u);
  // A short name never equals a long one with the same key.
  Enter("ABCDEFGHIJKL");
  EXPECT_EQ(ListLength(), 2);
}

TEST_F(SymbolTableTest, FoundAndDroppedNamesGiveTheirChunksBack) {
  Enter("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  int64_t before = heap.TotalFree();
  Enter("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // The second lookup may cost one reference and nothing else: the chunks assembled for the name
  // are returned once the entry is found.
  EXPECT_EQ(before - heap.TotalFree(), kRefNodeBytes);
}

// Gives five characters for numbers up to 9999, so callers add seven blanks to form a whole key:
// 'A' and 5 give "A0005".
std::string FourDigitName(char first, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%04d", first, n);
  return text;
}

TEST_F(SymbolTableTest, OneFirstLetterFillsItsProbeSequence) {
  // The steps 1, 3, 5 and so on add up to squares, so the k-th name lands k * k slots behind home:
  // 340, 341, 344, 349. As 2039 is prime, these slots all differ within one sequence.
  for (int k = 0; k < kProbeLength; ++k) {
    Enter(FourDigitName('A', k));
    ASSERT_EQ(SlotOf(FourDigitName('A', k) + "       "), (kHomeOfA + k * k) % kTableModulus) << k;
  }
  EXPECT_EQ(table.FirstOverflowLine(), -1);
  state.lineNumber = 77;
  state.beginDepth = 1;
  // This name has 20 characters, so a chunk already exists when the search fails; the builder
  // check below shows that it does not stay behind.
  EXPECT_EQ(Enter(FourDigitName('A', 1019) + "_LONGER_THAN_24"), nullptr);
  EXPECT_EQ(table.FirstOverflowLine(), 77);
  EXPECT_TRUE(BuilderEmpty());
  state.lineNumber = 78;
  int64_t before = heap.TotalFree();
  EXPECT_EQ(Enter("A_DROPPED_AS_WELL"), nullptr);
  EXPECT_EQ(heap.TotalFree(), before);
  EXPECT_EQ(table.FirstOverflowLine(), 77);
  EXPECT_EQ(ListLength(), kProbeLength);
  // A full sequence blocks new names only; one that is already in the table is still found and
  // gets its reference.
  EXPECT_NE(Enter(FourDigitName('A', 5)), nullptr);
  EXPECT_EQ(table.LastRef(SlotOf("A0005       ")).line, 78u);
  Enter("B");
  EXPECT_GE(SlotOf("B           "), 0);
}

TEST_F(SymbolTableTest, ShortNamesOfAFullSequenceStayDroppedAndHeldOnesAreFound) {
  // The scanner's lookup, straight from a name's text.
  auto look = [this](const std::string& name) {
    // Twelve blanks follow the name because a key is read as twelve bytes whatever the name's
    // length, as KeyOfText does.
    std::string line = name + std::string(12, ' ');
    auto text = reinterpret_cast<const unsigned char*>(line.c_str());
    return table.LookupShortName(text, static_cast<int32_t>(name.size()),
                                 state.Here())
        .held;
  };
  state.beginDepth = 1;
  for (int k = 0; k < kProbeLength; ++k) ASSERT_NE(look(FourDigitName('A', k)), nullptr) << k;
  EXPECT_EQ(table.FirstOverflowLine(), -1);
  // The same two names are tried on three lines, so that a lookup after the first failure must
  // fail again and must not move the overflow line from 40.
  for (int32_t line : {40, 41, 42}) {
    state.lineNumber = line;
    EXPECT_EQ(look("ADROPPED"), nullptr) << line;
    EXPECT_EQ(look("A1019"), nullptr) << line;
  }
  EXPECT_EQ(table.FirstOverflowLine(), 40);
  EXPECT_EQ(ListLength(), kProbeLength);
  EXPECT_EQ(SlotOf("ADROPPED    "), -1);
  RefNode* held = look("A0500");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->Line(), 42u);
  EXPECT_EQ(Marks(SlotOf("A0500       ")), (std::vector<RefMark>{RefMark::Used, RefMark::Used}));
}

TEST_F(SymbolTableTest, ReferencesAreWalkedInOrderAcrossRunsAndBlocks) {
  // More references than the first block holds, two names taking runs in turn.
  const uint32_t kLines = 70000;
  for (uint32_t line = 0; line < kLines; ++line) {
    state.lineNumber = static_cast<int32_t>(line);
    // X is referenced on each line and Y on every third, so their runs of nodes interleave and
    // each walk has to pass over the other's nodes.
    Enter("X");
    if (line % 3 == 0) Enter("Y");
  }
  std::vector<uint32_t> lines;
  table.ForEachReference(SlotOf("X           "), [&lines](const Ref& ref) { lines.push_back(ref.line); });
  ASSERT_EQ(lines.size(), kLines);
  for (uint32_t line = 0; line < kLines; ++line) ASSERT_EQ(lines[line], line);
  size_t ys = 0;
  table.ForEachReference(SlotOf("Y           "), [&ys](const Ref& ref) { EXPECT_EQ(ref.line, 3 * ys++); });
  EXPECT_EQ(ys, (kLines + 2) / 3);
}

TEST_F(SymbolTableTest, LoadedKeywordsLeaveFewerSlotsForOneLetter) {
  LoadKeywords(Dialect::Turbo, table);
  int taken = 0;
  for (int k = 0; k < kProbeLength; ++k) {
    // Counts each occupied slot on the path of A, whatever the first letter of the keyword in it,
    // since any of them lengthens the probing.
    if (!IsBlankKey(table.Entry((kHomeOfA + k * k) % kTableModulus).key)) ++taken;
  }
  EXPECT_GE(taken, 3);  // ABSOLUTE, AND and ARRAY at least
  for (int k = 0; k < kProbeLength - taken; ++k) Enter(FourDigitName('A', k));
  // LoadKeywords leaves its keywords off the identifier list, so just the names entered here are
  // counted.
  EXPECT_EQ(ListLength(), kProbeLength - taken);
  EXPECT_EQ(table.FirstOverflowLine(), -1);
  state.lineNumber = 9;
  Enter("AFTER");
  EXPECT_EQ(table.FirstOverflowLine(), 9);
  EXPECT_EQ(ListLength(), kProbeLength - taken);
}

TEST_F(SymbolTableTest, TraceWritesCollisionsOfNewNamesOnly) {
  trace = true;
  Enter("AXY");
  Enter("ABC");
  Enter("AZZ");
  Enter("ABC");
  Enter("7");
  // The number is the step reached when the search ends, not a count of collisions: ABC meets one
  // occupied slot and the step goes from 1 to 3, AZZ meets two and it goes to 5. AXY and 7 find
  // their home slots free, and the second ABC is not new.
  EXPECT_EQ(ConsoleText(), "ABC         3 collision\r\nAZZ         5 collision\r\n");
}

// The probing written out step by step, slot by slot, to check the table against.
struct ProbeModel {
  struct Slot {
    std::string key;    // empty while free
    std::string chunk;  // the first 12 characters behind the key; empty without
  };
  std::vector<Slot> slots = std::vector<Slot>(kTableSlots);

  /// The slot the name ends in, and whether it was new; -1 when it is dropped.
  std::pair<int32_t, bool> Lookup(const std::string& name) {
    std::string key = name.substr(0, 12);
    key.resize(12, ' ');
    // A leading digit is enough, so "1A" is aligned like a number: ten blanks and "1A".
    if (name[0] >= '0' && name[0] <= '9' && name.size() < 12) {
      key = std::string(12 - name.size(), ' ') + name;
    }
    // Characters from the 25th on are left out, as they play no part in telling names apart.
    std::string chunk = name.size() > 12 ? name.substr(12, 12) : "";
    if (!chunk.empty()) chunk.resize(12, ' ');
    int32_t h = (256 * static_cast<unsigned char>(key[0]) + 12) % kTableModulus;
    for (int32_t step = 1;;) {
      Slot& slot = slots[static_cast<size_t>(h)];
      if (slot.key == key && slot.chunk == chunk) return {h, false};
      // A stored key has twelve characters, so an empty one can only mean a free slot.
      if (slot.key.empty()) {
        slot = Slot{key, chunk};
        return {h, true};
      }
      h = (h + step) % kTableModulus;
      step += 2;
      // The step is odd and grows by 2, so it equals 2039 after 1019 slots have been examined; the
      // name is then dropped.
      if (step == kTableModulus) return {-1, false};
    }
  }
};

TEST_F(SymbolTableTest, SlotsAreThoseOfPlainProbing) {
  ProbeModel model;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    // A fixed seed and unsigned wrap-around give the same names on each run. The lowest bits of
    // such a generator repeat in short cycles, hence the shift by 8.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  const std::string firsts = "ABCD1$";
  for (int i = 0; i < 6000; ++i) {
    state.lineNumber = i;
    // Few first letters and short tails, so names collide, repeat and overflow.
    std::string name(1, firsts[next(static_cast<uint32_t>(firsts.size()))]);
    // Every third name may have up to 30 characters, enough for a second chunk; the rest have at
    // most 5 and repeat often.
    size_t length = 1 + next(i % 3 == 0 ? 30 : 5);
    while (name.size() < length) name += static_cast<char>('0' + next(i % 2 == 0 ? 3 : 40));
    auto [slot, isNew] = model.Lookup(name);
    int32_t head = table.identifierHead;
    Enter(name);
    if (slot < 0) {
      ASSERT_EQ(table.identifierHead, head) << name;
      ASSERT_NE(table.FirstOverflowLine(), -1) << name;
      continue;
    }
    // The line is unique to this round, so finding it in the model's slot proves that the table
    // ended in the same slot.
    ASSERT_EQ(table.LastRef(slot).line, static_cast<uint32_t>(i)) << name;
    // A new entry becomes the head of the list. The second condition excludes a found name that
    // was the newest already, where the head equals the slot without anything being added.
    ASSERT_EQ(table.identifierHead == slot && head != slot, isNew) << name;
  }
  // Makes sure the sequence of names really reached the overflow branch above.
  EXPECT_NE(table.FirstOverflowLine(), -1);
}

struct SmallHeapTest : TableTest {
  static constexpr int64_t kTable = kSymbolEntryBytes * kTableSlots;
  // The budget is the size of the table plus afterTable, so a test states just the bytes it wants
  // beyond the table.
  explicit SmallHeapTest(int64_t afterTable = 0) : TableTest(kTable + afterTable) {}
  /// Runs `step`, which must stop the program with the heap message.
  void ExpectHeapStop(const std::function<void()>& step) {
    try {
      step();
      ADD_FAILURE() << "no stop";
    } catch (const ProgramExit& stop) {
      EXPECT_EQ(stop.code, 1);
    }
    // Compares only the end, because trace lines may stand on the console before the message.
    EXPECT_TRUE(ConsoleText().ends_with(" Not sufficient Heap storage. VINTA aborted. \r\n"));
  }
};

/// Enters `name`, more than twelve characters, through LookupLongName from a line with
/// slack behind it.
RefNode* EnterLong(TableTest& t, const std::string& name) {
  std::string line = name + std::string(2 * kNameKeyLength, ' ');
  return t.table
      .LookupLongName(reinterpret_cast<const unsigned char*>(line.data()), static_cast<int32_t>(name.size()),
                      t.state.Here())
      .held;
}

/// The names of the comparisons below: long ones found, new, agreeing in 24 characters,
/// and dropped once the letter L has filled its probe sequence.
std::vector<std::string> LongNameSequence() {
  std::vector<std::string> names;
  for (const char* name : {"LONGNAME_THIRTEEN", "LONGNAME_THIRTEEN", "ABCDEFGHIJKLMNOPQRSTUVWX",
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789AB",
                           "ABCDEFGHIJKL1", "ABCDEFGHIJKLM"}) {
    names.push_back(name);
  }
  // Three names more than the sequence has slots, and LONGNAME_THIRTEEN already occupies one of
  // them, so the last ones are certain to be dropped.
  for (int k = 0; k < kProbeLength + 3; ++k) names.push_back(FourDigitName('L', k));
  for (const char* name : {"LONGNAME_THIRTEEN", "LONGNAME_DROPPED_AFTER_THE_TABLE_FILLED", "LONGNAME_ABCDEFGHIJKLMNOP"}) {
    names.push_back(name);
  }
  return names;
}

TEST(LongNameTest, FromTheLineAsFromCharacterByCharacter) {
  TableTest bySteps, fromLine;
  bySteps.table.CreateSymbolTable();
  fromLine.table.CreateSymbolTable();
  int line = 1;
  for (const std::string& name : LongNameSequence()) {
    bySteps.state.lineNumber = fromLine.state.lineNumber = ++line;
    // Alternates between inside and outside a block, so that both returned nodes and null are
    // compared.
    bySteps.state.beginDepth = fromLine.state.beginDepth = line % 2;
    RefNode* expected = bySteps.Enter(name);
    // LookupLongName is for names beyond twelve characters; shorter ones take the same path in
    // both tables and keep them in step.
    RefNode* got = name.size() > kNameKeyLength ? EnterLong(fromLine, name) : fromLine.Enter(name);
    // The nodes belong to different tables, so only whether one was returned can be compared.
    ASSERT_EQ(got == nullptr, expected == nullptr) << name;
    ASSERT_EQ(fromLine.heap.TotalFree(), bySteps.heap.TotalFree()) << name;
    ASSERT_EQ(fromLine.table.FirstOverflowLine(), bySteps.table.FirstOverflowLine()) << name;
    ASSERT_EQ(fromLine.ListLength(), bySteps.ListLength()) << name;
    ASSERT_TRUE(fromLine.BuilderEmpty()) << name;
  }
  for (std::string text : {"LONGNAME_THIRTEEN", "ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLM"}) {
    // Rounds the length up to whole chunks as SlotOf expects: for 17 characters, (17 + 11) / 12 *
    // 12 = 24.
    text.resize((text.size() + kNameKeyLength - 1) / kNameKeyLength * kNameKeyLength, ' ');
    int32_t slot = bySteps.SlotOf(text);
    ASSERT_GE(slot, 0) << text;
    EXPECT_EQ(fromLine.SlotOf(text), slot) << text;
    EXPECT_EQ(fromLine.Marks(slot), bySteps.Marks(slot)) << text;
  }
}

TEST(LongNameTest, HeapRunsOutAtTheSameName) {
  // Budgets around the tests of a RefNode and of each chunk of a 40-character name.
  const std::vector<std::string> names = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD",
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCE"};
  // Going up byte by byte shows a limit that differs by a single byte between the two paths. The
  // three names agree in 24 characters and so share one entry, which covers both a new name and
  // found ones.
  for (int64_t extra = 0; extra < 200; ++extra) {
    auto stopsAt = [&](bool fromLine) {
      SmallHeapTest t(extra);
      // Stands outside the try block, so the table has to fit even with no extra bytes; a stop
      // here would leave the lambda and fail the test.
      t.table.CreateSymbolTable();
      for (size_t i = 0; i < names.size(); ++i) {
        try {
          fromLine ? EnterLong(t, names[i]) : t.Enter(names[i]);
        } catch (const ProgramExit&) {
          return static_cast<int>(i);
        }
      }
      return -1;
    };
    EXPECT_EQ(stopsAt(true), stopsAt(false)) << extra;
  }
}

TEST(KeyOfTextTest, AgreesWithTheReaderForEveryNameCharacterInEveryPlace) {
  const std::string nameChars = "$0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
  // Each character stands once in each of the twelve places, among neighbours that vary;
  // what follows the name may be any byte.
  for (size_t value = 0; value < nameChars.size(); ++value) {
    for (int place = 0; place < kNameKeyLength; ++place) {
      unsigned char text[kNameKeyLength];
      // The 64 name characters are walked in strides of 5, so the neighbours include capitals,
      // small letters and digits, and they shift with each value.
      for (int i = 0; i < kNameKeyLength; ++i) text[i] = static_cast<unsigned char>(nameChars[(value * 7 + static_cast<size_t>(i) * 5) % nameChars.size()]);
      text[place] = static_cast<unsigned char>(nameChars[value]);
      for (int length = 0; length <= kNameKeyLength; ++length) {
        unsigned char withRest[kNameKeyLength];
        // The filler runs from 0xFF down to 46, thus on both sides of 0x80 and through letters;
        // none of it may show in the key or disturb the case change of the name's own bytes.
        for (int i = 0; i < kNameKeyLength; ++i) withRest[i] = i < length ? text[i] : static_cast<unsigned char>(0xFF - i * 19);
        NameKey expected = BlankKey();
        // The expected key is built by the plain table, one character at a time, independently of
        // the word arithmetic in KeyOfText.
        for (int i = 0; i < length; ++i) expected[static_cast<size_t>(i)] = static_cast<char>(AsciiUpper(text[i]));
        ASSERT_EQ(Text(KeyOfText(withRest, length)), Text(expected)) << value << " " << place << " " << length;
      }
    }
  }
}

TEST(HeapTest, TableNeedsMoreThanItsReserve) {
  // A budget equal to the reserve is still too small; one byte more is enough, as the second half
  // shows.
  TableTest tight(kTableHeapReserve);
  try {
    tight.table.CreateSymbolTable();
    ADD_FAILURE() << "no stop";
  } catch (const ProgramExit& stop) {
    EXPECT_EQ(stop.code, 1);
  }
  EXPECT_EQ(tight.ConsoleText(), " Not sufficient Heap storage. VINTA aborted. \r\n");
  TableTest enough(kTableHeapReserve + 1);
  enough.table.CreateSymbolTable();
  EXPECT_EQ(enough.ConsoleText(), "");
}

TEST(HeapTest, RefNodeNeedsMoreThanSevenBytes) {
  // Eight bytes beyond the table let the first reference pass although it counts 16 against the
  // budget, so the test before it asks for less than the full charge. The second reference then
  // stops the program.
  SmallHeapTest h(8);
  h.table.CreateSymbolTable();
  h.Enter("X");
  h.ExpectHeapStop([&h] { h.Enter("X"); });
}

TEST(HeapTest, ChunkNeedsMoreThanSeventeenBytes) {
  SmallHeapTest h(17);
  h.table.CreateSymbolTable();
  // The thirteenth character needs a chunk, and 17 bytes do not suffice for it.
  h.ExpectHeapStop([&h] { h.Enter("ABCDEFGHIJKLM"); });
}

TEST(HeapTest, TraceLineComesBeforeTheRefNodeTest) {
  // AXY uses up 16 of the 24 bytes, and ABC passes with the 8 that remain. AZZ then fails at its
  // reference, by which time its trace line has been written.
  SmallHeapTest h(8 + kRefNodeBytes);
  h.table.CreateSymbolTable();
  h.trace = true;
  h.Enter("AXY");
  h.Enter("ABC");
  h.ExpectHeapStop([&h] { h.Enter("AZZ"); });
  EXPECT_EQ(h.ConsoleText(),
            "ABC         3 collision\r\nAZZ         5 collision\r\n"
            " Not sufficient Heap storage. VINTA aborted. \r\n");
}

}  // namespace
}  // namespace vinta
