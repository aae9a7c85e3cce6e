#pragma once
// Bytes put aside during a run and read back in the order written: what a form holds until
// it may write it, so that what waits takes disk, not memory. The real one is a file without
// a name, which no way out of the run leaves behind.

#include <cstddef>
#include <memory>
#include <string>

namespace vinta {

class ScratchFile {
 public:
  virtual ~ScratchFile() = default;
  /// Appends `size` bytes; false when the system refused them (a full disk).
  virtual bool Append(const char* data, size_t size) = 0;
  /// Reads up to `capacity` of the bytes not read yet, the oldest first: the count read,
  /// 0 when none is left, -1 on a read error. Once all are read the file starts afresh.
  virtual long Read(char* buffer, size_t capacity) = 0;
};

/// A scratch file without a name in `directory`; a failure is a file error that names it.
std::unique_ptr<ScratchFile> UnnamedScratchFile(const std::string& directory);

/// A ScratchFile in memory, for the file systems of the tests.
std::unique_ptr<ScratchFile> MemoryScratch();

}  // namespace vinta
