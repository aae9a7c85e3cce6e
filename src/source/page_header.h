#pragma once
// The frame of the listing's pages: the page header (a form feed, the header line, an empty
// line), the banner page in front of it all, and the date and time that both show. This is
// the only code that writes a form feed; each header also steps the Console's page counter.

#include <cstdint>
#include <string>

#include "run/run.h"

namespace vinta {

void PageHeader(Run& run);
void BannerPage(Run& run);
/// Formats the clock's moment as "1991-03-07  " and "09:05  ".
void DateStamp(Clock& clock, std::string& dateText, std::string& timeText);
/// `value` in `base`, zero-filled to exactly `width` characters; "*" marks lost digits.
std::string NumberText(int32_t value, int width, int base);

}  // namespace vinta
