#include "platform/listing_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/cleanup.h"
#include "platform/fd_channel.h"
#include "platform/link_path.h"
#include "platform/temporary_file.h"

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
// What a spooled standard output is copied in.
constexpr size_t kCopyBlock = size_t{1} << 20;
constexpr char kNotRemoved[] = "not removed: ";

/// Closes the listing open as `fd`, which is -1 afterwards; a failure is a write error.
void CloseListing(int& fd, const std::string& shown) {
  int closing = fd;
  fd = -1;
  if (::close(closing) != 0) RaiseFileFault(kWriteError, shown, std::strerror(errno));
}

// A regular file written beside its target and put in place when complete: an unnamed file
// linked in (under a temporary name, then renamed, where it replaces a file), or a named
// temporary file renamed over the target.
class TemporaryListing : public ListingTarget {
 public:
  using Place = PlaceBeside;

  TemporaryListing(int fd, Place place, std::string temporary, std::vector<FileFault>& leftBehind)
      : fd_(fd), place_(std::move(place)), temporary_(std::move(temporary)),
        leftBehind_(&leftBehind) {
    if (!temporary_.empty()) slot_ = RememberTemporaryListing(place_.dir, temporary_.c_str());
  }
  ~TemporaryListing() override {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) Remove();
    ::close(place_.dir);
  }
  bool Write(const char* data, size_t size) override {
    auto end = written_ + static_cast<off_t>(size);
    // A listing written in one piece has no room reserved (bench case one-piece-listing).
    if (end > reserved_ && written_ > 0) Reserve(end);
    if (!WriteAll(fd_, data, size)) return false;
    written_ = end;
    return true;
  }
  void Commit() override {
    // The room reserved past the end goes back; the file's length is right in any case.
    if (reserved_ > written_) {
      int cut = ftruncate(fd_, written_);
      (void)cut;
    }
    // An unnamed file has no name until now.
    if (temporary_.empty()) {
      CommitUnnamed();
    } else {
      CommitNamed();
    }
  }

 private:
  void CommitNamed() {
    InterruptsHeld held;
    RenameOverTarget();
  }
  /// A new listing takes its name at once; one that replaces a file is linked to a
  /// temporary name and renamed over it, with the interrupts held between.
  void CommitUnnamed() {
    InterruptsHeld held;
    if (!place_.replaces && LinkUnnamed(fd_, place_.dir, place_.name)) {
      CloseOrRemove(place_.name);
      return;
    }
    // A file that came to stand at the name since the start is replaced, like any other.
    if (!place_.replaces && errno != EEXIST) RaiseCreateFault(place_.shown);
    temporary_ = LinkUnderNewName(fd_, place_.dir, place_.pattern);
    if (temporary_.empty()) RaiseCreateFault(place_.shown);
    slot_ = RememberTemporaryListing(place_.dir, temporary_.c_str());
    RenameOverTarget();
  }
  /// Closes the temporary file and renames it over the target.
  void RenameOverTarget() {
    CloseListing(fd_, place_.shown);
    if (renameat(place_.dir, temporary_.c_str(), place_.dir, place_.name.c_str()) != 0) {
      RaiseCreateFault(place_.shown);
    }
    Forget();
  }
  /// Closes a new listing linked in as `name`; one that fails to close goes again.
  void CloseOrRemove(const std::string& name) {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) == 0) return;
    int error = errno;
    unlinkat(place_.dir, name.c_str(), 0);
    RaiseFileFault(kWriteError, place_.shown, std::strerror(error));
  }
  void Forget() {
    temporary_.clear();
    ForgetTemporaryListing(slot_);
    slot_ = -1;
  }
  /// Removes the temporary file through its directory, wherever that stands now; one that
  /// cannot be removed is named.
  void Remove() {
    RemoveBeside(place_, temporary_, *leftBehind_);
    Forget();
  }
  /// Reserves the file's room up to `end` and ahead of it, in steps that grow with the
  /// file: the kernel writes into room reserved so faster (bench cases listing-reserve,
  /// listing-reserve-256k). The length of the file stays that of what was written; a file
  /// system that cannot reserve, or has no room to, is written as before.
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
  Place place_;
  std::string temporary_;  // the temporary file's name while it has one
  int slot_ = -1;          // where the interrupt cleanup remembers it
  std::vector<FileFault>* leftBehind_;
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
  void Commit() override { CloseListing(fd_, name_); }

 private:
  int fd_;
  std::string name_;
};

// A standard output that is a regular file: the listing goes to an unnamed file first and
// is copied out at the end, after every include file was checked against it, so that a run
// that fails or meets the listing as an include file leaves the file as it was.
class SpooledListing : public ListingTarget {
 public:
  SpooledListing(int spool, int output) : spool_(spool), output_(output) {}
  ~SpooledListing() override {
    ::close(spool_);
    if (output_ >= 0) ::close(output_);
  }
  bool Write(const char* data, size_t size) override { return WriteAll(spool_, data, size); }
  void Commit() override {
    if (lseek(spool_, 0, SEEK_SET) != 0) Fail();
    std::string block(kCopyBlock, '\0');
    for (ssize_t got; (got = read(spool_, block.data(), block.size())) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 || !WriteAll(output_, block.data(), static_cast<size_t>(got))) Fail();
    }
    int fd = output_;
    output_ = -1;
    if (::close(fd) != 0) Fail();
  }

 private:
  [[noreturn]] static void Fail() { RaiseFileFault(kWriteError, kStandardOutputName, kWriteErrorReason); }

  int spool_;
  int output_;
};

/// An unnamed file in the directory of temporary files.
int OpenSpool(TemporaryFiles temporaries) {
  std::string directory = TemporaryDirectory();
  int dir = OpenDirectory(directory, directory);
  std::string name;
  InterruptsHeld held;
  // Read back at the end.
  int fd = CreateTemporary(dir, FileNamePart(TemporaryNameFor("vinta", kUsualNameLimit)), name,
                           O_RDWR, temporaries == TemporaryFiles::kNamedOnly);
  if (fd >= 0 && !name.empty()) unlinkat(dir, name.c_str(), 0);
  int error = errno;
  ::close(dir);
  errno = error;
  if (fd < 0) RaiseCreateFault(directory);
  return fd;
}

std::unique_ptr<ListingTarget> OpenDirectly(const FoundFile& file, TemporaryFiles temporaries) {
  // The standard output is written as the shell opened it, so ">> log" appends.
  int fd = file.standardOutput ? fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)
                               : ::open(file.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RaiseCreateFault(file.path);
  if (file.standardOutput && file.kind == FileKind::kRegular) {
    int spool = -1;
    try {
      spool = OpenSpool(temporaries);
    } catch (...) {
      ::close(fd);
      throw;
    }
    return std::make_unique<SpooledListing>(spool, fd);
  }
  return std::make_unique<DirectListing>(fd, file.path);
}

std::unique_ptr<ListingTarget> OpenTemporary(const FoundFile& file, std::vector<FileFault>& leftBehind,
                                             TemporaryFiles temporaries) {
  struct stat info;
  PlaceBeside place = FindPlaceBeside(file, info);
  std::string temporary;
  InterruptsHeld held;
  int fd = CreateBeside(place, info, temporary, temporaries == TemporaryFiles::kNamedOnly);
  return std::make_unique<TemporaryListing>(fd, std::move(place), std::move(temporary), leftBehind);
}

}  // namespace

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

PlaceBeside FindPlaceBeside(const FoundFile& file, struct stat& info) {
  // A link is followed: the file it names is the one replaced, and its directory holds the
  // temporary file.
  // A link found as the listing was followed then; a directory of the path may still be one.
  LinkWalk walk = file.linkTarget.empty() ? FollowLinks(file.path) : LinkWalk{file.linkTarget};
  if (walk.foreignLink) RaiseFileFault(kAccessDenied, file.path, kForeignLinkReason);
  if (walk.broken) RaiseFileFault(kPathNotFound, file.path, std::strerror(ELOOP));
  PlaceBeside place;
  place.directory = DirectoryPart(walk.path);
  place.name = FileNamePart(walk.path);
  place.shown = file.path;
  place.dir = OpenDirectory(place.directory, file.path);
  place.replaces = file.kind == FileKind::kRegular &&
                   fstatat(place.dir, place.name.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode);
  if (place.replaces && faccessat(place.dir, place.name.c_str(), W_OK, 0) != 0) {
    int error = errno;
    ::close(place.dir);
    RaiseFileFault(kAccessDenied, file.path, std::strerror(error));
  }
  long limit = fpathconf(place.dir, _PC_NAME_MAX);
  place.pattern = FileNamePart(
      TemporaryNameFor(walk.path, limit > 0 ? static_cast<size_t>(limit) : kUsualNameLimit));
  return place;
}

int CreateBeside(const PlaceBeside& place, const struct stat& info, std::string& temporary, bool namedOnly) {
  int fd = CreateTemporary(place.dir, place.pattern, temporary, O_WRONLY, namedOnly);
  if (fd < 0) {
    int error = errno;
    ::close(place.dir);
    errno = error;
    RaiseCreateFault(place.shown);
  }
  TakeOverAttributes(fd, place.replaces ? &info : nullptr);
  return fd;
}

void RemoveBeside(const PlaceBeside& place, const std::string& temporary, std::vector<FileFault>& leftBehind) {
  if (unlinkat(place.dir, temporary.c_str(), 0) != 0 && errno != ENOENT) {
    int error = errno;
    leftBehind.push_back(FileFault{CreateErrorOf(error), DirectoryNow(place.dir, place.directory) + temporary,
                                   kNotRemoved + std::string(std::strerror(error))});
  }
}

std::string TemporaryNameFor(const std::string& target, size_t nameLimit) {
  std::string name = FileNamePart(target);
  size_t room = nameLimit - 1 - (sizeof kTemporarySuffix - 1);
  return DirectoryPart(target) + "." + name.substr(0, room) + kTemporarySuffix;
}

void RefuseUnwritable(const FoundFile& file) {
  switch (file.kind) {
    case FileKind::kNoDirectory:
      RaiseFileFault(kPathNotFound, file.path, kPathNotFoundReason);
    case FileKind::kDanglingLink:
      RaiseFileFault(kPathNotFound, file.path, "link to no file");
    case FileKind::kForeignLink:
      RaiseFileFault(kAccessDenied, file.path, kForeignLinkReason);
    case FileKind::kDirectory:
      RaiseFileFault(kAccessDenied, file.path, kIsADirectoryReason);
    case FileKind::kBlockDevice:
      RaiseFileFault(kAccessDenied, file.path, "is a block device");
    case FileKind::kStream:
    case FileKind::kPipe:
    case FileKind::kMissing:
    case FileKind::kRegular:
      break;
  }
}

std::unique_ptr<ListingTarget> OpenListingFile(const FoundFile& file, std::vector<FileFault>& leftBehind,
                                               TemporaryFiles temporaries) {
  RefuseUnwritable(file);
  if (file.standardOutput || file.kind == FileKind::kStream || file.kind == FileKind::kPipe) {
    return OpenDirectly(file, temporaries);
  }
  return OpenTemporary(file, leftBehind, temporaries);
}

}  // namespace vinta
