/*
 * Paths are plain strings that key a map of files and a set of directories, and Find turns a
 * requested name into a FoundFile carrying the stored spelling. The open and create calls then
 * work from that FoundFile's path and kind. Listings and databases collect their output apart and
 * reach the maps at their Commit, so an uncommitted one leaves the stored files as they were.
 */
#include "testing/memory_file_system.h"

#include <functional>

#include "platform/exit.h"
#include "testing/string_channels.h"

namespace vinta {

// Buffers a listing and stores it under its name at Commit. It keeps a pointer to the file system,
// which must outlive it.
class MemoryListing : public ListingTarget {
 public:
  MemoryListing(MemoryFileSystem& owner, std::string name, bool appends = false)
      : owner_(&owner), name_(std::move(name)), appends_(appends) {}
  bool Write(const char* data, size_t size) override {
    // Tested at each write, so FailWrites also takes effect on a listing that is already open.
    if (owner_->failWrites_) return false;
    content_.append(data, size);
    return true;
  }
  void Commit() override {
    std::string& file = owner_->files_[name_].content;
    // Appending reads the file's content at commit time, so text committed there meanwhile is kept
    // in front. Otherwise the old content is replaced and the buffer is moved out, which makes
    // Commit a call to make once.
    file = appends_ ? file + content_ : std::move(content_);
  }

 private:
  MemoryFileSystem* owner_;
  std::string name_;
  bool appends_;
  std::string content_;
};

void MemoryFileSystem::AddFile(const std::string& name, std::string content, bool readOnly) {
  files_[name] = File{std::move(content), readOnly};
}

void MemoryFileSystem::AddNode(const std::string& name, FileKind kind, std::string content) {
  files_[name] = File{std::move(content), false, kind};
}

void MemoryFileSystem::AddPseudoFile(const std::string& name, std::string content) {
  files_[name] = File{std::move(content), false, FileKind::kRegular, true};
}

std::string MemoryFileSystem::Content(const std::string& name) const {
  auto found = files_.find(name);
  return found == files_.end() ? std::string() : found->second.content;
}

std::string MemoryFileSystem::Match(const std::string& name) const {
  // The cast keeps characters above 127 from becoming negative indexes where char is signed.
  auto upper = [this](char c) { return (*upper_)[static_cast<uint8_t>(c)]; };
  auto sameIgnoringCase = [&](const std::string& candidate) {
    if (candidate.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
      if (upper(candidate[i]) != upper(name[i])) return false;
    }
    return true;
  };
  // An exact match goes first, so names differing only in case stay distinct. Failing that, files
  // are tried before directories, each in byte order, and the first match wins: with "A.PAS" and
  // "a.pas" stored, "a.Pas" finds "A.PAS" if the table maps small letters to capitals.
  if (files_.count(name) != 0 || directories_.count(name) != 0) return name;
  for (const auto& [candidate, file] : files_) {
    if (sameIgnoringCase(candidate)) return candidate;
  }
  for (const std::string& candidate : directories_) {
    if (sameIgnoringCase(candidate)) return candidate;
  }
  return {};
}

FoundFile MemoryFileSystem::Find(const std::string& name, const std::string& typed) {
  FoundFile file;
  if (name.empty()) return file;
  std::string found;
  // The typed spelling counts only when it matches exactly; the comparison without regard to case
  // is made for `name` alone.
  if (!typed.empty() && (files_.count(typed) != 0 || directories_.count(typed) != 0)) found = typed;
  if (found.empty()) found = Match(name);
  if (found.empty()) {
    file.path = typed.empty() ? name : typed;
    file.kind = FileKind::kMissing;
    return file;
  }
  file.path = found;
  // Testing the directories first means that files_ is indexed only with a name it holds, so the
  // lookup adds no entry.
  file.kind = directories_.count(found) != 0 ? FileKind::kDirectory : files_[found].kind;
  file.device = 1;
  // The identity comes from the stored name, so two spellings that resolve to one file get the
  // same device and inode.
  file.inode = std::hash<std::string>{}(found);
  return file;
}

FoundFile MemoryFileSystem::StandardOutput() {
  FoundFile file;
  if (!standardOutputFile_.empty()) file = Find(standardOutputFile_, {});
  // Replaces the path after Find, while the device and inode of a redirected file stay, so it can
  // still be recognised as the same file.
  file.path = kStandardOutputName;
  if (standardOutputFile_.empty()) file.kind = FileKind::kStream;
  file.standardOutput = true;
  return file;
}

namespace {

/// A file that reads as its content: a regular file, a pipe or a device.
bool Readable(FileKind kind) {
  return kind == FileKind::kRegular || kind == FileKind::kPipe || kind == FileKind::kStream;
}

}  // namespace

bool MemoryFileSystem::CanOpen(const FoundFile& file, int accessMode) {
  if (!Readable(file.kind)) return false;
  return accessMode == 0 || !files_[file.path].readOnly;
}

std::unique_ptr<ByteSource> MemoryFileSystem::OpenForReading(const FoundFile& file,
                                                              const std::string& shown) {
  if (file.kind == FileKind::kDirectory) RaiseFileFault(kAccessDenied, shown, kIsADirectoryReason);
  if (!Readable(file.kind)) RaiseFileFault(kFileNotFound, shown, kFileNotFoundReason);
  return std::make_unique<StringSource>(files_[file.path].content);
}

ReadableFile MemoryFileSystem::OpenRegularFile(const FoundFile& file) {
  auto stored = files_.find(file.path);
  // Anything but a stored regular file gives an empty result here instead of a fault, unlike
  // OpenForReading.
  if (file.kind != FileKind::kRegular || stored == files_.end() ||
      stored->second.kind != FileKind::kRegular || stored->second.pseudo) {
    return {};
  }
  const std::string& content = stored->second.content;
  return ReadableFile{std::make_unique<StringSource>(content), content.size()};
}

TreeListing MemoryFileSystem::ListTree(const std::string& root) {
  TreeListing tree;
  // The slash keeps root "src" from taking in "src2/a.pas"; an empty root has no prefix and covers
  // every path.
  std::string prefix = root.empty() ? std::string() : root + "/";
  // A path below a hidden directory is left out with it.
  auto below = [&](const std::string& path, std::string& relative) {
    // The size test leaves out a path equal to the prefix, so that front() below is not called on
    // an empty string.
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return false;
    relative = path.substr(prefix.size());
    // The first test catches a hidden first component, the second one further down: "a/.git/x" is
    // left out.
    return relative.front() != '.' && relative.find("/.") == std::string::npos;
  };
  std::string relative;
  for (const auto& [path, file] : files_) {
    if (file.kind == FileKind::kRegular && below(path, relative)) tree.files.push_back(relative);
  }
  for (const std::string& path : directories_) {
    if (below(path, relative)) tree.directories.push_back(relative);
  }
  return tree;
}

void MemoryFileSystem::MakeDirectory(const std::string& path) {
  if (files_.count(path) != 0) RaiseFileFault(kAccessDenied, path, "is a file");
  directories_.insert(path);
}

std::unique_ptr<ListingTarget> MemoryFileSystem::CreateListing(const FoundFile& file) {
  if (file.standardOutput && !standardOutputFile_.empty()) {
    return std::make_unique<MemoryListing>(*this, standardOutputFile_, true);
  }
  auto old = files_.find(file.path);
  if (old != files_.end() && old->second.readOnly) {
    RaiseFileFault(kAccessDenied, file.path, "access denied");
  }
  return std::make_unique<MemoryListing>(*this, file.path);
}

std::unique_ptr<Database> MemoryFileSystem::CreateDatabase(const FoundFile& file) {
  if (file.kind != FileKind::kMissing && file.kind != FileKind::kRegular) {
    RaiseFileFault(kAccessDenied, file.path, "no regular file");
  }
  // The callback runs at Commit, after this call has returned, so it holds its own copy of the
  // name. It also holds `this`, so the file system must still exist then.
  std::string name = file.path;
  return std::make_unique<MemoryDatabase>([this, name](const MemoryDatabase& committed) {
    // Raised before anything is stored, so a database committed earlier under this name remains.
    if (failWrites_) RaiseFileFault(kWriteError, name, kWriteErrorReason);
    databases_.insert_or_assign(name, committed);
    // Indexing creates the entry if needed, so Has and Find see the database as a file, with empty
    // content.
    files_[name].content.clear();
  });
}

const MemoryDatabase* MemoryFileSystem::CommittedDatabase(const std::string& name) const {
  auto found = databases_.find(name);
  return found == databases_.end() ? nullptr : &found->second;
}

}  // namespace vinta
