/*
 * Keeps bytes in the order they are appended and hands them out again oldest first, either from a
 * string in memory or from a file without a name. Both forms track the first unread byte, so
 * appends and reads may alternate, and both drop their contents once the reader has caught up.
 * Until then, bytes already read still take up space.
 */
#include "platform/scratch_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/exit.h"

namespace vinta {

namespace {

class MemoryScratchFile : public ScratchFile {
 public:
  bool Append(const char* data, size_t size) override {
    bytes_.append(data, size);
    return true;
  }
  long Read(char* buffer, size_t capacity) override {
    size_t count = std::min(capacity, bytes_.size() - read_);
    std::memcpy(buffer, bytes_.data() + read_, count);
    read_ += count;
    if (read_ == bytes_.size()) {
      bytes_.clear();
      read_ = 0;
    }
    return static_cast<long>(count);
  }

 private:
  std::string bytes_;
  size_t read_ = 0;
};

class FdScratchFile : public ScratchFile {
 public:
  explicit FdScratchFile(int fd) : fd_(fd) {}
  ~FdScratchFile() override { close(fd_); }
  bool Append(const char* data, size_t size) override {
    while (size > 0) {
      // A write may take only part of the data, so the loop goes on from where it stopped. The
      // explicit offset keeps appends independent of reads.
      ssize_t done = pwrite(fd_, data, size, static_cast<off_t>(written_));
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return false;
      data += done;
      size -= static_cast<size_t>(done);
      written_ += static_cast<uint64_t>(done);
    }
    return true;
  }
  long Read(char* buffer, size_t capacity) override {
    size_t count = static_cast<size_t>(std::min<uint64_t>(capacity, written_ - read_));
    if (count == 0) return 0;
    ssize_t done;
    do {
      done = pread(fd_, buffer, count, static_cast<off_t>(read_));
    } while (done < 0 && errno == EINTR);
    // Unread bytes are known to remain here, so even a count of 0 is an error, not the end.
    if (done <= 0) return -1;
    read_ += static_cast<uint64_t>(done);
    if (read_ == written_) {
      // All read: the disk it took is given back.
      read_ = written_ = 0;
      if (ftruncate(fd_, 0) != 0) return -1;
    }
    return static_cast<long>(done);
  }

 private:
  int fd_;
  uint64_t written_ = 0;  // the end of the bytes appended
  uint64_t read_ = 0;     // the first byte not read
};

}  // namespace

std::unique_ptr<ScratchFile> UnnamedScratchFile(const std::string& directory) {
  int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A file system without unnamed files: the name goes at once.
    std::string pattern = directory + "/vinta-scratch-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    // The open descriptor keeps the file usable after its name is gone; closing it frees the
    // space.
    if (fd >= 0) unlink(pattern.c_str());
  }
  // When both attempts fail, errno holds the reason of the second.
  if (fd < 0) RaiseFileFault(kWriteError, directory, std::strerror(errno));
  return std::make_unique<FdScratchFile>(fd);
}

std::unique_ptr<ScratchFile> MemoryScratch() { return std::make_unique<MemoryScratchFile>(); }

}  // namespace vinta
