/*
 * Cuts paths apart as plain text, without looking at the disk, and gives file systems that hold no
 * databases their refusal.
 */
#include "platform/file_system.h"

#include "platform/sqlite_database.h"

namespace vinta {

std::unique_ptr<Database> FileSystem::CreateDatabase(const FoundFile& file) {
  RaiseFileFault(kAccessDenied, file.path, "no database can be made here");
}

std::string DirectoryPart(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string FileNamePart(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string ExtensionPart(const std::string& path) {
  std::string name = FileNamePart(path);
  // Searching the file name alone keeps a directory's dot out: "a.b/c" has no extension, ".x" is
  // all extension.
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace vinta
