#include "platform/source_date_epoch.h"

namespace vinta {

EpochSetting ReadSourceDateEpoch(const char* value, int64_t& seconds) {
  seconds = 0;
  if (value == nullptr || *value == '\0') return EpochSetting::kUnset;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return EpochSetting::kFault;
    // The bound is tested at every digit, so no value can overflow.
    seconds = seconds * 10 + (*c - '0');
    if (seconds > kLastEpochSecond) return EpochSetting::kFault;
  }
  return EpochSetting::kSeconds;
}

}  // namespace vinta
