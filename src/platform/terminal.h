#pragma once
// The terminal: the help pager draws on standard output with ANSI sequences, and keys come
// from standard input one at a time, in raw mode on a terminal. The terminal's own mode is
// put back on every way out: when the owners are destroyed and, through the interrupt
// handlers, on a signal.

#include <deque>
#include <memory>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace vinta {

/// True when standard input and standard output are both terminals.
bool StandardStreamsAreTerminals();
/// The screen on standard output. While it lives, standard input stays in raw mode, so keys
/// pressed while a page is drawn are not echoed over it.
std::unique_ptr<Screen> OpenTerminalScreen();
/// Standard input: on a terminal single keys, each read in raw mode (the mode is restored
/// before ReadKey returns); otherwise one byte a read.
std::unique_ptr<Keyboard> OpenStandardKeyboard();

/// Where the key decoder takes its bytes from.
class KeyBytes {
 public:
  virtual ~KeyBytes() = default;
  /// The next byte, waiting for it; -1 at the end of input.
  virtual int Next() = 0;
  /// The next byte when it follows at once (within a short poll); -1 otherwise.
  virtual int NextSoon() = 0;
};

/// Turns a terminal's key sequences into the key codes of the original keyboard: Return is
/// 13, a lone Esc 27, and a cursor or paging key the code 0 followed by its extended code
/// (PgUp 73, PgDn 81, Up 72, Down 80, ...). An unknown sequence is 0 followed by 0.
class KeyDecoder {
 public:
  int ReadKey(KeyBytes& bytes);

 private:
  int DecodeEscape(KeyBytes& bytes);

  std::deque<int> pending_;
};

}  // namespace vinta
