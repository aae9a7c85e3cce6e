#pragma once
// The Console: the message channel. Its output is the screen (standard error) until set-up
// moves it to standard output; every line it ends gets a carriage return and a line feed.
// A stream that refuses the Console's text is given up: the rest of the text is dropped and
// the run goes on, so that no listing is lost for the Console's sake.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/channel.h"

namespace vinta {

class Console {
 public:
  /// Milliseconds on a clock that only moves forward.
  using MonotonicClock = int64_t (*)();

  Console(OutputChannel& screen, OutputChannel& standardOutput,
          MonotonicClock clock = SteadyMilliseconds)
      : screen_(&screen), standardOutput_(&standardOutput), current_(&screen), clock_(clock) {}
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
  /// True when a person watches what the Console writes now.
  bool OnTerminal() const { return current_->IsTerminal(); }
  /// True when something stands on the current line since the last line end.
  bool LineOpen() const { return lineOpen_; }
  /// Shows what is pending; a question and the end of a run need this.
  void Flush();
  /// Progress: flushed when a person is watching, at most every tenth of a second, not at
  /// each page (bench case progress-flush).
  void FlushIfTerminal();
  /// The name of a stream that refused the Console's text; nullptr while none did.
  const char* RefusedStream() const;
  /// True when the stream that the Console writes to now has refused its text.
  bool Refused() const { return OnStandardOutput() ? outputRefused_ : screenRefused_; }
  /// Writes `line` and a line end to the screen at once, past the Console's own text: the
  /// report of a stream that refused it. False when the screen refuses it too.
  bool WriteLineToScreen(std::string_view line);

  /// Writes `lines` as they are to the screen, behind what the Console has shown there or on
  /// a terminal, so that a person sees both in the order written; on a line of their own
  /// when the Console's line on the screen is open. False when the screen refuses them.
  bool WriteLinesToScreen(std::string_view lines);

  static int64_t SteadyMilliseconds();

 private:
  OutputChannel* screen_;
  OutputChannel* standardOutput_;
  OutputChannel* current_;
  MonotonicClock clock_;
  int64_t lastFlush_ = 0;
  bool screenRefused_ = false;
  bool outputRefused_ = false;
  std::string buffer_;
  bool lineOpen_ = false;
};

}  // namespace vinta
