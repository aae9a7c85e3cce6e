#include "platform/listing_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/cleanup.h"
#include "platform/exit.h"
#include "platform/fd_channel.h"

namespace vinta {

namespace {

constexpr char kTemporarySuffix[] = ".XXXXXX";
// What pathconf answers when a file system sets no limit of its own.
constexpr size_t kUsualNameLimit = 255;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kCarriedModeBits = 07777 & ~(S_ISUID | S_ISGID);
// The first room reserved for a temporary listing; each later step reserves as much again
// as the file holds by then.
constexpr off_t kFirstReserve = off_t{4} << 20;

/// The error number of a failed create: a disk without room, blocks or inodes alike, is a
/// write error.
int CreateErrorOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kWriteError;
    case ENOENT:
    case ENOTDIR:
      return kPathNotFound;
    default:
      return kAccessDenied;
  }
}

// A regular file written beside its target and renamed over it when complete.
class TemporaryListing : public ListingTarget {
 public:
  TemporaryListing(int fd, std::string temporary, std::string target)
      : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {
    SetTemporaryListing(temporary_.c_str());
  }
  ~TemporaryListing() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) {
      unlink(temporary_.c_str());
      SetTemporaryListing(nullptr);
    }
  }
  bool Write(const char* data, size_t size) override {
    auto end = written_ + static_cast<off_t>(size);
    // A listing written in one piece is written without room reserved: the reserve and
    // its cut took a sixth of the run of an empty source (1.55 to 1.28 ms).
    if (end > reserved_ && written_ > 0) Reserve(end);
    if (!WriteAll(fd_, data, size)) return false;
    written_ = end;
    return true;
  }
  void Commit() override {
    int fd = fd_;
    fd_ = -1;
    // The room reserved past the end goes back; the file's length is right in any case.
    if (reserved_ > written_) {
      int cut = ftruncate(fd, written_);
      (void)cut;
    }
    if (::close(fd) != 0) RaiseFileFault(kWriteError, target_, std::strerror(errno));
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
      RaiseFileFault(kWriteError, target_, std::strerror(errno));
    }
    committed_ = true;
    SetTemporaryListing(nullptr);
  }

 private:
  /// Reserves the file's room up to `end` and ahead of it, in steps that grow with the
  /// file. Writing into room reserved so takes the kernel about half the time: 16.8 to
  /// 9.6 ms for 112 MB in 1 MB writes, 1.9 to 1.1 ms for 14 MB in 256 KB writes. The
  /// length of the file stays that of what was written; a file system that cannot
  /// reserve, or has no room to, is written as before.
  void Reserve(off_t end) {
    if (!reserving_) return;
    off_t step = std::max({reserved_, kFirstReserve, end - reserved_});
    if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, reserved_, step) != 0) {
      reserving_ = false;
      return;
    }
    reserved_ += step;
  }

  int fd_;
  std::string temporary_;
  std::string target_;
  bool committed_ = false;
  bool reserving_ = true;
  off_t written_ = 0;
  off_t reserved_ = 0;
};

// A device, a pipe or the standard output: written directly, never renamed over.
class DirectListing : public ListingTarget {
 public:
  DirectListing(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~DirectListing() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Write(const char* data, size_t size) override { return WriteAll(fd_, data, size); }
  void Commit() override {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) RaiseFileFault(kWriteError, name_, std::strerror(errno));
  }

 private:
  int fd_;
  std::string name_;
};

std::unique_ptr<ListingTarget> OpenDirectly(const FoundFile& file) {
  // The standard output is written as the shell opened it, so ">> log" appends.
  int fd = file.standardOutput ? fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)
                               : ::open(file.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RaiseFileFault(CreateErrorOf(errno), file.path, std::strerror(errno));
  return std::make_unique<DirectListing>(fd, file.path);
}

/// The new file takes the mode of the file it replaces, and its owner and group where the
/// tool may set them; never a set-user-ID or set-group-ID bit.
void TakeOverAttributes(int fd, const struct stat* old) {
  mode_t mode = kNewFileMode;
  if (old != nullptr) {
    if (old->st_uid != geteuid() || old->st_gid != getegid()) {
      // An ordinary user may still give the file its old group; where neither is allowed
      // the file stays the user's own.
      if (fchown(fd, old->st_uid, old->st_gid) != 0) {
        int groupOnly = fchown(fd, static_cast<uid_t>(-1), old->st_gid);
        (void)groupOnly;
      }
    }
    mode = old->st_mode & kCarriedModeBits;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  fchmod(fd, mode);
}

std::unique_ptr<ListingTarget> OpenTemporary(const FoundFile& file) {
  // A link is followed: the file it names is the one replaced, and its directory holds the
  // temporary file.
  std::string target = file.path;
  if (char* real = realpath(file.path.c_str(), nullptr)) {
    target = real;
    free(real);
  }
  struct stat info;
  bool exists = file.kind == FileKind::kRegular && stat(target.c_str(), &info) == 0;
  if (exists && access(target.c_str(), W_OK) != 0) {
    RaiseFileFault(kAccessDenied, file.path, std::strerror(errno));
  }
  std::string directory = DirectoryPart(target);
  long limit = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
  std::string temporary =
      TemporaryNameFor(target, limit > 0 ? static_cast<size_t>(limit) : kUsualNameLimit);
  InterruptsHeld held;
  int fd = mkstemp(temporary.data());
  if (fd < 0) RaiseFileFault(CreateErrorOf(errno), file.path, std::strerror(errno));
  TakeOverAttributes(fd, exists ? &info : nullptr);
  return std::make_unique<TemporaryListing>(fd, temporary, target);
}

}  // namespace

std::string TemporaryNameFor(const std::string& target, size_t nameLimit) {
  std::string name = FileNamePart(target);
  size_t room = nameLimit - 1 - (sizeof kTemporarySuffix - 1);
  return DirectoryPart(target) + "." + name.substr(0, room) + kTemporarySuffix;
}

std::unique_ptr<ListingTarget> OpenListingFile(const FoundFile& file) {
  switch (file.kind) {
    case FileKind::kNoDirectory:
      RaiseFileFault(kPathNotFound, file.path, "path not found");
    case FileKind::kDanglingLink:
      RaiseFileFault(kPathNotFound, file.path, "link to no file");
    case FileKind::kDirectory:
      RaiseFileFault(kAccessDenied, file.path, kIsADirectoryReason);
    case FileKind::kBlockDevice:
      RaiseFileFault(kAccessDenied, file.path, "is a block device");
    case FileKind::kStream:
    case FileKind::kPipe:
      return OpenDirectly(file);
    case FileKind::kMissing:
    case FileKind::kRegular:
      break;
  }
  if (file.standardOutput) return OpenDirectly(file);
  return OpenTemporary(file);
}

}  // namespace vinta
