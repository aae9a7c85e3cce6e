#include "platform/tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vinta {

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool Hidden(const char* name) { return name[0] == '.'; }

/// Adds what the directory open as `fd` holds, named from the root as `prefix`, and walks
/// its subdirectories; `fd` is closed.
void WalkDirectory(int fd, const std::string& prefix, TreeListing& tree) {
  DIR* stream = fdopendir(fd);
  if (stream == nullptr) {
    ::close(fd);
    return;
  }
  std::vector<std::string> below;
  while (const dirent* entry = readdir(stream)) {
    const char* name = entry->d_name;
    if (std::string_view(name) == "." || std::string_view(name) == "..") continue;
    unsigned char type = entry->d_type;
    struct stat info;
    if (type == DT_UNKNOWN) {
      if (fstatat(dirfd(stream), name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    // A link counts as the file it leads to, unless that is a directory: a link never
    // leads the walk out of the tree, nor round in a circle.
    if (type == DT_LNK) {
      if (fstatat(dirfd(stream), name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
      type = DT_REG;
    }
    if (type == DT_REG) {
      tree.files.push_back(prefix + name);
    } else if (type == DT_DIR && !Hidden(name)) {
      below.push_back(name);
    }
  }
  for (const std::string& name : below) {
    int sub = openat(dirfd(stream), name.c_str(), kDirectoryFlags | O_NOFOLLOW);
    tree.directories.push_back(prefix + name);
    if (sub >= 0) WalkDirectory(sub, prefix + name + "/", tree);
  }
  closedir(stream);
}

}  // namespace

TreeListing WalkTree(const std::string& root) {
  TreeListing tree;
  int fd = ::open(root.empty() ? "." : root.c_str(), kDirectoryFlags);
  if (fd < 0) return tree;
  WalkDirectory(fd, "", tree);
  std::sort(tree.files.begin(), tree.files.end());
  std::sort(tree.directories.begin(), tree.directories.end());
  return tree;
}

}  // namespace vinta
