#include "platform/line_reader.h"

#include <cstdint>
#include <cstring>

#include "platform/byte_words.h"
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

/// The high bit of each byte of `word` that is below 32.
uint64_t LowByteFlags(uint64_t word) { return ~(BytesAtLeast(word & ~kHighBits, 32) | word) & kHighBits; }

/// The first line feed, carriage return or end-of-file mark in [p, end), or end; notes in
/// `control` whether another character below 32 stands before it. Eight bytes are tested at
/// a time for a byte below 32, which is rare in source text but for the line end.
const char* FindLineEnd(const char* p, const char* end, bool& control) {
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    uint64_t flags = LowByteFlags(word);
    if (flags == 0 && end - p >= 16) {
      std::memcpy(&word, p + 8, 8);
      p += 8;
      flags = LowByteFlags(word);
    }
    if (flags == 0) {
      p += 8;
      continue;
    }
    p += FirstFlagged(flags);
    if (EndsLine(static_cast<unsigned char>(*p))) return p;
    control = true;
    ++p;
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
