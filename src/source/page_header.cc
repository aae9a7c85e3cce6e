/*
 * Writes the page frame of the listing and formats numbers at fixed width. DateStamp builds its
 * texts through NumberText; PageHeader and BannerPage print the ones held in the run state.
 * PageHeader also raises pageNumber and zeroes linesOnPage, which the line writers then count up.
 */
#include "source/page_header.h"

#include <cstdlib>

namespace vinta {

namespace {
constexpr char kFormFeed = 12;
constexpr char kBackspace = 8;
constexpr int kBannerBand = 14;
constexpr char kBannerStars[] = "******************************";
constexpr char kDigits[] = "0123456789ABCDEF";
}  // namespace

void PageHeader(Run& run) {
  RunState& s = run.state;
  TextWriter& listing = *run.listing;
  listing.Put(kFormFeed);
  ++s.pageNumber;
  listing.Write(kProgramName);
  listing.Write(versionText);
  listing.Write("):   ");
  listing.Blanks(12 - static_cast<int>(run.settings.title.size()));
  listing.Write(run.settings.title);
  listing.Blanks(11);
  listing.Write(s.dateText);
  listing.Write(s.timeText);
  listing.Write("   Page");
  listing.WriteRight(s.pageNumber, 6);
  listing.EndLine();
  listing.EndLine();
  s.linesOnPage = 0;
  if (run.form != nullptr) run.form->OnPage(s.pageNumber);

  Console& console = run.console();
  // Steps back over the three-column number that ShowIncludeEnd or the previous header left, so
  // the new one overwrites it.
  console.Write(std::string(3, kBackspace));
  console.WriteNumber(s.pageNumber, 3);
  console.FlushIfTerminal();
}

// Three bands of 14 lines, written without touching pageNumber or linesOnPage.
void BannerPage(Run& run) {
  TextWriter& listing = *run.listing;
  for (int i = 0; i < kBannerBand; ++i) {
    listing.Write(kBannerStars);
    listing.EndLine();
  }
  for (int i = 0; i < kBannerBand; ++i) {
    listing.Blanks(30);
    listing.Write(run.settings.title);
    listing.Blanks(3);
    listing.Write(run.state.dateText);
    listing.Write(run.state.timeText);
    listing.EndLine();
  }
  for (int i = 0; i < kBannerBand; ++i) {
    listing.Write(kBannerStars);
    listing.EndLine();
  }
}

// Digits are filled in from the right, and a minus takes the first place: -123 in base 10 at width
// 3 leaves n = 1 over and gives "-*3".
std::string NumberText(int32_t value, int width, int base) {
  std::string text(static_cast<size_t>(width), '0');
  // Widened first, because the magnitude of the lowest int32_t does not fit in 32 bits.
  int64_t n = std::llabs(static_cast<int64_t>(value));
  int firstPlace = 1;
  if (value < 0 && width > 0) {
    text[0] = '-';
    firstPlace = 2;
  }
  int p = width + 1;
  while (n != 0 && p > firstPlace) {
    --p;
    text[static_cast<size_t>(p - 1)] = kDigits[n % base];
    n /= base;
  }
  if (n != 0 && firstPlace <= width) text[static_cast<size_t>(firstPlace - 1)] = '*';
  return text;
}

void DateStamp(Clock& clock, std::string& dateText, std::string& timeText) {
  DateTime now = clock.Now();
  // The closing blanks belong to the texts, since the pages print date and time back to back.
  dateText = NumberText(now.year, 4, 10) + "-" + NumberText(now.month, 2, 10) + "-" +
             NumberText(now.day, 2, 10) + "  ";
  timeText = NumberText(now.hour, 2, 10) + ":" + NumberText(now.minute, 2, 10) + "  ";
}

}  // namespace vinta
