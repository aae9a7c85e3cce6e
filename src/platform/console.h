#pragma once
// The Console: the message channel. Its output is the screen (standard error) until set-up
// moves it to standard output; every line it ends gets a carriage return and a line feed.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/channel.h"

namespace vinta {

class Console {
 public:
  Console(OutputChannel& screen, OutputChannel& standardOutput)
      : screen_(&screen), standardOutput_(&standardOutput), current_(&screen) {}
  ~Console();

  void Write(std::string_view text) {
    buffer_.append(text);
    lineOpen_ = lineOpen_ || !text.empty();
  }
  void Write(char c) {
    buffer_.push_back(c);
    lineOpen_ = true;
  }
  /// `value` in decimal, right-aligned in `width` (wider when it needs more).
  void WriteNumber(int64_t value, int width = 0);
  void EndLine();
  void WriteLine(std::string_view text) {
    Write(text);
    EndLine();
  }
  /// Binds the output to standard output; what was written so far goes to the screen first.
  void MoveToStandardOutput();
  bool OnStandardOutput() const { return current_ == standardOutput_; }
  /// True when something stands on the current line since the last line end.
  bool LineOpen() const { return lineOpen_; }
  /// Shows what is pending; a progress display on a terminal needs this.
  void Flush();
  /// Flushes only when a person is watching.
  void FlushIfTerminal();

 private:
  OutputChannel* screen_;
  OutputChannel* standardOutput_;
  OutputChannel* current_;
  std::string buffer_;
  bool lineOpen_ = false;
};

}  // namespace vinta
