#include "platform/line_reader.h"

#include <cstring>

#include "platform/exit.h"

namespace vinta {

LineReader::LineReader(std::unique_ptr<ByteSource> source, std::string name)
    : source_(std::move(source)), name_(std::move(name)), buffer_(new char[kBufferSize]) {}

bool LineReader::Fill() {
  if (position_ < filled_) return true;
  if (physicalEnd_) return false;
  position_ = 0;
  filled_ = 0;
  long count = source_->Read(buffer_.get(), kBufferSize);
  if (count < 0) RaiseFileFault(kReadError, name_, "read error");
  if (count == 0) {
    physicalEnd_ = true;
    return false;
  }
  filled_ = static_cast<size_t>(count);
  return true;
}

int LineReader::ReadLine(char* line, int capacity) {
  int taken = 0;
  while (Fill()) {
    const char* start = buffer_.get() + position_;
    const char* end = buffer_.get() + filled_;
    const char* p = start;
    while (p < end && *p != '\n' && *p != '\r' && *p != kEndOfFileMark) ++p;
    size_t run = static_cast<size_t>(p - start);
    size_t room = static_cast<size_t>(capacity - taken);
    size_t copy = run < room ? run : room;
    std::memcpy(line + taken, start, copy);
    taken += static_cast<int>(copy);
    position_ += run;
    if (p == end) continue;
    if (*p == kEndOfFileMark) return taken;
    ++position_;
    if (*p == '\r' && Fill() && buffer_[position_] == '\n') ++position_;
    return taken;
  }
  return taken;
}

}  // namespace vinta
