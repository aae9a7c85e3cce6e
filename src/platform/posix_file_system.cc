#include "platform/posix_file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/cleanup.h"
#include "platform/exit.h"
#include "platform/fd_channel.h"

namespace vinta {

namespace {

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  parts.push_back(part);
  return parts;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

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
  bool Write(const char* data, size_t size) override { return WriteAll(fd_, data, size); }
  void Commit() override {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) RaiseFileFault(kWriteError, target_, std::strerror(errno));
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
      RaiseFileFault(kWriteError, target_, std::strerror(errno));
    }
    committed_ = true;
    SetTemporaryListing(nullptr);
  }

 private:
  int fd_;
  std::string temporary_;
  std::string target_;
  bool committed_ = false;
};

// A device or a pipe: written directly, never renamed over.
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

}  // namespace

std::string PosixFileSystem::UpperName(const std::string& name) const {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>((*upper_)[static_cast<uint8_t>(c)]);
  return upper;
}

bool PosixFileSystem::Found(const std::string& path) {
  if (found_.count(path) != 0) return true;
  if (!Exists(path)) return false;
  found_.insert(path);
  return true;
}

std::string PosixFileSystem::MatchComponent(const std::string& directory,
                                            const std::string& component,
                                            const std::string& typedComponent) {
  if (component.empty() || component == "." || component == "..") return component;
  // A directory not read yet is read only when the name is not there as it is spelled.
  bool tested = directories_.count(directory) == 0;
  if (tested) {
    if (!typedComponent.empty() && Found(directory + typedComponent)) return typedComponent;
    if (Found(directory + component)) return component;
  }
  const Directory& listing = ReadDirectory(directory);
  if (!listing.listed) {
    if (tested) return {};
    if (!typedComponent.empty() && Exists(directory + typedComponent)) return typedComponent;
    return Exists(directory + component) ? component : std::string();
  }
  auto holds = [&listing](const std::string& name) {
    return std::binary_search(listing.entries.begin(), listing.entries.end(), name);
  };
  if (!typedComponent.empty() && holds(typedComponent)) return typedComponent;
  if (holds(component)) return component;
  auto match = listing.firstByUpper.find(UpperName(component));
  return match == listing.firstByUpper.end() ? std::string() : match->second;
}

const PosixFileSystem::Directory& PosixFileSystem::ReadDirectory(const std::string& directory) {
  auto cached = directories_.find(directory);
  if (cached != directories_.end()) return cached->second;
  Directory& read = directories_[directory];
  if (DIR* stream = opendir(directory.empty() ? "." : directory.c_str())) {
    read.listed = true;
    while (struct dirent* entry = readdir(stream)) read.entries.emplace_back(entry->d_name);
    closedir(stream);
  }
  std::sort(read.entries.begin(), read.entries.end());
  for (const std::string& entry : read.entries) read.firstByUpper.emplace(UpperName(entry), entry);
  return read;
}

std::string PosixFileSystem::Resolve(const std::string& name, const std::string& typed,
                                     bool* missingLast) {
  if (missingLast != nullptr) *missingLast = false;
  if (name.empty()) return {};
  std::vector<std::string> parts = SplitPath(name);
  std::vector<std::string> typedParts = SplitPath(typed);
  if (typedParts.size() != parts.size()) typedParts.assign(parts.size(), std::string());
  std::string path;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    if (parts[i].empty() && !last) {
      path += '/';
      continue;
    }
    std::string match = MatchComponent(path, parts[i], typedParts[i]);
    if (match.empty()) {
      if (last && missingLast != nullptr) {
        *missingLast = true;
        return path;
      }
      return {};
    }
    path += match;
    if (!last) path += '/';
  }
  return path;
}

std::string PosixFileSystem::DiskName(const std::string& name, const std::string& typed) {
  return Resolve(name, typed, nullptr);
}

bool PosixFileSystem::CanOpen(const std::string& name, int accessMode) {
  std::string path = Resolve(name, {}, nullptr);
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), OpenFlags(accessMode));
  if (fd < 0) return false;
  struct stat info;
  bool file = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(fd);
  return file;
}

std::unique_ptr<ByteSource> PosixFileSystem::OpenForReading(const std::string& name,
                                                             const std::string& typed) {
  bool missingLast = false;
  std::string path = Resolve(name, typed, &missingLast);
  if (path.empty() && !missingLast) RaiseFileFault(kPathNotFound, name, "path not found");
  if (missingLast) RaiseFileFault(kFileNotFound, name, "file not found");
  int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RaiseFileFault(ErrorNumberOf(errno), path, std::strerror(errno));
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    RaiseFileFault(kAccessDenied, path, "is a directory");
  }
  return std::make_unique<FdSource>(fd);
}

std::unique_ptr<ListingTarget> PosixFileSystem::CreateListing(const std::string& name,
                                                               const std::string& createAs) {
  bool missingLast = false;
  std::string path = Resolve(name, createAs, &missingLast);
  if (path.empty() && !missingLast) RaiseFileFault(kPathNotFound, createAs, "path not found");
  if (missingLast) path += FileNamePart(createAs.empty() ? name : createAs);

  // A link is followed: the file it names is the one replaced.
  std::string target = path;
  if (char* real = realpath(path.c_str(), nullptr)) {
    target = real;
    free(real);
  }
  struct stat info;
  bool exists = stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) RaiseFileFault(kAccessDenied, path, "is a directory");
  if (exists && !S_ISREG(info.st_mode)) {
    int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RaiseFileFault(ErrorNumberOf(errno), path, std::strerror(errno));
    return std::make_unique<DirectListing>(fd, path);
  }
  if (exists && access(target.c_str(), W_OK) != 0) {
    RaiseFileFault(kAccessDenied, path, std::strerror(errno));
  }
  directories_.clear();
  found_.clear();
  std::string directory = DirectoryPart(target);
  std::string temporary = directory + "." + FileNamePart(target) + ".XXXXXX";
  InterruptsHeld held;
  int fd = mkstemp(temporary.data());
  if (fd < 0) RaiseFileFault(ErrorNumberOf(errno), path, std::strerror(errno));
  mode_t mode = exists ? (info.st_mode & 07777) : 0666;
  if (!exists) {
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  fchmod(fd, mode);
  return std::make_unique<TemporaryListing>(fd, temporary, target);
}

bool PosixFileSystem::IsDevice(const std::string& name) {
  std::string path = Resolve(name, {}, nullptr);
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
         !S_ISDIR(info.st_mode);
}

bool PosixFileSystem::SameFile(const std::string& first, const std::string& second) {
  std::string a = Resolve(first, {}, nullptr);
  std::string b = Resolve(second, {}, nullptr);
  if (a.empty() || b.empty()) return false;
  struct stat one, two;
  if (stat(a.c_str(), &one) != 0 || stat(b.c_str(), &two) != 0) return false;
  return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

}  // namespace vinta
