/*
 * Checks the text of the reference index and the keyword statistics, byte for byte in most tests.
 * Indexed scans a source, sorts its identifiers, writes the index and keeps just what was added to
 * the listing. The tests vary the columns, the page length and the size of the line numbers, since
 * these choose where lines and pages break and which way the references are written.
 */
#include "report/write_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "report/sort_identifiers.h"
#include "testing/test_machine.h"

namespace vinta {
namespace {

// A continuation line is indented by the width of a key, so its references stand below those of
// the first line.
const std::string kBlanks12(12, ' ');

/// Scans `source` and returns what the index and the statistics add to the listing.
struct Indexed {
  // The order matters: the settings stand before the scan, the listing's length is taken after it,
  // the sort comes before the index, which follows the links as they are, and the listing is
  // drained before its text is read.
  explicit Indexed(const std::string& source, int32_t columns = 15, int32_t pageLength = 46,
                   bool keywordStats = false)
      : h(source, Dialect::Turbo, pageLength) {
    h.run.settings.columns = columns;
    h.run.settings.keywordStats = keywordStats;
    h.Scan();
    size_t listed = h.listingText.text.size();
    pagesBefore = h.run.state.pageNumber;
    SortIdentifiers(h.run.table);
    WriteIndex(h.run);
    h.run.listing->Drain();
    text = h.listingText.text.substr(listed);
  }
  // Pages are numbered on from the listing, so page 1 here is the first one that the index opens.
  std::string Header(int pageAfterListing) {
    return PageHeaderText("TEST.PAS", pagesBefore + pageAfterListing);
  }

  ScanHarness h;
  int32_t pagesBefore = 0;
  std::string text;
};

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Names before "begin" are marked as declared, those left of ":=" as assigned, and a plain use has
// a blank, which stays at the end of the line. Numbers are entries too, set to the right of the 12
// characters.
TEST(WriteIndexTest, ReferencesWithTheirMarks) {
  Indexed ix("\n\nabc;\nbegin\n\n\n\n\n\nabc := 1;\n\ny := abc;\nend\n");
  EXPECT_EQ(ix.text, ix.Header(1) + "           1   10 \r\n" +
                         "abc         " + "    3*   10=   12 \r\n" +
                         "y           " + "   12=\r\n");
  Indexed number("\n\n\nbegin\n\n\nwrite(42);\nend\n");
  EXPECT_EQ(number.text, number.Header(1) + std::string(10, ' ') + "42    7 \r\n" +
                             "write       " + "    7 \r\n");
}

TEST(WriteIndexTest, LinesTooWideForANodeShowWhole) {
  ScanHarness h("begin\nx := 1;\ny := x;\nend\n");
  // The source's first line is numbered one below the widest a node holds.
  h.run.state.lineNumber = static_cast<int32_t>(RefNode::kWideLine) - 2;
  h.Scan();
  size_t listed = h.listingText.text.size();
  SortIdentifiers(h.run.table);
  WriteIndex(h.run);
  h.run.listing->Drain();
  std::string index = h.listingText.text.substr(listed);
  EXPECT_NE(index.find("x           1073741823=1073741824 \r\n"), std::string::npos) << index;
  EXPECT_NE(index.find("y           1073741824=\r\n"), std::string::npos) << index;
}

TEST(WriteIndexTest, LabelMarkAndLowerCaseNames) {
  Indexed ix("label L_1;\nbegin\nL_1: X$Y := 1\nend\n");
  EXPECT_EQ(ix.text, ix.Header(1) + "           1    3 \r\n" + "l_1         " + "    1*    3:\r\n" +
                         "x$y         " + "    3=\r\n");
}

// A line ends only when another reference follows: three in 3 columns leave no empty line behind,
// and the fourth opens a new one. With 15 columns, 31 references give lines of 15, 15 and 1.
TEST(WriteIndexTest, ColumnsReferencesFillALine) {
  Indexed exact("x x x\n", 3);
  EXPECT_EQ(exact.text, exact.Header(1) + "x           " + "    1*    1*    1*\r\n");
  Indexed more("x x x x\n", 3);
  EXPECT_EQ(more.text, more.Header(1) + "x           " + "    1*    1*    1*\r\n" + kBlanks12 +
                           "    1*\r\n");
  Indexed defaults(Repeat("x ", 31) + "\n");
  EXPECT_EQ(defaults.text, defaults.Header(1) + "x           " + Repeat("    1*", 15) + "\r\n" +
                               kBlanks12 + Repeat("    1*", 15) + "\r\n" + kBlanks12 +
                               "    1*\r\n");
}

/// The references of `name` on `lines`, each `times` times, declared, as the index writes
/// them in `columns`.
std::string DeclaredOn(const std::vector<int>& lines, int times, int32_t columns) {
  std::string refs;
  int onLine = 0;
  for (int line : lines) {
    for (int i = 0; i < times; ++i) {
      // With 0 columns this holds before the first reference alone, as onLine is 1 or more from
      // then on.
      if (onLine == columns) {
        refs += "\r\n" + kBlanks12;
        onLine = 0;
      }
      std::string number = std::to_string(line);
      // Numbers are filled to five places and longer ones stand whole: 7 becomes "    7*" and
      // 140000 becomes "140000*".
      refs += std::string(number.size() < 5 ? 5 - number.size() : 0, ' ') + number + "*";
      ++onLine;
    }
  }
  return refs + "\r\n";
}

TEST(WriteIndexTest, SourcesOfFewAndOfManyLinesAgree) {
  // The line numbers of a source of up to 2^17 lines are written from a table made once;
  // those of a longer one are counted up or written afresh. Both give this, on lines of
  // up to six digits.
  for (int lines : {120, 140000}) {
    for (int32_t columns : {15, 4, 0}) {
      std::string source;
      std::vector<int> named;
      for (int line = 1; line <= lines; ++line) {
        // The first 30 lines, the last 30 and every 997th between them bring in numbers of each
        // length without a reference on every line.
        bool withName = line <= 30 || line % 997 == 0 || line > lines - 30;
        source += withName ? Repeat("x ", 3) + "\n" : "\n";
        if (withName) named.push_back(line);
      }
      // x is the only entry and a page length of 0 opens no page within it, so a single header is
      // expected however many lines it fills.
      Indexed ix(source, columns, 0);
      EXPECT_EQ(ix.text, ix.Header(1) + "x           " + DeclaredOn(named, 3, columns)) << lines << " lines, " << columns;
    }
  }
}

// A name is kept in pieces of 12 characters, the last filled up with blanks. So 13 characters take
// the key and one chunk, 25 the key and two, and both end in 11 blanks; 24 fill their pieces
// exactly.
TEST(WriteIndexTest, LongNamesStandOnTheirOwnLine) {
  Indexed ix("abcdefghijklm\nabcdefghijklmnopqrstuvwx\nzbcdefghijklmnopqrstuvwxy\n"
             "ZBCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n");
  // Equal keys stand in the reverse order of their first appearance; the last name agrees
  // with the one before in 24 characters and is the same entry.
  EXPECT_EQ(ix.text, ix.Header(1) + "abcdefghijklmnopqrstuvwx\r\n" + kBlanks12 + "    2*\r\n" +
                         "abcdefghijklm" + std::string(11, ' ') + "\r\n" + kBlanks12 + "    1*\r\n" +
                         "zbcdefghijklmnopqrstuvwxy" + std::string(11, ' ') + "\r\n" + kBlanks12 +
                         "    3*    4*\r\n");
}

// The line breaks where the count on it equals the columns. For 0 that is true once, before the
// first reference, which leaves the name alone on its line; for -1 it is never true, so all 20
// stay together.
TEST(WriteIndexTest, NoColumnsAndNegativeColumns) {
  Indexed none("x x x\n", 0);
  EXPECT_EQ(none.text, none.Header(1) + "x           \r\n" + kBlanks12 + "    1*    1*    1*\r\n");
  Indexed negative(Repeat("x ", 20) + "\n", -1);
  EXPECT_EQ(negative.text, negative.Header(1) + "x           " + Repeat("    1*", 20) + "\r\n");
}

// Each of the 45 names takes one line. The 44th begins after 43 lines and still fits; the 45th
// would begin after 44, with two lines left of the 46, and so goes to the second page.
TEST(WriteIndexTest, EntryBeginsOnANewPageWithTwoLinesLeft) {
  std::string source;
  for (int i = 0; i < 45; ++i) source += "n" + std::to_string(100 + i) + "\n";
  Indexed ix(source);
  const std::string secondPage = "n144        " + std::string("   45*\r\n");
  ASSERT_TRUE(ix.text.starts_with(ix.Header(1)));
  std::string body = ix.text.substr(ix.Header(1).size());
  size_t second = body.find(ix.Header(2));
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(body.substr(second + ix.Header(2).size()), secondPage);
  EXPECT_EQ(std::count(body.begin(), body.begin() + static_cast<long>(second), '\n'), 44);
}

// Within an entry the page is used to its last line: 46 of the 50 references stand on the first
// page and 4 on the second.
TEST(WriteIndexTest, ContinuationLinesBreakAfterTheLastLineOfAPage) {
  Indexed ix(Repeat("x ", 50) + "\n", 1);
  std::string ref = "    1*\r\n";
  EXPECT_EQ(ix.text, ix.Header(1) + "x           " + ref + Repeat(kBlanks12 + ref, 45) + ix.Header(2) +
                         Repeat(kBlanks12 + ref, 4));
  // An entry begun lower on a page breaks at the same place.
  Indexed lower("a b c d e f g h i j\n" + Repeat("x ", 40) + "\n", 1);
  size_t second = lower.text.find(lower.Header(2));
  ASSERT_NE(second, std::string::npos);
  // The 2 are the line ends of the header itself. Ten entries of one line and 36 references of x
  // fill the 46 lines, and the other 4 references go over.
  EXPECT_EQ(std::count(lower.text.begin(), lower.text.begin() + static_cast<long>(second), '\n'),
            2 + 46);
  EXPECT_EQ(lower.text.substr(second + lower.Header(2).size()), Repeat(kBlanks12 + "    2*\r\n", 4));
}

// No page opens inside x, because the remainder is not taken for a length of 0. Before y one does,
// since any count of lines is above 0 - 3.
TEST(WriteIndexTest, PageLengthZeroNeverDividesByZero) {
  Indexed ix("x x x\ny\n", 1, 0);
  EXPECT_TRUE(ix.text.ends_with(ix.Header(1) + "x           " + "    1*\r\n" + kBlanks12 + "    1*\r\n" +
                                kBlanks12 + "    1*\r\n" + ix.Header(2) + "y           " + "    2*\r\n"));
}

// Keywords keep their capitals, unlike the names of the index, and those the source does not use
// are left out. The index took the first page, so the statistics begin on the second.
TEST(WriteIndexTest, KeywordStatisticsInListOrder) {
  Indexed ix("end begin end; while x do repeat until y\n", 15, 46, true);
  const std::string stats = ix.Header(2) + "BEGIN       " + "       1\r\n" + "DO          " + "       1\r\n" +
                            "END         " + "       2\r\n" + "REPEAT      " + "       1\r\n" +
                            "UNTIL       " + "       1\r\n" + "WHILE       " + "       1\r\n";
  EXPECT_TRUE(ix.text.ends_with(stats)) << ix.text;
}

// The 17 lines stand under one header although a page has 5. With no identifiers the index opens
// no page, so this header is the first.
TEST(WriteIndexTest, StatisticsAreNeverBrokenIntoPages) {
  Indexed ix("and array case const div do downto else for goto if in mod nil not of or\n", 15, 5,
             true);
  EXPECT_EQ(ix.text, ix.Header(1) + "AND         " + "       1\r\n" + "ARRAY       " + "       1\r\n" +
                         "CASE        " + "       1\r\n" + "CONST       " + "       1\r\n" +
                         "DIV         " + "       1\r\n" + "DO          " + "       1\r\n" +
                         "DOWNTO      " + "       1\r\n" + "ELSE        " + "       1\r\n" +
                         "FOR         " + "       1\r\n" + "GOTO        " + "       1\r\n" +
                         "IF          " + "       1\r\n" + "IN          " + "       1\r\n" +
                         "MOD         " + "       1\r\n" + "NIL         " + "       1\r\n" +
                         "NOT         " + "       1\r\n" + "OF          " + "       1\r\n" +
                         "OR          " + "       1\r\n");
}

// The statistics open their page before they look at any keyword; the index opens one only for an
// entry.
TEST(WriteIndexTest, EmptyListsWriteOnlyTheStatisticsHeader) {
  Indexed nothing("\n", 15, 46, true);
  EXPECT_EQ(nothing.text, nothing.Header(1));
  Indexed noStats("\n");
  EXPECT_EQ(noStats.text, "");
}

// "@" and "[" are the neighbours of A and Z in ASCII and would show a range one too wide; the two
// bytes above 127 must pass unchanged.
TEST(WriteNameTextTest, OnlyAsciiLettersAreLowered) {
  StringChannel channel;
  TextWriter writer(channel, "T");
  NameKey key;
  std::memcpy(key.data(), "AZ$_09@[\xc4\xe9 Q", kNameKeyLength);
  WriteNameText(writer, key);
  writer.Drain();
  EXPECT_EQ(channel.text, "az$_09@[\xc4\xe9 q");
}

}  // namespace
}  // namespace vinta
