#pragma once
// Files by name. Every name that is opened or tested is matched without regard to case, one
// path component at a time: the spelling the user typed, then the exact spelling, else the
// first directory entry in byte order whose upper-case form equals the name's. "/" and "\"
// both separate directories.

#include <memory>
#include <string>

#include "platform/channel.h"

namespace vinta {

/// The listing being written. Regular files are written to a temporary file beside the
/// target and renamed into place by Commit(); a device or a pipe is written directly. A
/// listing that is destroyed without Commit() leaves the old file as it was.
class ListingTarget : public OutputChannel {
 public:
  /// Closes the listing and puts it in place; a failure is a file error.
  virtual void Commit() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// True when `name` is an existing file, not a directory, that opens with `accessMode`
  /// (0 read only, 1 write only, 2 read and write). Nothing stays open.
  virtual bool CanOpen(const std::string& name, int accessMode) = 0;
  /// Opens an existing file for reading; a failure is a file error (2, 3 or 5).
  virtual std::unique_ptr<ByteSource> OpenForReading(const std::string& name,
                                                      const std::string& typed = {}) = 0;
  /// Creates the listing `name`, replacing the file that its name matches ignoring case;
  /// with none, the new file is called `createAs` (the spelling the user should see).
  virtual std::unique_ptr<ListingTarget> CreateListing(const std::string& name,
                                                        const std::string& createAs) = 0;
  /// The path as it stands on disk (every component matched ignoring case); empty when the
  /// file does not exist.
  virtual std::string DiskName(const std::string& name, const std::string& typed = {}) = 0;
  /// True when `name` is a device or a pipe: written directly, never replaced.
  virtual bool IsDevice(const std::string& name) = 0;
  /// True when both names denote one existing file.
  virtual bool SameFile(const std::string& first, const std::string& second) = 0;
};

/// The directory part of `path`, up to and including its last "/" or "\".
std::string DirectoryPart(const std::string& path);
/// Everything behind the last "/" or "\".
std::string FileNamePart(const std::string& path);

}  // namespace vinta
