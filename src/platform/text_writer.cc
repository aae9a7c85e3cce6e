#include "platform/text_writer.h"

#include "platform/exit.h"

namespace vinta {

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

void TextWriter::Blanks(int count) {
  for (; count > 0; --count) Put(' ');
}

void TextWriter::WriteRight(int64_t value, int width) {
  char digits[24];
  int length = 0;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[length++] = '-';
  Blanks(width - length);
  while (length > 0) Put(digits[--length]);
}

}  // namespace vinta
