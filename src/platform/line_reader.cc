#include "platform/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/byte_words.h"
#include "platform/exit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vinta {

LineReader::LineReader(std::unique_ptr<ByteSource> source, std::string name)
    : source_(std::move(source)), name_(std::move(name)), buffer_(new char[kBufferSize]) {}

bool LineReader::Fill() {
  if (position_ < filled_) return true;
  if (physicalEnd_) return false;
  position_ = 0;
  filled_ = 0;
  long count = source_->Read(buffer_.get(), kBufferSize);
  if (count < 0) RaiseFileFault(kReadError, name_, kReadErrorReason);
  if (count == 0) {
    physicalEnd_ = true;
    return false;
  }
  filled_ = static_cast<size_t>(count);
  return true;
}

namespace {

bool EndsLine(unsigned char c) { return c == '\n' || c == '\r' || c == 26; }

/// The place of the first byte below 32 among the `count` bytes at `p`, or `count`. Such
/// bytes are rare in source text but for the line end, so many bytes are tested a step.
size_t FirstControlChar(const char* p, size_t count) {
  size_t place = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step: a byte below 32 is one that subtracting 31 with saturation
  // leaves at 0.
  for (; place + 16 <= count; place += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + place));
    __m128i low = _mm_cmpeq_epi8(_mm_subs_epu8(x, _mm_set1_epi8(31)), _mm_setzero_si128());
    auto flags = static_cast<unsigned>(_mm_movemask_epi8(low));
    if (flags != 0) return place + static_cast<size_t>(std::countr_zero(flags));
  }
#else
  // Eight bytes a step: the high bit of each byte below 32.
  for (; place + 8 <= count; place += 8) {
    uint64_t word;
    std::memcpy(&word, p + place, 8);
    uint64_t flags = ~(BytesAtLeast(word & ~kHighBits, 32) | word) & kHighBits;
    if (flags != 0) return place + FirstFlagged(flags);
  }
#endif
  while (place < count && static_cast<unsigned char>(p[place]) >= 32) ++place;
  return place;
}

/// The first line feed, carriage return or end-of-file mark in [p, end), or end; notes in
/// `control` whether another character below 32 stands before it.
const char* FindLineEnd(const char* p, const char* end, bool& control) {
  for (;;) {
    p += FirstControlChar(p, static_cast<size_t>(end - p));
    if (p == end || EndsLine(static_cast<unsigned char>(*p))) return p;
    control = true;
    ++p;
  }
}

}  // namespace

int LineReader::ReadLine(char* line, int capacity, bool* hasControl) {
  if (hasControl != nullptr) *hasControl = false;
  int taken = TakeBufferedLine(line, capacity);
  return taken >= 0 ? taken : ReadLineInPieces(line, capacity, hasControl);
}

int LineReader::TakeBufferedLine(char* line, int capacity) {
  const char* start = buffer_.get() + position_;
  size_t reach = std::min(filled_ - position_, static_cast<size_t>(capacity));
  size_t length = FirstControlChar(start, reach);
  if (length == reach || !EndsLine(static_cast<unsigned char>(start[length]))) return -1;
  std::memcpy(line, start, length);
  position_ += length;
  PassLineEnd();
  return static_cast<int>(length);
}

int LineReader::ReadLineInPieces(char* line, int capacity, bool* hasControl) {
  int taken = 0;
  bool control = false;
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
    PassLineEnd();
    return taken;
  }
  return taken;
}

bool LineReader::ReadWholeLine(std::string& line, bool* hasControl, size_t capacity) {
  line.clear();
  bool control = false;
  bool cut = false;
  while (position_ < filled_ || Fill()) {
    const char* start = buffer_.get() + position_;
    const char* end = buffer_.get() + filled_;
    const char* p = FindLineEnd(start, end, control);
    auto run = static_cast<size_t>(p - start);
    size_t room = capacity - line.size();
    cut = cut || run > room;
    line.append(start, std::min(run, room));
    position_ += run;
    if (p == end) continue;
    PassLineEnd();
    break;
  }
  *hasControl = control;
  return cut;
}

void LineReader::PassLineEnd() {
  char end = buffer_[position_];
  // The end-of-file mark stays where it is, for AtEnd to find.
  if (end == kEndOfFileMark) return;
  ++position_;
  if (end == '\r' && (position_ < filled_ || Fill()) && buffer_[position_] == '\n') ++position_;
}

}  // namespace vinta
