#pragma once
// Channels over file descriptors: standard error and standard output, and the file readers.

#include <cstdint>

#include "platform/channel.h"

namespace vinta {

class FdChannel : public OutputChannel {
 public:
  explicit FdChannel(int fd);
  bool Write(const char* data, size_t size) override;
  bool IsTerminal() const override { return terminal_; }

 private:
  int fd_;
  bool terminal_;
};

/// Reads an open descriptor, at most `limit` bytes of it, and closes it when done.
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd, uint64_t limit = UINT64_MAX) : fd_(fd), remaining_(limit) {}
  ~FdSource() override;
  long Read(char* buffer, size_t capacity) override;

 private:
  int fd_;
  uint64_t remaining_;
};

/// Gives each closed standard descriptor (0, 1, 2) a stand-in that reads nothing and refuses
/// writes, so that no file opened later takes its number and receives the Console's text.
void ReserveStandardDescriptors();

/// Writes all of `data` to `fd`, retrying after interrupts and short writes.
bool WriteAll(int fd, const char* data, size_t size);

}  // namespace vinta
