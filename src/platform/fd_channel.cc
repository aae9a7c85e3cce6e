/*
 * Carries channel reads and writes over POSIX descriptors, repeating calls that a signal
 * interrupted, and fills closed standard descriptors.
 */
#include "platform/fd_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace vinta {

void ReserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int standIn = ::open("/dev/null", O_RDONLY);
    // open takes the lowest free number, normally fd itself, which must then stay open; only
    // another number is duplicated and closed.
    if (standIn >= 0 && standIn != fd) {
      dup2(standIn, fd);
      ::close(standIn);
    }
  }
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

FdChannel::FdChannel(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

bool FdChannel::Write(const char* data, size_t size) { return WriteAll(fd_, data, size); }

FdSource::~FdSource() {
  if (fd_ >= 0) ::close(fd_);
}

long FdSource::Read(char* buffer, size_t capacity) {
  // With 10 bytes remaining, a capacity of 4096 becomes 10; once none remain, the result is 0, as
  // at the end.
  if (remaining_ < capacity) capacity = static_cast<size_t>(remaining_);
  if (capacity == 0) return 0;
  for (;;) {
    ssize_t count = ::read(fd_, buffer, capacity);
    if (count > 0) remaining_ -= static_cast<uint64_t>(count);
    if (count >= 0 || errno != EINTR) return static_cast<long>(count);
  }
}

}  // namespace vinta
