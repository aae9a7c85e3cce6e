#pragma once
// Files by name. Every name that is opened or tested is matched without regard to case, one
// path component at a time: the spelling the user typed, then the exact spelling, else the
// first directory entry in byte order whose upper-case form equals the name's. "/" and "\"
// both separate directories.
//
// A name is found once (Find) and the one FoundFile serves every decision about it: whether
// it exists, whether it is asked about, whether it clashes with another, and the writing.
// Two lookups of one name could otherwise land on two files that differ only in case.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/channel.h"
#include "platform/exit.h"
#include "platform/scratch_file.h"

namespace vinta {

class Database;

/// What a name denotes on disk.
enum class FileKind : uint8_t {
  kMissing,       // no such file; its directory exists
  kNoDirectory,   // a directory of the path does not exist
  kRegular,
  kDirectory,
  kStream,        // a character device or a socket: written directly
  kPipe,          // a pipe (FIFO): written directly; as the source, read as it comes
  kBlockDevice,   // holds a file system, never a listing
  kDanglingLink,  // a symbolic link that leads to no file
  kForeignLink,   // a link that the kernel's protection of sticky directories refuses
};

/// A name resolved to one file.
struct FoundFile {
  /// The path as it stands on disk; for a missing file its directory as on disk and the
  /// file name as it would be created.
  std::string path;
  FileKind kind = FileKind::kNoDirectory;
  /// The open file of the tool's own standard output.
  bool standardOutput = false;
  /// The open file of the tool's own standard input, which is never the source.
  bool standardInput = false;
  /// Identity of an existing file: two names are one file when both agree.
  uint64_t device = 0;
  uint64_t inode = 0;
  /// For a symbolic link, the file it leads to, as an absolute path with no link in it:
  /// the file that a listing written through the link replaces.
  std::string linkTarget = {};

  bool Exists() const {
    return kind != FileKind::kMissing && kind != FileKind::kNoDirectory &&
           kind != FileKind::kDanglingLink && kind != FileKind::kForeignLink;
  }
};

/// True when both name one existing file.
inline bool SameFile(const FoundFile& first, const FoundFile& second) {
  return first.Exists() && second.Exists() && first.device == second.device &&
         first.inode == second.inode;
}

/// The listing being written. Regular files are written to a temporary file beside the
/// target and renamed into place by Commit(); a device, a pipe or the standard output is
/// written directly. A listing that is destroyed without Commit() leaves the old file as it
/// was.
class ListingTarget : public OutputChannel {
 public:
  /// Closes the listing and puts it in place; a failure is a file error.
  virtual void Commit() = 0;
};

/// A file opened to be read whole: an include file or the help file.
struct ReadableFile {
  std::unique_ptr<ByteSource> source;  // none when the file was refused
  /// Its length when it was opened; no byte beyond is read, so a file that grows while it
  /// is read stays within what was counted for it.
  uint64_t size = 0;
};

/// What a directory tree holds, each path from its root with "/" between directories, in
/// byte order. Links to directories are not followed and hidden directories (a name that
/// begins with ".") are skipped, with all they hold.
struct TreeListing {
  std::vector<std::string> files;        // regular files, links to them included
  std::vector<std::string> directories;  // below the root, the root itself not
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Resolves `name` (upper case) by the rule above, trying `typed`, the spelling the user
  /// typed, first. A missing file keeps the typed spelling (or `name`) for its file name.
  virtual FoundFile Find(const std::string& name, const std::string& typed = {}) = 0;
  /// The tool's standard output as a file.
  virtual FoundFile StandardOutput() = 0;
  /// True when `file` is an existing file, not a directory, that opens with `accessMode`
  /// (0 read only, 1 write only, 2 read and write). Nothing stays open.
  virtual bool CanOpen(const FoundFile& file, int accessMode) = 0;
  /// Opens an existing file for reading; a failure is a file error (2, 3 or 5) that names
  /// `shown`, or the path where the open itself fails.
  virtual std::unique_ptr<ByteSource> OpenForReading(const FoundFile& file,
                                                      const std::string& shown) = 0;
  /// Opens `file` for reading when it is a regular file of a real file system, as the
  /// opened descriptor tells; an open that could block (a FIFO) is never waited for. A
  /// FIFO, a device, a socket, a directory, a file of a pseudo file system (proc, sys) and
  /// a file that cannot be read give no source: an include file or the help file is then
  /// missing. Such a file could block the run or never end.
  virtual ReadableFile OpenRegularFile(const FoundFile& file) = 0;
  /// Creates the listing `file`: a new file, or one that replaces it.
  virtual std::unique_ptr<ListingTarget> CreateListing(const FoundFile& file) = 0;
  /// Creates the database `file`, a new file or one that replaces it, as a listing is
  /// made. A file system that holds none refuses it as a file error.
  virtual std::unique_ptr<Database> CreateDatabase(const FoundFile& file);
  /// The temporary files of listings that could not be removed, each a fault that names
  /// it; the run reports them at its end.
  virtual std::vector<FileFault> LeftBehind() const { return {}; }

  /// The tree below the directory `root` as it stands on disk; a directory that cannot be
  /// read holds nothing, as does every directory of a file system that has none.
  virtual TreeListing ListTree(const std::string& /*root*/) { return {}; }
  /// Makes the directory `path` unless it exists; a failure is a file error that names it.
  virtual void MakeDirectory(const std::string& path) {
    RaiseFileFault(kAccessDenied, path, kNoDirectoriesReason);
  }

  /// The current directory as an absolute path; empty when it cannot be told.
  virtual std::string WorkingDirectory() const { return {}; }

  /// A new scratch file, in memory unless the file system has a place for one; a failure
  /// is a file error.
  virtual std::unique_ptr<ScratchFile> CreateScratch() { return MemoryScratch(); }

  /// Find and OpenForReading in one, for files that are only read.
  std::unique_ptr<ByteSource> OpenForReading(const std::string& name) {
    return OpenForReading(Find(name), name);
  }
};

/// The directory part of `path`, up to and including its last "/" or "\".
std::string DirectoryPart(const std::string& path);
/// Everything behind the last "/" or "\".
std::string FileNamePart(const std::string& path);
/// The extension of a path's file name: from its last "." on; empty without one.
std::string ExtensionPart(const std::string& path);

}  // namespace vinta
