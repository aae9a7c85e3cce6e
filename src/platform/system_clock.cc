#include <stdlib.h>
#include <time.h>

#include "platform/clock.h"
#include "platform/source_date_epoch.h"

namespace vinta {

const char* SourceDateEpochValue() { return getenv(kSourceDateEpochVariable); }

DateTime SystemClock::Now() {
  time_t moment = time(nullptr);
  int64_t seconds = 0;
  // A faulty value never gets here: the run stops on it before anything else.
  bool reproducible =
      ReadSourceDateEpoch(SourceDateEpochValue(), seconds) == EpochSetting::kSeconds;
  struct tm parts {};
  if (reproducible) {
    moment = static_cast<time_t>(seconds);
    gmtime_r(&moment, &parts);
  } else {
    localtime_r(&moment, &parts);
  }
  return DateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

}  // namespace vinta
