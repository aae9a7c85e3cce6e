/*
 * Works on paths as plain text: LexicalPath reduces a path to its simplest form, and PathBelow
 * compares two such forms to cut the root off a file's path. DirectoryOf and WithinDirectory
 * expect paths already in that form.
 */
#include "facts/project_path.h"

#include <algorithm>
#include <vector>

namespace vinta {

namespace {

constexpr std::string_view kUp = "..";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string LexicalPath(std::string_view path) {
  bool absolute = !path.empty() && IsSeparator(path.front());
  std::vector<std::string_view> names;
  size_t at = 0;
  // The bound includes path.size(), where substr still gives an empty name; `at` then passes the
  // end and the loop stops.
  while (at <= path.size()) {
    size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view name = path.substr(at, end - at);
    at = end + 1;
    if (name.empty() || name == ".") continue;
    // For "a/../../b", "a" is pushed, the first ".." pops it, the second finds nothing to pop and
    // is kept, and "b" follows: "../b".
    if (name != kUp) {
      names.push_back(name);
    } else if (!names.empty() && names.back() != kUp) {
      names.pop_back();
    } else if (!absolute) {
      // Above the root is the root; a relative path may begin above where it stands.
      names.push_back(name);
    }
  }
  std::string joined = absolute ? "/" : "";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += '/';
    joined += names[i];
  }
  return joined;
}

std::string PathBelow(std::string_view path, std::string_view root) {
  std::string file = LexicalPath(path);
  std::string top = LexicalPath(root);
  if (top.empty()) {
    // The current directory holds every relative path that does not climb out of it.
    bool climbs = file == kUp || file.starts_with("../");
    if (!file.empty() && file.front() != '/' && !climbs) return file;
    return std::string(path);
  }
  if (top == "/" && file.size() > 1 && file.front() == '/') return file.substr(1);
  // The "/" test keeps "/p/shapesplus/x.pas" from counting as below "/p/shapes".
  if (file.size() > top.size() && file.starts_with(top) && file[top.size()] == '/') return file.substr(top.size() + 1);
  return std::string(path);
}

std::string_view DirectoryOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return path.substr(0, slash);
}

bool WithinDirectory(std::string_view directory, std::string_view top) {
  // An empty top is the current directory, which holds neither absolute paths nor those that climb
  // out.
  if (top.empty()) return directory.empty() || (directory.front() != '/' && directory != kUp && !directory.starts_with("../"));
  return directory == top || (directory.size() > top.size() && directory.starts_with(top) && directory[top.size()] == '/');
}

}  // namespace vinta
