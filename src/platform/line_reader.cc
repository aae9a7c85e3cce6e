#include "platform/line_reader.h"

#include <cstdint>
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

namespace {

bool EndsLine(unsigned char c) { return c == '\n' || c == '\r' || c == 26; }

/// The first line feed, carriage return or end-of-file mark in [p, end), or end; notes in
/// `control` whether another character below 32 stands before it. Eight bytes are tested at
/// a time for a byte below 32, which is rare in source text.
const char* FindLineEnd(const char* p, const char* end, bool& control) {
  constexpr uint64_t kBlanks = 0x2020202020202020ULL;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  for (; end - p >= 8; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if (((word - kBlanks) & ~word & kHighBits) == 0) continue;
    for (int i = 0; i < 8; ++i) {
      auto c = static_cast<unsigned char>(p[i]);
      if (EndsLine(c)) return p + i;
      control = control || c < 32;
    }
  }
  for (; p < end; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (EndsLine(c)) return p;
    control = control || c < 32;
  }
  return end;
}

}  // namespace

int LineReader::ReadLine(char* line, int capacity, bool* hasControl) {
  int taken = 0;
  bool control = false;
  if (hasControl != nullptr) *hasControl = false;
  while (position_ < filled_ || Fill()) {
    const char* start = buffer_.get() + position_;
    const char* end = buffer_.get() + filled_;
    const char* p = FindLineEnd(start, end, control);
    // Only characters that are kept in the line count.
    if (hasControl != nullptr && control && taken < capacity) *hasControl = true;
    size_t run = static_cast<size_t>(p - start);
    size_t room = static_cast<size_t>(capacity - taken);
    size_t copy = run < room ? run : room;
    std::memcpy(line + taken, start, copy);
    taken += static_cast<int>(copy);
    position_ += run;
    if (p == end) continue;
    if (*p == kEndOfFileMark) return taken;
    ++position_;
    if (*p == '\r' && (position_ < filled_ || Fill()) && buffer_[position_] == '\n') ++position_;
    return taken;
  }
  return taken;
}

}  // namespace vinta
