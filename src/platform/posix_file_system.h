#pragma once
// The file system of the machine, with names matched without regard to case.

#include <array>
#include <cstdint>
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

  FoundFile Find(const std::string& name, const std::string& typed) override;
  FoundFile StandardOutput() override;
  bool CanOpen(const FoundFile& file, int accessMode) override;
  std::unique_ptr<ByteSource> OpenForReading(const FoundFile& file,
                                              const std::string& shown) override;
  using FileSystem::OpenForReading;
  ReadableFile OpenRegularFile(const FoundFile& file) override;
  std::unique_ptr<ListingTarget> CreateListing(const FoundFile& file) override;
  std::unique_ptr<Database> CreateDatabase(const FoundFile& file) override;
  TreeListing ListTree(const std::string& root) override;
  void MakeDirectory(const std::string& path) override;
  /// An unnamed file in the directory of temporary files.
  std::unique_ptr<ScratchFile> CreateScratch() override;
  std::vector<FileFault> LeftBehind() const override { return leftBehind_; }
  std::string WorkingDirectory() const override;

 private:
  /// The spelling on disk of `component` inside `directory` ("" for the current one);
  /// empty when there is none.
  std::string MatchComponent(const std::string& directory, const std::string& component,
                             const std::string& typedComponent);
  std::string UpperName(const std::string& name) const;
  /// Find without the memory of names found missing.
  FoundFile Resolve(const std::string& name, const std::string& typed);

  /// What a directory holds, read once a run, and only when a name is not found in it as
  /// spelled: a source names the same include directories again and again.
  struct Directory {
    bool listed = false;  // false when it cannot be read: names are then tested one by one
    std::vector<std::string> entries;  // as read
  };
  const Directory& ReadDirectory(const std::string& directory);
  /// True when `path` exists; what exists is remembered: every include directive tests the
  /// directories of the source's path again.
  bool Found(const std::string& path);

  const std::array<uint8_t, 256>* upper_;
  std::unordered_map<std::string, Directory> directories_;
  std::unordered_set<std::string> found_;
  /// Names found missing, by name and typed spelling: conditional directives of some sources
  /// are tried as include files over and over.
  std::unordered_map<std::string, FoundFile> missing_;
  std::vector<FileFault> leftBehind_;
};

}  // namespace vinta
