/*
 * Collects text in a buffer and passes it to the channel, where possible in pieces that end at a
 * multiple of the block size in the file. The bytes written plus the bytes waiting give the
 * position in the file, from which MakeRoom finds the block's end. Callers finish with Drain,
 * since destruction writes nothing.
 */
#include "platform/text_writer.h"

#include <array>

#include "platform/exit.h"
#include "platform/number_field.h"

namespace vinta {

namespace {
constexpr std::array<uint32_t, 9> kPowersOfTen = {1,      10,      100,      1000,     10000,
                                                  100000, 1000000, 10000000, 100000000};
}  // namespace

TextWriter::TextWriter(OutputChannel& channel, std::string name)
    : channel_(&channel), name_(std::move(name)), buffer_(new char[kBufferSize]) {}

TextWriter::~TextWriter() = default;

void TextWriter::WriteOut(int count) {
  if (!channel_->Write(buffer_.get(), static_cast<size_t>(count))) {
    RaiseFileFault(kWriteError, name_, "write error");
  }
  written_ += count;
}

void TextWriter::Drain() {
  if (used_ == 0) return;
  int count = used_;
  // Emptied before the write, so that a refused piece is not still waiting afterwards.
  used_ = 0;
  WriteOut(count);
}

void TextWriter::MakeRoom(int count) {
  // With 100 bytes written this is 262044, so the next piece brings the file back into step.
  auto blockEnd = static_cast<int>(kBlockSize - written_ % kBlockSize);
  int carried = used_ - blockEnd;
  // Negative when the text stops short of the block's end: there is no whole block to send, and
  // everything goes.
  if (carried < 0 || count > kBufferSize - carried) return Drain();
  used_ = 0;
  WriteOut(blockEnd);
  std::memmove(buffer_.get(), buffer_.get() + blockEnd, static_cast<size_t>(carried));
  used_ = carried;
}

void TextWriter::WriteThrough(std::string_view text) {
  // The buffered text comes earlier in the file, so it must go first.
  Drain();
  if (!channel_->Write(text.data(), text.size())) RaiseFileFault(kWriteError, name_, "write error");
  written_ += static_cast<int64_t>(text.size());
}

void TextWriter::WriteLineInPieces(std::string_view head, char separator, std::string_view rest) {
  Write(head);
  Put(separator);
  Write(rest);
  EndLine();
}

void TextWriter::LongBlanks(int count) {
  if (count > 0 && count <= kBufferSize - used_) {
    std::memset(buffer_.get() + used_, ' ', static_cast<size_t>(count));
    used_ += count;
    return;
  }
  // One at a time, so the buffer can empty itself on the way.
  for (; count > 0; --count) Put(' ');
}

int TextWriter::PutNarrow(char* field, uint32_t value, int width) {
  // For 12345 in width 3 the field grows to 5, as 12345 reaches 1000 and 10000 but not 100000.
  int fieldWidth = width < 1 ? 1 : width;
  while (fieldWidth < kNarrowField && value >= kPowersOfTen[static_cast<size_t>(fieldWidth)]) ++fieldWidth;
  std::memcpy(field, "        ", kNarrowField);
  // The digits go in from the right, two at a time, over the blanks.
  char* place = field + fieldWidth;
  while (value >= 100) {
    const char* pair = kDigitPairs.data() + 2 * (value % 100);
    *--place = pair[1];
    *--place = pair[0];
    value /= 100;
  }
  if (value >= 10) {
    *--place = kDigitPairs[2 * value + 1];
    *--place = kDigitPairs[2 * value];
  } else {
    *--place = static_cast<char>('0' + value);
  }
  return fieldWidth;
}

void TextWriter::WriteRight(int64_t value, int width) {
  // Line numbers and counts: a small number in a narrow field, straight into the buffer.
  if (value >= 0 && value < kPowersOfTen[kNarrowField] && width <= kNarrowField &&
      used_ <= kBufferSize - kNarrowField) {
    used_ += PutNarrow(buffer_.get() + used_, static_cast<uint32_t>(value), width);
    return;
  }
  char digits[24];
  int length = 0;
  // Negated as unsigned, because the lowest int64_t has no positive counterpart.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[length++] = '-';
  int pad = width > length ? width - length : 0;
  // MakeRoom takes at most kBufferSize, so the blanks of a wider field go ahead separately.
  if (pad + length > kBufferSize) {
    Blanks(pad);
    pad = 0;
  }
  if (used_ + pad + length > kBufferSize) MakeRoom(pad + length);
  std::memset(buffer_.get() + used_, ' ', static_cast<size_t>(pad));
  used_ += pad;
  while (length > 0) buffer_[used_++] = digits[--length];
}

}  // namespace vinta
