#include "testing/memory_file_system.h"

#include "platform/exit.h"
#include "testing/string_channels.h"

namespace vinta {

class MemoryListing : public ListingTarget {
 public:
  MemoryListing(MemoryFileSystem& owner, std::string name) : owner_(&owner), name_(std::move(name)) {}
  bool Write(const char* data, size_t size) override {
    if (owner_->failWrites_) return false;
    content_.append(data, size);
    return true;
  }
  void Commit() override { owner_->files_[name_].content = std::move(content_); }

 private:
  MemoryFileSystem* owner_;
  std::string name_;
  std::string content_;
};

void MemoryFileSystem::AddFile(const std::string& name, std::string content, bool readOnly) {
  files_[name] = File{std::move(content), readOnly};
}

std::string MemoryFileSystem::Content(const std::string& name) const {
  auto found = files_.find(name);
  return found == files_.end() ? std::string() : found->second.content;
}

std::string MemoryFileSystem::DiskName(const std::string& name, const std::string& typed) {
  if (!typed.empty() && files_.count(typed) != 0) return typed;
  if (files_.count(name) != 0) return name;
  for (const auto& [candidate, file] : files_) {
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) {
      same = (*upper_)[static_cast<uint8_t>(candidate[i])] == (*upper_)[static_cast<uint8_t>(name[i])];
    }
    if (same) return candidate;
  }
  return {};
}

bool MemoryFileSystem::CanOpen(const std::string& name, int accessMode) {
  std::string found = DiskName(name, {});
  if (found.empty()) return false;
  return accessMode == 0 || !files_[found].readOnly;
}

std::unique_ptr<ByteSource> MemoryFileSystem::OpenForReading(const std::string& name,
                                                              const std::string& typed) {
  if (directories_.count(name) != 0) RaiseFileFault(kAccessDenied, name, "is a directory");
  std::string found = DiskName(name, typed);
  if (found.empty()) RaiseFileFault(kFileNotFound, name, "file not found");
  return std::make_unique<StringSource>(files_[found].content);
}

std::unique_ptr<ListingTarget> MemoryFileSystem::CreateListing(const std::string& name,
                                                                const std::string& createAs) {
  std::string found = DiskName(name, createAs);
  if (found.empty()) found = createAs.empty() ? name : createAs;
  if (files_.count(found) != 0 && files_[found].readOnly) {
    RaiseFileFault(kAccessDenied, found, "access denied");
  }
  return std::make_unique<MemoryListing>(*this, found);
}

bool MemoryFileSystem::SameFile(const std::string& first, const std::string& second) {
  std::string a = DiskName(first, {});
  return !a.empty() && a == DiskName(second, {});
}

}  // namespace vinta
