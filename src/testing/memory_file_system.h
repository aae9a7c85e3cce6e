#pragma once
// Files held in memory, for tests and the fuzzers: names are matched exactly, then without
// regard to case through the tool's upper-case table.

#include <array>
#include <cstdint>
#include <map>
#include <set>

#include "platform/file_system.h"
#include "testing/memory_database.h"

namespace vinta {

class MemoryFileSystem : public FileSystem {
 public:
  explicit MemoryFileSystem(const std::array<uint8_t, 256>& upperTable) : upper_(&upperTable) {}

  void AddFile(const std::string& name, std::string content, bool readOnly = false);
  /// A file that is no regular file: a pipe (read as `content`), a device or a socket.
  void AddNode(const std::string& name, FileKind kind, std::string content = {});
  /// A file of a pseudo file system (proc, sys): regular by its name, refused when opened.
  void AddPseudoFile(const std::string& name, std::string content);
  void AddDirectory(const std::string& name) { directories_.insert(name); }
  /// The content of a file, or of a committed listing; empty when there is none. A listing
  /// written to standard output is the file kStandardOutputName.
  std::string Content(const std::string& name) const;
  bool Has(const std::string& name) const { return files_.count(name) != 0; }
  /// Makes every listing write fail, as on a full disk.
  void FailWrites() { failWrites_ = true; }
  /// Makes standard output the file `name`, as "1<>name" or ">>name" in the shell: a listing
  /// on it is added to its content when the listing is committed.
  void SetStandardOutput(const std::string& name) { standardOutputFile_ = name; }

  FoundFile Find(const std::string& name, const std::string& typed) override;
  FoundFile StandardOutput() override;
  bool CanOpen(const FoundFile& file, int accessMode) override;
  std::unique_ptr<ByteSource> OpenForReading(const FoundFile& file,
                                              const std::string& shown) override;
  using FileSystem::OpenForReading;
  ReadableFile OpenRegularFile(const FoundFile& file) override;
  std::unique_ptr<ListingTarget> CreateListing(const FoundFile& file) override;
  /// A memory database, kept under the file's name when committed.
  std::unique_ptr<Database> CreateDatabase(const FoundFile& file) override;
  /// The database committed as `name`; null when there is none.
  const MemoryDatabase* CommittedDatabase(const std::string& name) const;
  TreeListing ListTree(const std::string& root) override;
  void MakeDirectory(const std::string& path) override;

 private:
  struct File {
    std::string content;
    bool readOnly = false;
    FileKind kind = FileKind::kRegular;
    bool pseudo = false;
  };
  friend class MemoryListing;

  /// The stored name that `name` matches ignoring case; empty when none does.
  std::string Match(const std::string& name) const;

  const std::array<uint8_t, 256>* upper_;
  std::map<std::string, File> files_;
  std::set<std::string> directories_;
  std::map<std::string, MemoryDatabase> databases_;
  bool failWrites_ = false;
  std::string standardOutputFile_;
};

}  // namespace vinta
