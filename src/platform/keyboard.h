#pragma once
// The keyboard: standard input. On a terminal a single key press without Return; otherwise
// one byte. Extended keys arrive as the code 0 followed, on the next read, by their code.

#include <vector>

namespace vinta {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// The next key code, or -1 at the end of input.
  virtual int ReadKey() = 0;
  /// Drops the keys typed ahead and not read yet; only a terminal holds such keys.
  virtual void DiscardTypedAhead() {}
};

/// Serves prepared key codes, for tests; -1 when they run out.
class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(std::vector<int> keys = {}) : keys_(std::move(keys)) {}
  int ReadKey() override { return next_ < keys_.size() ? keys_[next_++] : -1; }

 private:
  std::vector<int> keys_;
  size_t next_ = 0;
};

}  // namespace vinta
