#pragma once
// Files held in memory, for tests and the fuzzers: names are matched exactly, then without
// regard to case through the tool's upper-case table.

#include <array>
#include <cstdint>
#include <map>
#include <set>

#include "platform/file_system.h"

namespace vinta {

class MemoryFileSystem : public FileSystem {
 public:
  explicit MemoryFileSystem(const std::array<uint8_t, 256>& upperTable) : upper_(&upperTable) {}

  void AddFile(const std::string& name, std::string content, bool readOnly = false);
  void AddDirectory(const std::string& name) { directories_.insert(name); }
  /// The content of a file, or of a committed listing; empty when there is none.
  std::string Content(const std::string& name) const;
  bool Has(const std::string& name) const { return files_.count(name) != 0; }
  /// Makes every listing write fail, as on a full disk.
  void FailWrites() { failWrites_ = true; }

  bool CanOpen(const std::string& name, int accessMode) override;
  std::unique_ptr<ByteSource> OpenForReading(const std::string& name,
                                              const std::string& typed) override;
  std::unique_ptr<ListingTarget> CreateListing(const std::string& name,
                                                const std::string& createAs) override;
  std::string DiskName(const std::string& name, const std::string& typed) override;
  bool IsDevice(const std::string&) override { return false; }
  bool SameFile(const std::string& first, const std::string& second) override;

 private:
  struct File {
    std::string content;
    bool readOnly = false;
  };
  friend class MemoryListing;

  const std::array<uint8_t, 256>* upper_;
  std::map<std::string, File> files_;
  std::set<std::string> directories_;
  bool failWrites_ = false;
};

}  // namespace vinta
