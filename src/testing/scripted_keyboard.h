#pragma once
// A keyboard that serves prepared key codes.

#include <cstddef>
#include <vector>

#include "platform/keyboard.h"

namespace vinta {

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
