/*
 * Checks the number, date and header texts character by character against a fixed clock, and the
 * Console's page counter beside them. The page tests build a harness on an empty source and call
 * the page functions directly, so nothing but their own output reaches the listing. The listing is
 * drained before its text is read.
 */
#include "source/page_header.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_machine.h"

namespace vinta {
namespace {

TEST(NumberTextTest, ZeroFilledToItsWidthWithStarForLostDigits) {
  struct Case {
    int32_t value;
    int width;
    int base;
    std::string text;
  };
  // The star takes the place of the first digit and not of the sign: -10 in width 2 is "-*". With
  // no place for a digit, as for -5 in width 1 or 5 in width 0, no star is written.
  const Case cases[] = {
      {7, 2, 10, "07"},     {0, 2, 10, "00"},      {-5, 4, 10, "-005"},
      {123, 2, 10, "*3"},   {-123, 3, 10, "-*3"},  {255, 2, 16, "FF"},
      {255, 4, 2, "*111"},  {1991, 4, 10, "1991"}, {9, 1, 10, "9"},
      {10, 1, 10, "*"},     {0, 0, 10, ""},        {5, 0, 10, ""},
      {-5, 1, 10, "-"},     {-5, 2, 10, "-5"},     {-10, 2, 10, "-*"},
      {171, 3, 16, "0AB"},  {-2147483647 - 1, 11, 10, "-2147483648"},
      {2147483647, 33, 2, "00" + std::string(31, '1')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.value, c.width, c.base), c.text)
        << c.value << " " << c.width << " " << c.base;
  }
}

TEST(DateStampTest, DateAndTimeTexts) {
  std::string date, time;
  FixedClock march{DateTime{1991, 3, 7, 9, 5}};
  DateStamp(march, date, time);
  EXPECT_EQ(date, "1991-03-07  ");
  EXPECT_EQ(time, "09:05  ");
  FixedClock late{DateTime{2024, 12, 31, 23, 59}};
  DateStamp(late, date, time);
  EXPECT_EQ(date, "2024-12-31  ");
  EXPECT_EQ(time, "23:59  ");
}

// Returns one header as written, and checks on the way that it steps the page by one and empties
// the line count; 17 is there so that a count left alone would show.
std::string HeaderFor(const std::string& title, int32_t pageBefore) {
  ScanHarness h("");
  h.run.settings.title = title;
  h.run.state.pageNumber = pageBefore;
  h.run.state.linesOnPage = 17;
  PageHeader(h.run);
  h.run.listing->Drain();
  EXPECT_EQ(h.run.state.linesOnPage, 0);
  EXPECT_EQ(h.run.state.pageNumber, pageBefore + 1);
  return h.listingText.text;
}

TEST(PageHeaderTest, HeaderLineColumns) {
  std::string text = HeaderFor("PROG.PAS", 0);
  // A form feed, 73 columns and two line ends of two characters.
  ASSERT_EQ(text.size(), 1u + 73u + 4u);
  EXPECT_EQ(text[0], '\f');
  EXPECT_EQ(text.substr(74), "\r\n\r\n");
  std::string line = text.substr(1, 73);
  // Columns from 1, as a printer counts them.
  auto columns = [&line](int first, int last) {
    return line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
  };
  EXPECT_EQ(columns(1, 10), " VINTA (v.");
  EXPECT_EQ(columns(11, 13), "1.1");
  EXPECT_EQ(columns(14, 18), "):   ");
  EXPECT_EQ(columns(19, 30), "    PROG.PAS");
  EXPECT_EQ(columns(31, 41), std::string(11, ' '));
  EXPECT_EQ(columns(42, 53), "1991-03-07  ");
  EXPECT_EQ(columns(54, 60), "09:05  ");
  EXPECT_EQ(columns(61, 67), "   Page");
  EXPECT_EQ(columns(68, 73), "     1");
}

TEST(PageHeaderTest, TitleIsRightAlignedInTwelve) {
  // The form feed is at index 0, so an index in the text equals its column: columns 19 to 41 are
  // the title's twelve and the eleven blanks behind them.
  EXPECT_EQ(HeaderFor("", 0).substr(19, 23), std::string(23, ' '));
  EXPECT_EQ(HeaderFor("ABCDEFGHIJKL", 0).substr(16, 15), "   ABCDEFGHIJKL");
}

TEST(PageHeaderTest, PageNumberEndings) {
  EXPECT_TRUE(HeaderFor("T", 0).ends_with("Page     1\r\n\r\n"));
  EXPECT_TRUE(HeaderFor("T", 99).ends_with("Page   100\r\n\r\n"));
  EXPECT_TRUE(HeaderFor("T", 99999).ends_with("Page100000\r\n\r\n"));
  EXPECT_EQ(HeaderFor("TEST.PAS", 41), PageHeaderText("TEST.PAS", 42));
}

TEST(PageHeaderTest, ConsoleCounterStepsBackThreeAndWritesThree) {
  ScanHarness h("");
  h.machine.console.Write("   Page:   0");
  PageHeader(h.run);
  PageHeader(h.run);
  // Page 1000 needs four places and is written whole behind the three backspaces.
  h.run.state.pageNumber = 999;
  PageHeader(h.run);
  EXPECT_EQ(h.ConsoleText(), "   Page:   0\b\b\b  1\b\b\b  2\b\b\b1000");
}

TEST(BannerPageTest, FortyTwoLinesWithTheTitleInColumn31) {
  for (const std::string title : {"PROG.PAS", "", "ABCDEFGHIJKL"}) {
    ScanHarness h("");
    h.run.settings.title = title;
    BannerPage(h.run);
    h.run.listing->Drain();
    const std::string stars = std::string(30, '*') + "\r\n";
    const std::string middle =
        std::string(30, ' ') + title + "   " + "1991-03-07  " + "09:05  " + "\r\n";
    std::string expected;
    for (int i = 0; i < 14; ++i) expected += stars;
    for (int i = 0; i < 14; ++i) expected += middle;
    for (int i = 0; i < 14; ++i) expected += stars;
    EXPECT_EQ(h.listingText.text, expected) << title;
    // The banner is not a numbered page and leaves the Console's counter alone.
    EXPECT_EQ(h.run.state.pageNumber, 0);
    EXPECT_EQ(h.ConsoleText(), "");
  }
}

}  // namespace
}  // namespace vinta
