#include <stdlib.h>
#include <time.h>

#include <cerrno>

#include "platform/clock.h"

namespace vinta {

DateTime SystemClock::Now() {
  time_t moment = time(nullptr);
  bool reproducible = false;
  if (const char* epoch = getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    errno = 0;
    long long seconds = strtoll(epoch, &end, 10);
    if (errno == 0 && *end == '\0') {
      moment = static_cast<time_t>(seconds);
      reproducible = true;
    }
  }
  struct tm parts {};
  if (reproducible) {
    gmtime_r(&moment, &parts);
  } else {
    localtime_r(&moment, &parts);
  }
  return DateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

}  // namespace vinta
