/*
 * Feeds small sources to the scanner through a ScanHarness and compares what comes out on three
 * sides: the listing text, the Console text and the names with their lines. The fixed cases spell
 * out the expected text, down to page headers, line numbers and the appended blank. The random
 * case instead sets the reader against ModelListing, a second statement of the same rules, so a
 * rule changed in the reader has to change there too. One case leaves the scan out and calls
 * NextChar and PeekChar by hand.
 */
#include "source/source_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_machine.h"

namespace vinta {
namespace {

const std::string kPage1 = PageHeaderText("TEST.PAS", 1);
const std::string kWarning = "Warning: too long line found, was truncated.\r\n";

std::string Listing(const std::string& source, int32_t pageLength = 46) {
  ScanHarness h(source, Dialect::Turbo, pageLength);
  h.Scan();
  return h.listingText.text;
}

// A name as the table keys it, filled with blanks to 12 characters. `name` may hold 12 at most: a
// longer one would wrap the unsigned difference.
std::string Key(const std::string& name) { return name + std::string(12 - name.size(), ' '); }

TEST(SourceReaderTest, ListingLineLayout) {
  EXPECT_EQ(Listing("x := 1;\n\n  Begin\n"),
            kPage1 + "    1 x := 1; \r\n    2  \r\n    3   Begin \r\n");
}

TEST(SourceReaderTest, LineEndsOfEveryKindGiveTheSameListing) {
  const std::string expected = kPage1 + "    1 a \r\n    2  \r\n    3 b \r\n";
  // CR LF is one line end but two CRs are two, and the last source shows that a final line needs
  // no line end.
  for (const char* source : {"a\n\nb\n", "a\r\n\r\nb\r\n", "a\r\rb\r", "a\n\nb"}) {
    EXPECT_EQ(Listing(source), expected) << source;
  }
}

TEST(SourceReaderTest, ControlCharactersAreDroppedAndATabKeepsTwoWordsApart) {
  ScanHarness h("A\tB \x01\x7f\xe9\n");
  h.Scan();
  // A fills column 1 and the tab the seven up to 8. Only characters below 32 are dropped, so 7F
  // and E9 stay.
  EXPECT_EQ(h.listingText.text, kPage1 + "    1 A       B \x7f\xe9 \r\n");
  EXPECT_NE(h.Find(Key("A")), nullptr);
  EXPECT_NE(h.Find(Key("B")), nullptr);
  EXPECT_EQ(h.Find(Key("AB")), nullptr);
}

TEST(SourceReaderTest, TabsReachTheNextStopCountedAfterDroppedCharacters) {
  struct Case {
    const char* line;
    const char* listed;
  };
  // In "a\x01\x02\tx" the two dropped characters take no column, so the tab adds seven blanks
  // behind the a, not five.
  const Case cases[] = {
      {"\tx", "        x"},
      {"abcdefg\tx", "abcdefg x"},
      {"abcdefgh\tx", "abcdefgh        x"},
      {"a\x01\x02\tx", "a       x"},
      {"\t\tx", "                x"},
      {"ab\t\x0c\tx", "ab              x"},
  };
  for (const Case& c : cases) {
    std::string listing = Listing(std::string(c.line) + "\n");
    EXPECT_NE(listing.find(std::string("    1 ") + c.listed + " \r\n"), std::string::npos) << c.line;
  }
}

TEST(SourceReaderTest, ALineLongOnlyByItsTabsIsCutAndWarned) {
  struct Case {
    size_t tabs;
    bool warned;
  };
  // 29 tabs and "x" are 233 characters, 30 tabs and "x" 241.
  for (Case c : {Case{29, false}, Case{30, true}}) {
    ScanHarness h(std::string(c.tabs, '\t') + "x\n");
    h.Scan();
    std::string expanded = std::string(8 * c.tabs, ' ') + "x";
    // With 30 tabs the x is character 241 and falls to the cut, leaving 239 blanks and the
    // appended one, though the line as read has only 31 characters.
    std::string listed = c.warned ? expanded.substr(0, 239) : expanded;
    EXPECT_EQ(h.listingText.text, kPage1 + "    1 " + listed + " \r\n") << c.tabs;
    EXPECT_EQ(h.ConsoleText(), std::string(c.warned ? kWarning : "") + "\b\b\b  1") << c.tabs;
  }
}

TEST(SourceReaderTest, LongLinesAreCutAtTheirLastPlace) {
  struct Case {
    size_t length;
    bool warned;
  };
  for (Case c : {Case{239, false}, Case{240, true}, Case{300, true}}) {
    std::string line(c.length, 'a');
    // The name ends exactly at the last place kept, so a cut one character early would lose its 4.
    line.replace(230, 9, " LAST1234");  // characters 231 to 239
    // A cut one character late would turn the name into LAST1234Z. Without the condition, replace
    // at the end of the 239-character line would append the Z and make it too long.
    if (c.length > 239) line.replace(239, 1, "Z");
    ScanHarness h(line + "\n");
    h.Scan();
    std::string listed = line.substr(0, 239) + " ";
    EXPECT_EQ(h.listingText.text, kPage1 + "    1 " + listed + "\r\n") << c.length;
    EXPECT_EQ(h.ConsoleText(), std::string(c.warned ? kWarning : "") + "\b\b\b  1") << c.length;
    EXPECT_NE(h.Find(Key("LAST1234")), nullptr) << c.length;
  }
}

TEST(SourceReaderTest, ControlCharactersCountTowardsTheCut) {
  // 240 characters as read, a tab among them: cut and warned once, then the tab expanded
  // and the line cut again.
  std::string line = "a\t" + std::string(238, 'b');
  ScanHarness h(line + "\n");
  h.Scan();
  // The first cut leaves a, the tab and 237 b's. Expanded these are 245 characters, and the second
  // cut to 239 leaves 8 + 231.
  EXPECT_EQ(h.listingText.text, kPage1 + "    1 a       " + std::string(231, 'b') + " \r\n");
  EXPECT_EQ(h.ConsoleText(), kWarning + "\b\b\b  1");
}

TEST(SourceReaderTest, FormFeedBeyondTheCutIsLost) {
  std::string kept = std::string(238, 'a') + "\x0c";  // the 239th character
  std::string lost = std::string(245, 'b') + "\x0c" + "bbbb";
  std::string listing = Listing("x\n" + lost + "\n" + kept + "\n");
  EXPECT_EQ(listing, kPage1 + "    1 x \r\n    2 " + std::string(239, 'b') + " \r\n" +
                         PageHeaderText("TEST.PAS", 2) + "    3 " + std::string(238, 'a') + " \r\n");
}

TEST(SourceReaderTest, FormFeedOpensANewPageBeforeItsLine) {
  // The literal is split because c is a hex digit and would be read as part of the escape. The
  // page opens before the whole line, although the form feed stands in its middle.
  EXPECT_EQ(Listing("a\nb\x0c" "c\nd\n"), kPage1 + "    1 a \r\n" + PageHeaderText("TEST.PAS", 2) +
                                             "    2 bc \r\n    3 d \r\n");
  EXPECT_EQ(Listing("a\n\x0c\nb\n"),
            kPage1 + "    1 a \r\n" + PageHeaderText("TEST.PAS", 2) + "    2  \r\n    3 b \r\n");
  // The first line opens page 1 anyway, so its form feed adds no second header.
  EXPECT_EQ(Listing("\x0c" "a\nb\n"), kPage1 + "    1 a \r\n    2 b \r\n");
}

TEST(SourceReaderTest, PagesHoldPageLengthLines) {
  std::string source;
  // One line more than the default page length of 46, so that exactly one line moves to page 2.
  for (int i = 0; i < 47; ++i) source += "x\n";
  std::string listing = Listing(source);
  size_t second = listing.find(PageHeaderText("TEST.PAS", 2));
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(listing.substr(second - 10, 10), "   46 x \r\n");
  EXPECT_EQ(listing.substr(second + PageHeaderText("TEST.PAS", 2).size()), "   47 x \r\n");
}

TEST(SourceReaderTest, PageLengthZeroOrLessPutsEveryLineOnItsOwnPage) {
  for (int32_t pageLength : {0, -1, -46}) {
    EXPECT_EQ(Listing("a\nb\n", pageLength),
              kPage1 + "    1 a \r\n" + PageHeaderText("TEST.PAS", 2) + "    2 b \r\n")
        << pageLength;
  }
}

TEST(SourceReaderTest, LinesBeyond32767AreNumberedRight) {
  std::string source;
  for (int i = 0; i < 100000; ++i) source += "x\n";
  // Pages of 30000 lines break after 30000, 60000 and 90000, which keeps headers out of the line
  // pairs searched for below.
  ScanHarness h(source, Dialect::Turbo, 30000);
  h.Scan();
  const std::string& listing = h.listingText.text;
  EXPECT_NE(listing.find("32767 x \r\n32768 x \r\n"), std::string::npos);
  EXPECT_NE(listing.find("65535 x \r\n65536 x \r\n"), std::string::npos);
  // The number column grows beyond five places instead of cutting the number.
  EXPECT_TRUE(listing.ends_with("99999 x \r\n100000 x \r\n"));
  EXPECT_EQ(h.LastRef(Key("X")).line, 100000u);
}

TEST(SourceReaderTest, IncludeFileIsScannedButNotListed) {
  ScanHarness h("a\n{$I foo.inc}z\nb\n");
  // The second line has no line end, so y is ended by the end of the file alone.
  h.machine.files.AddFile("FOO.INC", "x\r\ny");
  h.Scan();
  EXPECT_EQ(h.listingText.text, kPage1 + "    1 a \r\n    2 {$I foo.inc}z \r\n    3 b \r\n");
  EXPECT_EQ(h.ConsoleText(), "\b\b\b  1\r\n{$I FOO.INC }  -    INCLUDE terminated. \r\npage:   1");
  // The include file's end reads as a blank: y and z stay two names.
  for (const char* name : {"X", "Y", "Z"}) {
    const SymbolEntry* entry = h.Find(Key(name));
    ASSERT_NE(entry, nullptr) << name;
    // Names from the include file are recorded under the source line that holds the directive,
    // here 2.
    EXPECT_EQ(h.FirstRef(Key(name)).line, 2u) << name;
  }
  EXPECT_NE(h.Find(Key("B")), nullptr);
  EXPECT_FALSE(h.run.state.includeActive);
}

TEST(SourceReaderTest, IncludeLinesKeepControlCharactersAndFormFeeds) {
  ScanHarness h("{$I FOO.INC}\n");
  h.machine.files.AddFile("FOO.INC", "p\tq\x0c\n");
  h.Scan();
  EXPECT_NE(h.Find(Key("P")), nullptr);
  EXPECT_NE(h.Find(Key("Q")), nullptr);
  // The form feed in the include file opens no page: a single header is listed.
  EXPECT_EQ(h.listingText.text, kPage1 + "    1 {$I FOO.INC} \r\n");
}

TEST(SourceReaderTest, LongIncludeLineWarningNamesTheIncludeFile) {
  ScanHarness h("{$I FOO.INC}\n");
  // 240 characters is the shortest length that is cut, and the last line meets it without a line
  // end.
  h.machine.files.AddFile("FOO.INC", std::string(250, 'a') + "\n(* *)\n" + std::string(240, 'b'));
  h.Scan();
  // The star comment empties the include name before the second cut line is met.
  EXPECT_EQ(h.ConsoleText(),
            "\b\b\b  1\r\n{$I FOO.INC }  -   Warning: too long line found in include file: FOO.INC\r\n"
            "Warning: too long line found in include file: \r\n"
            " INCLUDE terminated. \r\npage:   1");
  EXPECT_NE(h.Find(Key(std::string(12, 'A'))), nullptr);
}

/// The listing written out rule by rule: lines end at LF, CR or CR LF, are cut to 239
/// characters and a blank, have their tabs expanded to every eighth column and the
/// expanded line cut again, lose their other control characters and open a page after
/// `pageLength` lines or at a form feed.
std::string ModelListing(const std::string& source, int32_t pageLength, int& warnings) {
  std::string listing;
  // Starting with a full page makes the first line open page 1.
  int32_t lineNumber = 0, page = 0, onPage = pageLength;
  for (size_t at = 0; at < source.size();) {
    size_t end = source.find_first_of("\r\n", at);
    if (end == std::string::npos) end = source.size();
    std::string raw = source.substr(at, end - at);
    // Steps over CR LF as one end. At the end of a source without one, `at` passes the size and
    // the loop stops.
    at = end + (end < source.size() && source.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    bool cut = raw.size() >= 240;
    raw = cut ? raw.substr(0, 239) + " " : raw + " ";
    std::string line;
    for (char c : raw) {
      // Adds one to eight blanks, never none: seven characters held give one, eight give eight.
      if (c == '\t') line += std::string(8 - line.size() % 8, ' ');
      if (static_cast<unsigned char>(c) >= 32) line += c;
      // Marks the page as full, so the header comes before this line. Form feeds behind the first
      // cut are gone by now, but those behind the second still count.
      if (c == '\f') onPage = pageLength;
    }
    // The appended blank is counted in, so 239 characters and the blank, 240 in all, still fit.
    if (line.size() >= 241) cut = true;
    if (line.size() >= 241) line = line.substr(0, 239) + " ";
    // One warning a line, even when both cuts were made.
    if (cut) ++warnings;
    if (onPage >= pageLength) {
      listing += PageHeaderText("TEST.PAS", ++page);
      onPage = 0;
    }
    ++onPage;
    std::string number = std::to_string(++lineNumber);
    listing += std::string(number.size() < 5 ? 5 - number.size() : 0, ' ') + number + " " + line + "\r\n";
  }
  return listing;
}

TEST(SourceReaderTest, RandomSourcesAreListedLineByLine) {
  const std::string alphabet = "ab  x1;:=\t\x0c\r\n\r\n\x01\xe9'\"{}()*-<>$";
  uint32_t seed = 7;
  auto next = [&seed](uint32_t range) {
    // The fixed seed and the wrapping 32-bit product give the same sources on each run, so a
    // failing round can be repeated by its number.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  for (int round = 0; round < 200; ++round) {
    std::string source;
    size_t size = next(round % 10 == 0 ? 3000 : 400);
    while (source.size() < size) {
      // Runs of 230 to 259 characters bring lines to both sides of the cut at 240.
      if (next(20) == 0) source += std::string(230 + next(30), 'w');
      source += alphabet[next(static_cast<uint32_t>(alphabet.size()))];
    }
    // From -1 to 6, so lengths of zero and less are met too.
    int32_t pageLength = static_cast<int32_t>(next(8)) - 1;
    int warnings = 0;
    std::string expected = ModelListing(source, pageLength, warnings);
    // Line comments drop only the rest of a line that has been read: every dialect lists all.
    ScanHarness h(source, static_cast<Dialect>(1 + round % 5), pageLength);
    h.Scan();
    ASSERT_EQ(h.listingText.text, expected) << round;
    std::string console = h.ConsoleText();
    int found = 0;
    for (size_t at = 0; (at = console.find(kWarning, at)) != std::string::npos; at += kWarning.size()) {
      ++found;
    }
    ASSERT_EQ(found, warnings) << round;
  }
}

TEST(SourceReaderTest, NextCharUpperCasesAndPeekCharDoesNot) {
  ScanHarness h("ab\n");
  RunState& s = h.run.state;
  ReadChars chars;
  NextChar(h.run, chars);
  EXPECT_EQ(chars.currentChar, 'A');
  EXPECT_EQ(PeekChar(s), 'b');
  NextChar(h.run, chars);
  EXPECT_EQ(chars.currentChar, 'B');
  // This blank is the one appended to the held line; the next PeekChar stands on it and gets its
  // blank from the used-up line.
  EXPECT_EQ(PeekChar(s), ' ');
  NextChar(h.run, chars);
  EXPECT_EQ(chars.currentChar, ' ');
  EXPECT_EQ(PeekChar(s), ' ');
  // Once the source is used up the awaited character comes back on every request.
  chars.awaitedChar = '}';
  NextChar(h.run, chars);
  EXPECT_EQ(chars.currentChar, '}');
  NextChar(h.run, chars);
  EXPECT_EQ(chars.currentChar, '}');
  // Requests beyond the end count no further line.
  EXPECT_EQ(s.lineNumber, 1);
}

TEST(SourceReaderTest, EmptySourceListsNothing) {
  ScanHarness h("");
  h.Scan();
  // A header is written only when a line needs a page, so not even page 1 is opened.
  EXPECT_EQ(h.listingText.text, "");
  EXPECT_EQ(h.ConsoleText(), "");
  EXPECT_EQ(h.run.state.lineNumber, 0);
  EXPECT_EQ(h.run.state.pageNumber, 0);
}

}  // namespace
}  // namespace vinta
