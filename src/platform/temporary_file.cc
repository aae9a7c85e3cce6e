/*
 * Creates temporary files relative to an open directory descriptor and later gives unnamed ones a
 * name. CreateTemporary prefers an unnamed file and falls back to CreateNamed; LinkUnderNewName
 * draws names from RandomName and has LinkUnnamed attach them. Failures travel in errno, so a
 * caller must use it, as RaiseCreateFault does, before another call changes it.
 */
#include "platform/temporary_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/exit.h"
#include "platform/link_path.h"

namespace vinta {

namespace {

constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The most X's of a pattern that are replaced.
constexpr size_t kMostRandomLetters = 16;
// Names tried before a directory is given up as full of temporary files.
constexpr int kNameAttempts = 100;
// A temporary file is the user's alone until it takes the mode of the file it replaces.
constexpr mode_t kPrivateMode = 0600;
constexpr char kSelfDescriptors[] = "/proc/self/fd/";

}  // namespace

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

[[noreturn]] void RaiseCreateFault(const std::string& name) {
  RaiseFileFault(CreateErrorOf(errno), name, std::strerror(errno));
}

int OpenDirectory(const std::string& directory, const std::string& shown) {
  // O_PATH needs no read permission on the directory; the descriptor serves only as a base for
  // calls such as openat and linkat.
  int dir = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) RaiseCreateFault(shown);
  return dir;
}

std::string RandomName(std::string pattern) {
  // For "outXXXX" this is 2 + 1 = 3. A pattern of X's alone gives npos + 1, which wraps to 0, and
  // one without a trailing X leaves nothing to replace.
  size_t first = pattern.find_last_not_of('X') + 1;
  unsigned char bytes[kMostRandomLetters];
  size_t count = std::min(pattern.size() - first, sizeof bytes);
  if (getrandom(bytes, count, 0) != static_cast<ssize_t>(count)) {
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(rand());
  }
  for (size_t i = 0; i < count; ++i) {
    // The array's size counts its closing NUL, hence the - 1: 62 letters, so byte 65 picks index
    // 3, "D".
    pattern[first + i] = kNameLetters[bytes[i] % (sizeof kNameLetters - 1)];
  }
  return pattern;
}

int CreateNamed(int dir, const std::string& pattern, std::string& name, int access) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = RandomName(pattern);
    int fd = openat(dir, name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    kPrivateMode);
    // O_EXCL never opens an existing file, so a taken name shows as EEXIST and only that is worth
    // another name.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int CreateUnnamed(int dir, int access) {
  // O_EXCL is left out on purpose of the later link: with O_TMPFILE it would forbid giving the
  // file a name.
  int fd = openat(dir, ".", O_TMPFILE | access | O_CLOEXEC, kPrivateMode);
  // Kernels and file systems without unnamed files answer in one of these.
  if (fd < 0 && (errno == EISDIR || errno == EINVAL || errno == ENOENT)) errno = EOPNOTSUPP;
  return fd;
}

int CreateTemporary(int dir, const std::string& pattern, std::string& name, int access,
                    bool namedOnly) {
  int fd = namedOnly ? -1 : CreateUnnamed(dir, access);
  // namedOnly is tested first because errno says nothing when no unnamed file was tried. Other
  // failures, such as a full disk, are returned as they are.
  if (fd < 0 && (namedOnly || errno == EOPNOTSUPP)) fd = CreateNamed(dir, pattern, name, access);
  return fd;
}

std::string TemporaryDirectory() {
  const char* directory = getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : P_tmpdir;
}

bool LinkUnnamed(int fd, int dir, const std::string& name) {
  std::string self = kSelfDescriptors + std::to_string(fd);
  // The /proc entry is a symbolic link, so it must be followed to reach the file. linkat never
  // replaces an existing name.
  if (linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  int error = errno;
  // Without /proc the file can still be linked by its descriptor, where the tool may.
  if (linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  // The first error is put back, so that an EEXIST still reaches LinkUnderNewName and makes it try
  // another name.
  errno = error;
  return false;
}

std::string LinkUnderNewName(int fd, int dir, const std::string& pattern) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = RandomName(pattern);
    if (LinkUnnamed(fd, dir, name)) return name;
    if (errno != EEXIST) return {};
  }
  return {};
}

std::string DirectoryNow(int dir, const std::string& known) {
  bool readable = false;
  std::string path = LinkText(kSelfDescriptors + std::to_string(dir), readable);
  if (path.empty()) return known;
  // "/tmp/a" becomes "/tmp/a/", while the root already ends in its slash.
  return path == "/" ? path : path + "/";
}

}  // namespace vinta
