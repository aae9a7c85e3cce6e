#pragma once
// The file system of the machine, with names matched without regard to case.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/file_system.h"

namespace vinta {

class PosixFileSystem : public FileSystem {
 public:
  /// `upperTable` is the tool's own upper-case table, through which names are compared.
  explicit PosixFileSystem(const std::array<uint8_t, 256>& upperTable) : upper_(&upperTable) {}

  bool CanOpen(const std::string& name, int accessMode) override;
  std::unique_ptr<ByteSource> OpenForReading(const std::string& name,
                                              const std::string& typed) override;
  std::unique_ptr<ListingTarget> CreateListing(const std::string& name,
                                                const std::string& createAs) override;
  std::string DiskName(const std::string& name, const std::string& typed) override;
  bool IsDevice(const std::string& name) override;
  bool SameFile(const std::string& first, const std::string& second) override;

 private:
  /// The spelling on disk of `component` inside `directory` ("" for the current one).
  std::string MatchComponent(const std::string& directory, const std::string& component,
                             const std::string& typedComponent);
  /// Like DiskName; when only the last component is missing, `missingLast` says so and the
  /// directory part of the result is resolved.
  std::string Resolve(const std::string& name, const std::string& typed, bool* missingLast);
  std::string UpperName(const std::string& name) const;

  /// What a directory holds, read once: a source names the same include directories again
  /// and again, and most of the names it tries there do not exist.
  struct Directory {
    bool listed = false;  // false when it cannot be read: names are then tested one by one
    std::vector<std::string> entries;  // in byte order
    std::unordered_map<std::string, std::string> firstByUpper;  // upper-cased -> first entry
  };
  const Directory& ReadDirectory(const std::string& directory);
  /// True when `path` exists; what exists is remembered, as the directories are: every
  /// include directive tests the directories of the source's path again.
  bool Found(const std::string& path);

  const std::array<uint8_t, 256>* upper_;
  std::map<std::string, Directory> directories_;
  std::unordered_set<std::string> found_;
};

}  // namespace vinta
