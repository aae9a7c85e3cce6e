/*
 * Checks the case and collation tables in their built-in state and after a rebuild from a fake
 * country. The fake holds tables that a test can alter before it calls InitCountryTables, and
 * counts the questions it is asked, so the tests see both the resulting tables and which
 * information was fetched. The last test runs the string comparison on the built-in weights, where
 * 0, 1 and 2 mean before, equal and after.
 */
#include "country/case_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vinta {
namespace {

// Country information as a test wants it: a version, a case map for 80-FF, a collating table.
class FakeCountry : public CountryInfo {
 public:
  // By default no code changes case, and the weights fall from 255 to 0. The built-in weights
  // start with 0 for code 0, so a copied table can be told from a kept one.
  FakeCountry(int major, int minor) : major_(major), minor_(minor) {
    for (int c = 0; c < 256; ++c) {
      upper[c] = static_cast<uint8_t>(c);
      collation[c] = static_cast<uint8_t>(255 - c);
    }
  }
  int MajorVersion() override { return major_; }
  int MinorVersion() override { return minor_; }
  // Notes the lowest code asked for, to show that the rebuild does not ask about codes below 0x80.
  uint8_t CaseMap(uint8_t code) override {
    ++caseMapCalls;
    lowestAsked = std::min<int>(lowestAsked, code);
    return upper[code];
  }
  std::array<uint8_t, 256> CollatingTable() override {
    ++collatingCalls;
    return collation;
  }

  std::array<uint8_t, 256> upper;
  std::array<uint8_t, 256> collation;
  int caseMapCalls = 0;
  int collatingCalls = 0;
  // Above all 8-bit codes, so the first call is certain to lower it.
  int lowestAsked = 256;

 private:
  int major_;
  int minor_;
};

// Takes codes as numbers so that a string can hold high codes and zero bytes.
std::string Chars(std::initializer_list<int> codes) {
  std::string text;
  for (int c : codes) text.push_back(static_cast<char>(c));
  return text;
}

TEST(CaseTablesTest, BuiltInConversions) {
  CaseTables tables;
  EXPECT_EQ(tables.UpperChar('a'), 'A');
  EXPECT_EQ(tables.UpperChar('z'), 'Z');
  EXPECT_EQ(tables.UpperChar(0x84), 0x8E);
  // One way only: 0x82 becomes 'E', while 'E' below becomes 'e'.
  EXPECT_EQ(tables.UpperChar(0x82), 'E');
  EXPECT_EQ(tables.UpperChar(0xA9), 0xAA);
  // The brackets have extra entries in the collation table, but the case tables leave them alone.
  EXPECT_EQ(tables.UpperChar('{'), '{');
  EXPECT_EQ(tables.LowerChar('A'), 'a');
  EXPECT_EQ(tables.LowerChar(0x8E), 0x84);
  EXPECT_EQ(tables.LowerChar(0x80), 0x87);
  EXPECT_EQ(tables.LowerChar('E'), 'e');
  for (int c = 0; c < 0x20; ++c) {
    EXPECT_EQ(tables.UpperChar(c), c);
    EXPECT_EQ(tables.LowerChar(c), c);
    EXPECT_EQ(tables.CollationTable()[c], c);
  }
  EXPECT_EQ(tables.UpperString("Prog.pas"), "PROG.PAS");
  EXPECT_EQ(tables.LowerString("Prog.PAS"), "prog.pas");
  EXPECT_EQ(tables.UpperString(""), "");
  // The zero byte in the middle does not end the conversion; the 'b' behind it is still changed.
  EXPECT_EQ(tables.UpperString(Chars({0x86, 0, 'b'})), Chars({0x8F, 0, 'B'}));
}

// The built-in lower table is what the build-up derives from the built-in upper table.
TEST(CaseTablesTest, BuiltInLowerTableFollowsFromUpperTable) {
  CaseTables builtIn;
  FakeCountry country(3, 0);
  country.upper = builtIn.UpperTable();
  CaseTables rebuilt;
  // Several codes share an upper form, such as 'e', 0x82 and 0x88 for 'E'. The downward loop
  // writes 'e' last, which is what the built-in lower table holds.
  rebuilt.InitCountryTables(country);
  EXPECT_EQ(rebuilt.UpperTable(), builtIn.UpperTable());
  EXPECT_EQ(rebuilt.LowerTable(), builtIn.LowerTable());
}

TEST(CaseTablesTest, BelowVersionThreeKeepsBuiltIn) {
  // The high minor number shows that it has no say below major version 3.
  FakeCountry country(2, 99);
  // Differs from the built-in 0x8E, so a rebuild by mistake would show in the upper table.
  country.upper[0x84] = 0x41;
  CaseTables tables;
  tables.InitCountryTables(country);
  EXPECT_EQ(country.caseMapCalls, 0);
  EXPECT_EQ(country.collatingCalls, 0);
  EXPECT_EQ(tables.UpperTable(), CaseTables().UpperTable());
  EXPECT_EQ(tables.LowerTable(), CaseTables().LowerTable());
  EXPECT_EQ(tables.CollationTable(), CaseTables().CollationTable());
}

TEST(CaseTablesTest, VersionThreeRebuildsCaseTablesOnly) {
  FakeCountry country(3, 29);
  country.upper[0xE0] = 'A';  // several codes map to A; 'a' is the smallest of them
  country.upper[0xC1] = 0xC0;
  country.upper[0x7F] = '?';  // never asked: codes below 80 follow the fixed rule
  CaseTables tables;
  tables.InitCountryTables(country);
  // One call for each code from 0x80 to 0xFF.
  EXPECT_EQ(country.caseMapCalls, 128);
  EXPECT_EQ(country.lowestAsked, 0x80);
  EXPECT_EQ(country.collatingCalls, 0);
  EXPECT_EQ(tables.UpperChar(0xE0), 'A');
  EXPECT_EQ(tables.UpperChar(0xC1), 0xC0);
  EXPECT_EQ(tables.LowerChar(0xC0), 0xC1);
  EXPECT_EQ(tables.LowerChar('A'), 'a');
  EXPECT_EQ(tables.UpperChar('q'), 'Q');
  EXPECT_EQ(tables.UpperChar(0x7F), 0x7F);
  // The country maps none of the code-page letters the built-in table knew.
  EXPECT_EQ(tables.UpperChar(0x84), 0x84);
  // The rebuild dropped the built-in pair 0x84 and 0x8E in both directions.
  EXPECT_EQ(tables.LowerChar(0x8E), 0x8E);
  for (int c = 0; c < 0x20; ++c) {
    EXPECT_EQ(tables.UpperChar(c), c);
    EXPECT_EQ(tables.LowerChar(c), c);
  }
  EXPECT_EQ(tables.CollationTable(), CaseTables().CollationTable());
}

TEST(CaseTablesTest, FromVersionThreeThirtyTheCollationIsCopied) {
  struct Case {
    int major, minor;
    bool copied;
  };
  // 3.29 and 3.30 stand on the two sides of the limit; 4.0 has a minor below 30 and still copies.
  for (Case c : {Case{3, 29, false}, Case{3, 30, true}, Case{4, 0, true}, Case{7, 10, true}}) {
    FakeCountry country(c.major, c.minor);
    CaseTables tables;
    tables.InitCountryTables(country);
    EXPECT_EQ(tables.CollationTable() == country.collation, c.copied)
        << c.major << "." << c.minor;
    EXPECT_EQ(tables.UpperChar('a'), 'A');
  }
}

TEST(CaseTablesTest, CompareCollatedWithBuiltInTable) {
  struct Case {
    std::string first, second;
    int start, count, result;
  };
  // The head is the first 20 of these 200 characters, so comparing the two is settled by length
  // alone.
  std::string longText(200, 'K');
  for (int i = 0; i < 200; ++i) longText[i] = static_cast<char>('A' + i % 26);
  std::string head = longText.substr(0, 20);
  // 0x86 weighs 0x5D and so ranks after 'Z' at 0x5A, while '[' weighs 0x28 and ranks before 'A'.
  // From position 3, "XYAB" and "ZZAB" are both down to "AB" and equal; the differing heads are
  // not looked at.
  const Case cases[] = {
      {"abc", "ABC", 1, 255, 1},
      {"Z", Chars({0x86}), 1, 255, 0},
      {Chars({0x86}), "Z", 1, 255, 2},
      {"[", "A", 1, 255, 0},
      {"ABX", "ABY", 1, 2, 1},
      {"ABX", "ABY", 1, 3, 0},
      {"AB", "ABC", 1, 5, 0},
      {"AB", "ABC", 1, 2, 1},
      {"B", "AB", 0, 255, 2},
      {"B", "AB", 1, 255, 2},
      {"XYAB", "ZZAB", 3, 255, 1},
      {"XYAB", "ZZAC", 3, 255, 0},
      {longText, head, 1, 255, 2},
      {head, longText, 1, 255, 0},
      {"", "", 1, 255, 1},
      {"A", "B", 1, 0, 1},
      {"A", "ABC", 3, 255, 0},   // the first string ends before the start
      {"A", "B", 3, 255, 1},     // both end before it
      {"ABC", "A", 3, 255, 2},
      {"AB", "AB", 3, 255, 1},   // both end just where the comparison starts
      {"AB", "ABC", 3, 255, 0},
  };
  CaseTables tables;
  for (const Case& c : cases) {
    EXPECT_EQ(tables.CompareCollated(c.first, c.second, c.start, c.count), c.result)
        << c.first.substr(0, 5) << " / " << c.second.substr(0, 5) << " from " << c.start
        << " over " << c.count;
  }
}

}  // namespace
}  // namespace vinta
