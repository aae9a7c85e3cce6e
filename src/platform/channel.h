#pragma once
// Byte streams at the edge of the program: what the Console and the ListingFile write to and
// what a text file is read from. Real ones wrap file descriptors; testing/ has ones in memory.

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

}  // namespace vinta
