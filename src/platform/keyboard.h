#pragma once
// The keyboard: standard input. On a terminal a single key press without Return; otherwise
// one byte. Extended keys arrive as the code 0 followed, on the next read, by their code.

namespace vinta {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// The next key code, or -1 at the end of input.
  virtual int ReadKey() = 0;
  /// Drops the keys typed ahead and not read yet; only a terminal holds such keys.
  virtual void DiscardTypedAhead() {}
};

}  // namespace vinta
