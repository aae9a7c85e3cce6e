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

void TextWriter::Drain() {
  if (used_ == 0) return;
  int count = used_;
  used_ = 0;
  if (!channel_->Write(buffer_.get(), static_cast<size_t>(count))) {
    RaiseFileFault(kWriteError, name_, "write error");
  }
}

void TextWriter::WriteThrough(std::string_view text) {
  if (!channel_->Write(text.data(), text.size())) RaiseFileFault(kWriteError, name_, "write error");
}

void TextWriter::WriteLineInPieces(std::string_view head, char separator, std::string_view rest) {
  Write(head);
  Put(separator);
  Write(rest);
  EndLine();
}

void TextWriter::Blanks(int count) {
  if (count > 0 && count <= kBufferSize - used_) {
    std::memset(buffer_.get() + used_, ' ', static_cast<size_t>(count));
    used_ += count;
    return;
  }
  for (; count > 0; --count) Put(' ');
}

int TextWriter::PutNarrow(char* field, uint32_t value, int width) {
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
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[length++] = '-';
  int pad = width > length ? width - length : 0;
  if (pad + length > kBufferSize) {
    Blanks(pad);
    pad = 0;
  }
  if (used_ + pad + length > kBufferSize) Drain();
  std::memset(buffer_.get() + used_, ' ', static_cast<size_t>(pad));
  used_ += pad;
  while (length > 0) buffer_[used_++] = digits[--length];
}

}  // namespace vinta
