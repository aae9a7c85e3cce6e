#pragma once
// Byte streams in memory: a channel that collects what is written and a source that serves
// a string.

#include <cstddef>
#include <string>

#include "platform/channel.h"

namespace vinta {

/// Collects everything written, for tests.
class StringChannel : public OutputChannel {
 public:
  bool Write(const char* data, size_t size) override {
    if (failing) return false;
    text.append(data, size);
    return true;
  }
  std::string text;
  bool failing = false;
};


/// Serves a string, for tests and the fuzzers.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string content) : content_(std::move(content)) {}
  long Read(char* buffer, size_t capacity) override;

 private:
  std::string content_;
  size_t position_ = 0;
};

}  // namespace vinta
