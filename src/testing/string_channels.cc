/*
 * Serves a string piecemeal: a read copies at most what remains, and returns 0 at the end.
 */
#include "testing/string_channels.h"

#include <algorithm>
#include <cstring>

namespace vinta {

long StringSource::Read(char* buffer, size_t capacity) {
  size_t count = std::min(capacity, content_.size() - position_);
  std::memcpy(buffer, content_.data() + position_, count);
  position_ += count;
  return static_cast<long>(count);
}

}  // namespace vinta
