#include "main/project_sources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace vinta {

namespace {

constexpr const char* kProjectSourceExtensions[] = {".PAS", ".PP", ".P", ".LPR", ".DPR"};
/// The name of the project's index (index.vnl, index.html), upper case.
constexpr char kProjectIndexStem[] = "INDEX";
/// The name an output directory takes when the source's directory has none to give.
constexpr char kUnnamedProject[] = "project";

std::string WithoutExtension(const std::string& path) {
  return path.substr(0, path.size() - ExtensionPart(path).size());
}

std::string Joined(const std::string& root, const std::string& path) {
  if (root.empty()) return path;
  return root.back() == '/' ? root + path : root + "/" + path;
}

/// `path` without the "./" in front of it and with "/" for every "\".
std::string Tidied(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  while (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  return path;
}

/// The last name of the directory `root` inside the current directory `working`, as an
/// output directory's name is made from it: "." is the current directory's.
std::string LastName(const std::string& root, const std::string& working) {
  // Lexically: "a/b/", "a/b/." and "a/b/c/.." all end in b.
  std::filesystem::path directory = (std::filesystem::path(working) / Tidied(root)).lexically_normal() / "";
  std::string last = directory.parent_path().filename().string();
  return last.empty() || last == "." || last == ".." ? std::string(kUnnamedProject) : last;
}

ProjectSources Numbered(const CaseTables& tables, std::string root, std::vector<std::string> paths) {
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  std::vector<std::string> stems = OutputStems(tables, paths);
  ProjectSources project;
  for (size_t i = 0; i < paths.size(); ++i) {
    project.sources.push_back({paths[i], Joined(root, paths[i]), stems[i]});
  }
  project.root = std::move(root);
  return project;
}


}  // namespace

bool IsProjectSourceName(const CaseTables& tables, std::string_view name) {
  std::string extension = tables.UpperString(ExtensionPart(std::string(name)));
  return std::find_if(std::begin(kProjectSourceExtensions), std::end(kProjectSourceExtensions),
                      [&](const char* known) { return extension == known; }) != std::end(kProjectSourceExtensions);
}

ProjectSources SourcesBelow(FileSystem& files, const CaseTables& tables, const std::string& root) {
  std::vector<std::string> paths;
  for (std::string& path : files.ListTree(root).files) {
    if (IsProjectSourceName(tables, FileNamePart(path))) paths.push_back(std::move(path));
  }
  ProjectSources project = Numbered(tables, root, std::move(paths));
  project.name = LastName(root, files.WorkingDirectory());
  return project;
}

ProjectSources SourcesOfList(const CaseTables& tables, std::string_view text, const std::string& listName) {
  std::vector<std::string> listed;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.find('\n', at), text.size());
    std::string line(text.substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    listed.push_back(Tidied(line));
  }
  // The root: the directories that every path begins with.
  std::string root = listed.empty() ? std::string() : DirectoryPart(listed.front());
  for (const std::string& path : listed) {
    while (!root.empty() && path.compare(0, root.size(), root) != 0) {
      root.pop_back();
      root = DirectoryPart(root);
    }
  }
  std::vector<std::string> paths;
  for (const std::string& path : listed) paths.push_back(path.substr(root.size()));
  if (root.size() > 1) root.pop_back();
  ProjectSources project = Numbered(tables, root, std::move(paths));
  project.name = WithoutExtension(FileNamePart(listName));
  return project;
}

std::vector<std::string> OutputStems(const CaseTables& tables, const std::vector<std::string>& paths) {
  std::map<std::string, int> named;  // upper-case stems, how many paths give each
  // The project's own outputs stand beside the sources' at the top.
  named[kProjectIndexStem] = 1;
  for (const std::string& path : paths) ++named[tables.UpperString(WithoutExtension(path))];
  std::vector<std::string> stems;
  std::set<std::string> taken;  // upper case
  for (const std::string& path : paths) {
    std::string stem = WithoutExtension(path);
    if (named[tables.UpperString(stem)] > 1) stem = path;
    // Paths that differ in case alone would still write one file: the later ones are
    // numbered.
    std::string unique = stem;
    for (int n = 2; !taken.insert(tables.UpperString(unique)).second; ++n) unique = stem + "." + std::to_string(n);
    stems.push_back(unique);
  }
  return stems;
}

}  // namespace vinta
