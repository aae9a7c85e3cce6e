#pragma once
// The file-existence test: whether a name opens as an existing file with the program-wide
// access mode FileOpenMode (0 read only, 1 write only, 2 read and write; 2 at start).

#include <string>

#include "platform/file_system.h"

namespace vinta {

enum FileOpenModeValue : int { kOpenReadOnly = 0, kOpenWriteOnly = 1, kOpenReadWrite = 2 };

class FileTester {
 public:
  explicit FileTester(FileSystem& files) : files_(&files) {}

  /// False for a directory and for every failure to open. The empty name is the standard
  /// input, which is always open. `typed` is the spelling the user typed, tried first.
  bool FileExists(const std::string& name, const std::string& typed = {}) const;
  /// The same test of a name already found.
  bool FileExists(const FoundFile& file) const { return files_->CanOpen(file, fileOpenMode_); }
  /// Include and help files are only read: they count as present when they open for reading
  /// as regular files of a real file system. Nothing stays open.
  bool CanRead(const FoundFile& file) const { return files_->OpenRegularFile(file).source != nullptr; }

  int FileOpenMode() const { return fileOpenMode_; }
  void SetFileOpenMode(int mode) { fileOpenMode_ = mode; }
  FileSystem& files() const { return *files_; }

 private:
  FileSystem* files_;
  int fileOpenMode_ = kOpenReadWrite;
};

}  // namespace vinta
