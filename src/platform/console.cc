#include "platform/console.h"

#include "platform/exit.h"

namespace vinta {

namespace {
// Long runs write many messages; past this much the buffer goes out even when nobody watches.
constexpr size_t kConsoleBufferLimit = 1 << 16;
}  // namespace

Console::~Console() {
  // Flushing in a destructor must not throw; a failure here has nowhere left to be reported.
  if (!buffer_.empty()) current_->Write(buffer_.data(), buffer_.size());
}

void Console::WriteNumber(int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) buffer_.append(width - digits.size(), ' ');
  buffer_.append(digits);
  lineOpen_ = true;
}

void Console::EndLine() {
  buffer_.append("\r\n");
  lineOpen_ = false;
  if (buffer_.size() > kConsoleBufferLimit) Flush();
}

void Console::MoveToStandardOutput() {
  Flush();
  current_ = standardOutput_;
}

void Console::Flush() {
  if (buffer_.empty()) return;
  std::string pending;
  pending.swap(buffer_);
  if (current_->Write(pending.data(), pending.size())) return;
  if (!OnStandardOutput()) RaiseFileFault(kWriteError, "standard error", "write error");
  // What follows, the report of this fault first, goes to the screen instead.
  current_ = screen_;
  lineOpen_ = false;
  RaiseFileFault(kWriteError, "standard output", "write error");
}

void Console::FlushIfTerminal() {
  if (current_->IsTerminal() || buffer_.size() > kConsoleBufferLimit) Flush();
}

}  // namespace vinta
