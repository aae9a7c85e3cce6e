#pragma once
// Byte streams at the edge of the program: what the Console and the ListingFile write to and
// what a text file is read from. Real ones wrap file descriptors; tests use memory.

#include <cstddef>
#include <string>

namespace vinta {

class OutputChannel {
 public:
  virtual ~OutputChannel() = default;
  /// Writes all `size` bytes; false when the system refused them.
  virtual bool Write(const char* data, size_t size) = 0;
  virtual bool IsTerminal() const { return false; }
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to `capacity` bytes; 0 at the end, -1 on a read error.
  virtual long Read(char* buffer, size_t capacity) = 0;
};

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
