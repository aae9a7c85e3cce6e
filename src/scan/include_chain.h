#pragma once
// The files open in FPC and DELPHI: the source and the chain of include files it opened,
// each with its line being read. Include files are looked for in the directive's directory,
// the current one and the SEARCH path, nest up to kIncludeDepth deep and are listed where
// they are included.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run/run.h"

namespace vinta {

/// Include files open at once at most, the source not counted.
inline constexpr size_t kIncludeDepth = 32;
/// Characters of a line held at most; a longer line is cut, with the long-line warning, so
/// that a sparse or endless file cannot fill memory.
inline constexpr size_t kHeldLineLimit = size_t{1} << 20;

/// A file of the chain and its line being read.
struct OpenFile {
  LineReader* reader;
  std::unique_ptr<LineReader> owned;  // an include file's reader
  FoundFile found;
  std::string path;  // as it was opened: the directive's directory joined to the name
  std::string name;  // as the directive wrote it; empty for the source
  int32_t number;    // 1 for the source, then in the order files are first opened
  int64_t lineNumber = 0;
  /// The line as stored, when a fault listener is told and it was mended; else empty.
  std::string stored;
  /// The listed line, with a blank and kLineSlack zeros behind it, so that a name at its
  /// end can be read a word at a time.
  std::string line;
  size_t length = 0;  // of the line, without the blank and the 0
  size_t place = 0;   // the next character to act on
};

class IncludeChain {
 public:
  explicit IncludeChain(Run& run) : run_(&run) {}

  /// Puts the source, already open, at the bottom of the chain.
  void OpenSource();
  bool Empty() const { return files_.empty(); }
  OpenFile& Top() { return *files_.back(); }
  /// True while an include file, not the source, is being read.
  bool InInclude() const { return files_.size() > 1; }
  /// Reads, mends and lists the next line of the innermost file; false at its end.
  bool FetchLine();
  /// Ends the innermost file; the including one goes on where its directive ended.
  void Close();
  /// Opens the include file that a directive of the innermost file names as `name`, `*`
  /// standing for `unitName`; reports on the Console that it opens or cannot, the fault
  /// listener at the place where the `directive` begins.
  void Include(const std::string& name, const std::string& unitName, const FaultPlace& directive);

 private:
  /// The file `name` is looked for as, with its path as opened and the file opened once,
  /// or a missing file.
  struct Candidate {
    std::string path;
    FoundFile found;
    ReadableFile opened;
  };
  Candidate Find(const std::string& name);
  bool IsOpen(const FoundFile& found) const;
  int32_t NumberOf(const FoundFile& found, const std::string& path);
  /// Writes the long-line warning for the line just read of `file`.
  void WarnLongLine(const OpenFile& file);

  Run* run_;
  std::vector<std::unique_ptr<OpenFile>> files_;
  struct KnownFile {
    uint64_t device;
    uint64_t inode;
    int32_t number;
  };
  std::vector<KnownFile> known_;
};

}  // namespace vinta
