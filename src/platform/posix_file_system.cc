#include "platform/posix_file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/exit.h"
#include "platform/fd_channel.h"
#include "platform/link_path.h"
#include "platform/listing_file.h"
#include "platform/sqlite_database.h"
#include "platform/temporary_file.h"
#include "platform/tree_walk.h"

namespace vinta {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Empty parts are kept: "/a//b" gives "", "a", "", "b", and an empty path gives one empty part, so
// back() is valid for every result.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (IsSeparator(c)) {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

/// `path` with every "\" written as "/", the separator the system knows.
std::string SystemPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

constexpr int kReadOnlyMode = 0;

int OpenFlags(int accessMode) {
  int flags = accessMode == 0 ? O_RDONLY : accessMode == 1 ? O_WRONLY : O_RDWR;
  // A pipe must not block the test, and no terminal may become ours.
  return flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
}

int ErrorNumberOf(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    default:
      return kAccessDenied;
  }
}

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISBLK(mode)) return FileKind::kBlockDevice;
  if (S_ISFIFO(mode)) return FileKind::kPipe;
  return FileKind::kStream;
}

// File systems whose files the kernel makes up as they are read: their sizes say nothing,
// and some never end or block.
constexpr decltype(statfs::f_type) kPseudoFileSystems[] = {
    PROC_SUPER_MAGIC,   SYSFS_MAGIC,         DEBUGFS_MAGIC, TRACEFS_MAGIC,
    SECURITYFS_MAGIC,   CGROUP_SUPER_MAGIC,  CGROUP2_SUPER_MAGIC, BPF_FS_MAGIC,
    PSTOREFS_MAGIC,     EFIVARFS_MAGIC,      SELINUX_MAGIC,
};

/// True when the open `fd` is a regular file of a real file system; `info` tells of it.
bool IsRegularOnDisk(int fd, struct stat& info) {
  struct statfs system;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fstatfs(fd, &system) != 0) return false;
  return std::find(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems), system.f_type) ==
         std::end(kPseudoFileSystems);
}

/// The access(2) bits of an access mode.
int AccessBits(int accessMode) {
  return accessMode == 0 ? R_OK : accessMode == 1 ? W_OK : R_OK | W_OK;
}

/// The identity of standard output when it is open for writing; {0, 0} otherwise (a closed
/// standard output has a read-only stand-in that must not be mistaken for it).
struct Identity {
  uint64_t device = 0;
  uint64_t inode = 0;
  FileKind kind = FileKind::kNoDirectory;

  /// True when the stream is open and `file` is its file.
  bool Is(const FoundFile& file) const {
    return kind != FileKind::kNoDirectory && device == file.device && inode == file.inode;
  }
};

/// The identity of the open descriptor `fd`; {0, 0} when it cannot be told.
Identity IdentityOf(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return Identity{};
  return Identity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                  KindOf(info.st_mode)};
}

Identity StandardInputIdentity() {
  static const Identity identity = IdentityOf(STDIN_FILENO);
  return identity;
}

Identity StandardOutputIdentity() {
  static const Identity identity = [] {
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return Identity{};
    return IdentityOf(STDOUT_FILENO);
  }();
  return identity;
}

/// Fills in what `file.path` is on disk; false when nothing stands there.
bool Describe(FoundFile& file) {
  struct stat info;
  if (lstat(file.path.c_str(), &info) != 0) return false;
  if (S_ISLNK(info.st_mode)) {
    LinkWalk walk = FollowLinks(file.path);
    if (walk.foreignLink) {
      file.kind = FileKind::kForeignLink;
      return true;
    }
    if (stat(file.path.c_str(), &info) != 0) {
      file.kind = FileKind::kDanglingLink;
      return true;
    }
    file.linkTarget = walk.path;
  }
  file.kind = KindOf(info.st_mode);
  file.device = static_cast<uint64_t>(info.st_dev);
  file.inode = static_cast<uint64_t>(info.st_ino);
  file.standardOutput = StandardOutputIdentity().Is(file);
  file.standardInput = StandardInputIdentity().Is(file);
  return true;
}

}  // namespace

std::string PosixFileSystem::UpperName(const std::string& name) const {
  std::string upper = name;
  // The cast to uint8_t keeps bytes above 127 from becoming negative indexes where char is signed.
  for (char& c : upper) c = static_cast<char>((*upper_)[static_cast<uint8_t>(c)]);
  return upper;
}

// Only hits are remembered; a name that is not there is asked for again. With lstat a link counts
// as present even if it leads nowhere.
bool PosixFileSystem::Found(const std::string& path) {
  if (found_.count(path) != 0) return true;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  found_.insert(path);
  return true;
}

const PosixFileSystem::Directory& PosixFileSystem::ReadDirectory(const std::string& directory) {
  auto cached = directories_.find(directory);
  if (cached != directories_.end()) return cached->second;
  // The entry is made before opening, so a directory that cannot be listed is remembered too and
  // not opened again.
  Directory& read = directories_[directory];
  if (DIR* stream = opendir(directory.empty() ? "." : directory.c_str())) {
    read.listed = true;
    while (struct dirent* entry = readdir(stream)) read.entries.emplace_back(entry->d_name);
    closedir(stream);
  }
  return read;
}

// Picks the disk's spelling of one path part: the typed spelling first, then `component` itself,
// then the smallest entry by byte order that is equal in upper case. With "readme" and "Readme" on
// disk, README gives "Readme". The result is empty when nothing matches. `directory` must be empty
// or end in a slash, since names are appended to it directly.
std::string PosixFileSystem::MatchComponent(const std::string& directory,
                                            const std::string& component,
                                            const std::string& typedComponent) {
  if (component.empty() || component == "." || component == "..") return component;
  bool read = directories_.count(directory) != 0;
  // A directory not read yet is read only when the name is not there as it is spelled.
  if (!read || !directories_[directory].listed) {
    if (!typedComponent.empty() && Found(directory + typedComponent)) return typedComponent;
    if (Found(directory + component)) return component;
    // The directory was tried before and could not be listed, so there are no entries to compare
    // and the two direct lookups were the only chance.
    if (read) return {};
  }
  const Directory& listing = ReadDirectory(directory);
  if (!listing.listed) return {};
  // One pass: upper-casing keeps a name's length, so most entries are passed over by it.
  std::string wanted = UpperName(component);
  bool exact = false;
  const std::string* first = nullptr;
  for (const std::string& entry : listing.entries) {
    if (entry.size() != wanted.size() || UpperName(entry) != wanted) continue;
    if (entry == typedComponent) return entry;
    // An exact hit is only noted, because the typed spelling, which ranks above it, may still
    // follow in the listing.
    exact = exact || entry == component;
    if (first == nullptr || entry < *first) first = &entry;
  }
  if (exact) return component;
  return first == nullptr ? std::string() : *first;
}

FoundFile PosixFileSystem::Find(const std::string& name, const std::string& typed) {
  FoundFile file;
  if (name.empty()) return file;
  // The NUL keeps the two names apart: "ab" with "c" and "a" with "bc" would otherwise share a
  // key.
  std::string key = name + '\0' + typed;
  if (auto known = missing_.find(key); known != missing_.end()) return known->second;
  file = Resolve(name, typed);
  if (!file.Exists()) missing_.emplace(key, file);
  return file;
}

FoundFile PosixFileSystem::Resolve(const std::string& name, const std::string& typed) {
  FoundFile file;
  const std::string& spelled = typed.empty() ? name : typed;
  // A name as it stands on disk costs this one call.
  file.path = SystemPath(spelled);
  if (Describe(file)) return file;

  std::vector<std::string> parts = SplitPath(name);
  std::vector<std::string> typedParts = SplitPath(typed);
  // The typed spelling helps only where its parts pair up with those of `name`; otherwise each is
  // left empty, which MatchComponent passes over.
  if (typedParts.size() != parts.size()) typedParts.assign(parts.size(), std::string());
  std::string path;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i].empty()) {
      path += '/';
      continue;
    }
    std::string match = MatchComponent(path, parts[i], typedParts[i]);
    if (match.empty()) return file;  // kNoDirectory, named as spelled
    path += match + '/';
  }
  std::string match = MatchComponent(path, parts.back(), typedParts.back());
  // A last part without a match keeps its spelling behind the directories as found: SUB/NEW.LST
  // with "sub" on disk gives sub/NEW.LST, a path where a listing can be created.
  file.path = path + (match.empty() ? FileNamePart(spelled) : match);
  if (match.empty() || !Describe(file)) file.kind = FileKind::kMissing;
  return file;
}

std::string PosixFileSystem::WorkingDirectory() const {
  std::string here(PATH_MAX, '\0');
  if (getcwd(here.data(), here.size()) == nullptr) return {};
  return here.c_str();
}

FoundFile PosixFileSystem::StandardOutput() {
  Identity output = StandardOutputIdentity();
  FoundFile file;
  file.path = kStandardOutputName;
  file.standardOutput = true;
  // kNoDirectory would make OpenListingFile refuse with "path not found"; as a stream it goes on
  // to the descriptor, and any error comes from there.
  file.kind = output.kind == FileKind::kNoDirectory ? FileKind::kStream : output.kind;
  file.device = output.device;
  file.inode = output.inode;
  return file;
}

bool PosixFileSystem::CanOpen(const FoundFile& file, int accessMode) {
  if (!file.Exists() || file.kind == FileKind::kDirectory) return false;
  // Opening a pipe to test it would meet its writer, which then loses what it wrote when
  // the test closes it, and opening a device can act on it: such a file is tested by its
  // permissions and opened once, to be read.
  if (file.kind == FileKind::kPipe || file.kind == FileKind::kStream) {
    return faccessat(AT_FDCWD, file.path.c_str(), AccessBits(accessMode), AT_EACCESS) == 0;
  }
  int fd = ::open(file.path.c_str(), OpenFlags(accessMode));
  if (fd < 0) return false;
  struct stat info;
  bool opened = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(fd);
  return opened;
}

std::unique_ptr<ByteSource> PosixFileSystem::OpenForReading(const FoundFile& file,
                                                             const std::string& shown) {
  if (file.kind == FileKind::kNoDirectory) RaiseFileFault(kPathNotFound, shown, kPathNotFoundReason);
  if (!file.Exists()) RaiseFileFault(kFileNotFound, shown, kFileNotFoundReason);
  int fd = ::open(file.path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RaiseFileFault(ErrorNumberOf(errno), file.path, std::strerror(errno));
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    RaiseFileFault(kAccessDenied, file.path, kIsADirectoryReason);
  }
  return std::make_unique<FdSource>(fd);
}

ReadableFile PosixFileSystem::OpenRegularFile(const FoundFile& file) {
  if (file.kind != FileKind::kRegular) return {};
  // Without blocking: the name may have come to stand for a FIFO since it was found.
  int fd = ::open(file.path.c_str(), OpenFlags(kReadOnlyMode));
  if (fd < 0) return {};
  struct stat info;
  int flags = fcntl(fd, F_GETFL);
  if (!IsRegularOnDisk(fd, info) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return {};
  }
  auto size = static_cast<uint64_t>(info.st_size);
  return ReadableFile{std::make_unique<FdSource>(fd, size), size};
}

std::unique_ptr<ListingTarget> PosixFileSystem::CreateListing(const FoundFile& file) {
  return OpenListingFile(file, leftBehind_);
}

std::unique_ptr<Database> PosixFileSystem::CreateDatabase(const FoundFile& file) {
  return OpenSqliteDatabase(file, leftBehind_);
}

TreeListing PosixFileSystem::ListTree(const std::string& root) { return WalkTree(SystemPath(root)); }

void PosixFileSystem::MakeDirectory(const std::string& path) {
  if (::mkdir(SystemPath(path).c_str(), 0777) != 0 && errno != EEXIST) RaiseCreateFault(path);
  // What was found missing may stand there now.
  directories_.clear();
  missing_.clear();
}

std::unique_ptr<ScratchFile> PosixFileSystem::CreateScratch() {
  return UnnamedScratchFile(TemporaryDirectory());
}

}  // namespace vinta
