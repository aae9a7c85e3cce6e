#include "platform/link_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <deque>
#include <vector>

namespace vinta {

namespace {

// The kernel's own bound on the links of one path.
constexpr int kLinkHops = 40;
constexpr mode_t kSharedDirectory = S_ISVTX | S_IWOTH;

/// The components of `path` in front of `rest`. The path is the system's: a link's text is
/// followed as the kernel reads it, with "/" alone separating.
void PutInFront(const std::string& path, std::deque<std::string>& rest) {
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (c == '/') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  rest.insert(rest.begin(), parts.begin(), parts.end());
}

std::string Parent(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == 0 || cut == std::string::npos ? "/" : path.substr(0, cut);
}

/// True when the kernel's protected_symlinks would not follow `link` out of `directory`.
bool IsForeign(const struct stat& link, const std::string& directory) {
  struct stat holder;
  if (stat(directory.c_str(), &holder) != 0) return false;
  if ((holder.st_mode & kSharedDirectory) != kSharedDirectory) return false;
  return link.st_uid != geteuid() && link.st_uid != holder.st_uid;
}

}  // namespace

std::string LinkText(const std::string& link, bool& readable) {
  std::string text(PATH_MAX, '\0');
  ssize_t length = readlink(link.c_str(), text.data(), text.size());
  readable = length >= 0 && static_cast<size_t>(length) < text.size();
  text.resize(readable ? static_cast<size_t>(length) : 0);
  return text;
}

LinkWalk FollowLinks(const std::string& path) {
  LinkWalk walk;
  if (path.empty() || path[0] != '/') {
    std::string here(PATH_MAX, '\0');
    if (getcwd(here.data(), here.size()) == nullptr) {
      walk.broken = true;
      return walk;
    }
    walk.path = here.c_str();
  } else {
    walk.path.assign(1, '/');
  }
  std::deque<std::string> rest;
  PutInFront(path, rest);
  int hops = 0;
  while (!rest.empty()) {
    std::string part = rest.front();
    rest.pop_front();
    if (part.empty() || part == ".") continue;
    // What the walk holds has no link in it, so ".." can be taken from the text.
    if (part == "..") {
      walk.path = Parent(walk.path);
      continue;
    }
    std::string next = (walk.path == "/" ? "" : walk.path) + "/" + part;
    struct stat info;
    if (lstat(next.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      walk.path = next;
      continue;
    }
    if (IsForeign(info, walk.path)) {
      walk.foreignLink = true;
      walk.path = next;
      return walk;
    }
    bool readable = false;
    std::string target = LinkText(next, readable);
    if (!readable || ++hops > kLinkHops) {
      walk.broken = true;
      walk.path = next;
      return walk;
    }
    if (!target.empty() && target[0] == '/') walk.path.assign(1, '/');
    PutInFront(target, rest);
  }
  return walk;
}

}  // namespace vinta
