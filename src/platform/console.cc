#include "platform/console.h"

#include <chrono>

#include "platform/exit.h"

namespace vinta {

namespace {
// Long runs write many messages; past this much the buffer goes out even when nobody watches.
constexpr size_t kConsoleBufferLimit = 1 << 16;
// How long a person at a terminal may wait for the progress display.
constexpr int64_t kTerminalFlushMilliseconds = 100;
constexpr char kLineEnd[] = "\r\n";
}  // namespace

int64_t Console::SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Console::~Console() {
  // Flushing in a destructor must not throw; a failure here has nowhere left to be reported.
  if (!buffer_.empty() && !Refused()) current_->Write(buffer_.data(), buffer_.size());
}

void Console::WriteNumber(int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) buffer_.append(width - digits.size(), ' ');
  buffer_.append(digits);
  lineOpen_ = true;
}

void Console::EndLine() {
  buffer_.append(kLineEnd);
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
  if (Refused() || current_->Write(pending.data(), pending.size())) return;
  (OnStandardOutput() ? outputRefused_ : screenRefused_) = true;
}

const char* Console::RefusedStream() const {
  if (outputRefused_) return kStandardOutputName;
  return screenRefused_ ? kStandardErrorName : nullptr;
}

void Console::FlushIfTerminal() {
  if (!current_->IsTerminal()) {
    if (buffer_.size() > kConsoleBufferLimit) Flush();
    return;
  }
  int64_t now = clock_();
  if (now - lastFlush_ < kTerminalFlushMilliseconds) return;
  lastFlush_ = now;
  Flush();
}

bool Console::WriteLineToScreen(std::string_view line) {
  std::string text = std::string(line) + kLineEnd;
  return screen_->Write(text.data(), text.size());
}

bool Console::WriteLinesToScreen(std::string_view lines) {
  if (current_ == screen_ || current_->IsTerminal()) Flush();
  // A tool that reads the lines must find each at the start of one.
  if (current_ == screen_ && lineOpen_ && !screen_->Write("\n", 1)) return false;
  return screen_->Write(lines.data(), lines.size());
}

}  // namespace vinta
