/*
 * Loads the dialects' reserved words and checks what the loading leaves behind: the order of the
 * keyword list, the use counts and the collision lines on the screen. Five dialects go through the
 * fixed table, each in a fresh run held by a Loaded, and are compared with the words spelled out
 * here. Other tests scan short sources through a ScanHarness to see which names count as reserved.
 * FPC and DELPHI are checked only as sorted word tables.
 */
#include "symbols/keyword_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_machine.h"

namespace vinta {
namespace {

// Splits on white space, so in a list written as adjacent literals each piece but the last needs a
// blank at its end; without it two words would fuse into one.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// What one dialect's loading must give: `words` in table order, and `collisions` lines in the
// trace. `count` stands apart, so that a word lost from both `words` and the table still shows.
struct DialectCase {
  Dialect dialect;
  size_t count;
  int collisions;
  const char* words;
};

const DialectCase kDialects[] = {
    {Dialect::Turbo, 48, 28,
     "ABSOLUTE AND ARRAY BEGIN CASE CONST DIV DO DOWNTO ELSE END EXTERNAL FILE FOR FORWARD "
     "FUNCTION GOTO IF IMPLEMENTATION IN INLINE INTERFACE INTERRUPT LABEL MOD NIL NOT OF OR "
     "PACKED PROCEDURE PROGRAM RECORD REPEAT SET SHL SHR STRING THEN TO TYPE UNIT UNTIL USES "
     "VAR WHILE WITH XOR"},
    {Dialect::Pascal86, 40, 21,
     "AND ARRAY BEGIN CASE CONST DIV DO DOWNTO ELSE END EXTERNAL FILE FOR FORWARD FUNCTION "
     "GOTO IF IN LABEL MOD NIL NOT OF OR OTHERWISE PACKED PRIVATE PROCEDURE PROGRAM PUBLIC "
     "RECORD REPEAT SET THEN TO TYPE UNTIL VAR WHILE WITH"},
    {Dialect::KZep, 51, 31,
     "AND ARRAY AS BEGIN CASE CONST CONTINUELOOP DIV DO DOWNTO ELSE END ENDLOOP EXIT EXITLOOP "
     "EXTERNAL FOR FORWARD FUNCTION GETSWITCH GOTO IF IN INSPECT LOCKBUF LOCKDATA LOOP MOD NOT "
     "OF OR OTHERWISE PACKED PROCEDURE PROGRAM RECORD REGION REPEAT SET SHARED SHIFT THEN TO "
     "TYPE TYPESIZE UNTIL VAR VARSIZE WHILE WITH XOR"},
    {Dialect::Zep8000, 50, 31,
     "AND ARRAY AS BEGIN BEGINBODY CASE CHANNEL CONST CONTINUELOOP DIV DO DOWNTO ELSE END "
     "ENDLOOP EXIT EXITLOOP EXPORT EXTERNAL FOR FORWARD FUNCTION GOTO IF IN INCLUDE LABEL LOCK "
     "LOCKMES LOOP MOD NOT OF OR OTHERWISE PACKED POOL PREFIX PROCEDURE PROCESS RECORD REPEAT "
     "SET THEN TO TYPE UNTIL VAR WHILE WITH"},
    {Dialect::Zep286, 50, 30,
     "AND ARRAY AS BEGIN CASE CONST CONTINUELOOP DIV DO DOWNTO ELSE END ENDLOOP EXIT EXITLOOP "
     "EXTERNAL FOR FORWARD FUNCTION GOTO IF IN INSPECT LOCK LOCKBUF LOCKDATA LOCKMES LOOP MOD "
     "NOT OF OR OTHERWISE PACKED PROCEDURE PROGRAM RECORD REGION REPEAT SET SHARED SHIFT THEN "
     "TO TYPE UNTIL VAR WHILE WITH XOR"},
};

/// A fresh run with the dialect loaded, tracing the collisions of the loading.
struct Loaded {
  explicit Loaded(Dialect dialect) : run(machine.services) {
    ResetRunState(run);
    // Switched on before LoadKeywords, since the collisions to be read are those of the loading
    // itself.
    run.settings.trace = true;
    run.settings.dialect = dialect;
    LoadKeywords(dialect, run.table);
  }
  /// The keyword list, each entry's key and chunks joined and stripped of the blanks behind.
  std::vector<std::string> KeywordList() {
    std::vector<std::string> words;
    // The limit of 100 ends the walk if the links ever form a ring; the longest list compared here
    // has 51 words, so it cuts none short.
    for (int32_t k = run.table.keywordHead; k < kListEnd && words.size() < 100;
         k = run.table.Entry(k).link) {
      const SymbolEntry& entry = run.table.Entry(k);
      std::string word(entry.key.data(), kNameKeyLength);
      // A name longer than the key goes on in chunks: IMPLEMENTATION is the key IMPLEMENTATI, then
      // ON in its first chunk.
      for (const NameChunk* c = entry.chunks; c != nullptr; c = c->next) {
        word.append(c->text.data(), kNameKeyLength);
      }
      EXPECT_EQ(entry.kind, SymbolKind::Keyword) << word;
      EXPECT_EQ(entry.useCount, 0) << word;
      words.push_back(word.substr(0, word.find_last_not_of(' ') + 1));
    }
    return words;
  }
  std::vector<std::string> TraceLines() {
    std::string text = machine.ScreenText();
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  // The machine stands before the run, since members are built in order of declaration and the run
  // takes machine.services.
  TestMachine machine;
  Run run;
};

TEST(KeywordTablesTest, KeywordListStandsInTableOrder) {
  for (const DialectCase& c : kDialects) {
    Loaded loaded(c.dialect);
    std::vector<std::string> expected = Words(c.words);
    ASSERT_EQ(expected.size(), c.count);
    EXPECT_EQ(loaded.KeywordList(), expected) << static_cast<int>(c.dialect);
    EXPECT_EQ(loaded.run.table.identifierHead, kListEnd);
    EXPECT_EQ(loaded.run.settings.dialect, c.dialect);
    EXPECT_EQ(KeywordTable(c.dialect).size(), c.count);
  }
}

// The key is padded with blanks to 12 columns, so WHILE has 7 blanks before its step. `key` must
// not exceed 12 letters, or the unsigned 12 - key.size() wraps round to a huge count;
// IMPLEMENTATION is therefore passed as IMPLEMENTATI.
std::string CollisionLine(const std::string& key, int step) {
  return key + std::string(12 - key.size(), ' ') + std::to_string(step) + " collision";
}

TEST(KeywordTablesTest, CollisionsTracedWhileLoading) {
  for (const DialectCase& c : kDialects) {
    Loaded loaded(c.dialect);
    std::vector<std::string> lines = loaded.TraceLines();
    EXPECT_EQ(lines.size(), static_cast<size_t>(c.collisions)) << static_cast<int>(c.dialect);
    for (const std::string& line : lines) EXPECT_TRUE(line.ends_with(" collision")) << line;
  }
  Loaded turbo(Dialect::Turbo);
  std::vector<std::string> lines = turbo.TraceLines();
  ASSERT_EQ(lines.size(), 28u);
  // The words go in from last to first: XOR and WITH meet no collision, WHILE is the first that
  // does, and ABSOLUTE, the head of the table, comes last. For the same reason IMPLEMENTATION is
  // traced before IF.
  EXPECT_EQ(lines[0], CollisionLine("WHILE", 3));
  EXPECT_EQ(lines[1], CollisionLine("UNTIL", 3));
  EXPECT_EQ(lines[2], CollisionLine("UNIT", 5));
  EXPECT_EQ(lines[27], CollisionLine("ABSOLUTE", 5));
  auto implementation = std::find(lines.begin(), lines.end(), CollisionLine("IMPLEMENTATI", 9));
  auto ifLine = std::find(lines.begin(), lines.end(), CollisionLine("IF", 11));
  EXPECT_NE(implementation, lines.end());
  EXPECT_NE(ifLine, lines.end());
  EXPECT_LT(implementation, ifLine);
}

// Compares the whole key, so `key` must come padded to full length: END needs nine blanks behind
// it. The result -1 tells a word that is no keyword from one never used, which gives 0.
int64_t UseCount(ScanHarness& h, const std::string& key) {
  for (int32_t k = h.run.table.keywordHead; k < kListEnd; k = h.run.table.Entry(k).link) {
    if (std::string(h.run.table.Entry(k).key.data(), kNameKeyLength) == key) {
      return h.run.table.Entry(k).useCount;
    }
  }
  return -1;
}

// All three names share the key IMPLEMENTATI. The first two differ only in case and count as uses
// of the keyword; the third goes on with ONS in its chunk, where text[2] is the S, and becomes an
// identifier.
TEST(KeywordTablesTest, TurboImplementationIsAKeywordImplementationsIsNot) {
  ScanHarness h("implementation Implementation IMPLEMENTATIONS\n");
  h.Scan();
  EXPECT_EQ(UseCount(h, "IMPLEMENTATI"), 2);
  ASSERT_NE(h.Find("IMPLEMENTATI"), nullptr);
  EXPECT_EQ(h.Find("IMPLEMENTATI")->chunks->text[2], 'S');
}

TEST(KeywordTablesTest, Zep8000Words) {
  ScanHarness h("program xor include beginbody x := 1; end\n", Dialect::Zep8000);
  h.Scan();
  EXPECT_NE(h.Find("PROGRAM     "), nullptr);
  EXPECT_NE(h.Find("XOR         "), nullptr);
  EXPECT_EQ(UseCount(h, "INCLUDE     "), 1);
  EXPECT_EQ(UseCount(h, "BEGINBODY   "), 1);
  EXPECT_EQ(UseCount(h, "END         "), 1);
  // BEGINBODY opens no block: X stays declared and the END is one too many.
  EXPECT_EQ(h.FirstRef("X           ").mark, RefMark::Declared);
  EXPECT_EQ(h.scan.beginDepth, 0);
  EXPECT_EQ(h.ConsoleText(), "\b\b\b  1??? error in blockstructure, detected at line:     1\r\n");
}

// CONTINUELOOP has exactly 12 letters, the most that fit the key without a chunk. The source is
// empty and never scanned, as the harness has the words loaded once it is built.
TEST(KeywordTablesTest, ContinueLoopFillsTheKeyExactly) {
  for (Dialect dialect : {Dialect::KZep, Dialect::Zep8000, Dialect::Zep286}) {
    ScanHarness h("", dialect);
    int32_t k = h.run.table.keywordHead;
    while (k < kListEnd && std::string(h.run.table.Entry(k).key.data(), 12) != "CONTINUELOOP") {
      k = h.run.table.Entry(k).link;
    }
    ASSERT_LT(k, kListEnd) << static_cast<int>(dialect);
    EXPECT_EQ(h.run.table.Entry(k).chunks, nullptr);
  }
}

TEST(KeywordTablesTest, ObjectPascalWordsStandInTheOrderOfTheStatistics) {
  std::span<const std::string_view> fpc = KeywordTable(Dialect::Fpc);
  std::span<const std::string_view> delphi = KeywordTable(Dialect::Delphi);
  EXPECT_EQ(fpc.size(), 70u);
  EXPECT_EQ(delphi.size(), 65u);
  EXPECT_TRUE(std::is_sorted(fpc.begin(), fpc.end()));
  EXPECT_TRUE(std::is_sorted(delphi.begin(), delphi.end()));
  // DELPHI's words are FPC's without five.
  std::vector<std::string_view> missing;
  // std::set_difference needs both ranges sorted, hence the checks above. With 70 words against 65
  // and exactly five missing, DELPHI has no word that FPC lacks.
  std::set_difference(fpc.begin(), fpc.end(), delphi.begin(), delphi.end(), std::back_inserter(missing));
  const std::vector<std::string_view> expected = {"ABSOLUTE", "ON", "OPERATOR", "REINTRODUCE", "SELF"};
  EXPECT_EQ(missing, expected);
}

}  // namespace
}  // namespace vinta
