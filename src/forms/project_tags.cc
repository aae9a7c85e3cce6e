#include "forms/project_tags.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "forms/tags_form.h"

namespace vinta {

namespace {

/// A declaration's place in a file of the tags, by the file's number there.
struct TagPlace {
  int32_t file;
  int32_t column;
  int64_t line;
  bool operator==(const TagPlace&) const = default;
};
struct TagPlaceHash {
  size_t operator()(const TagPlace& p) const {
    uint64_t fileAndColumn = (uint64_t{static_cast<uint32_t>(p.file)} << 32) | static_cast<uint32_t>(p.column);
    return std::hash<uint64_t>()(fileAndColumn) ^ (std::hash<int64_t>()(p.line) << 1);
  }
};

/// Calls `visit(source, decl, declaration, file)` for each declaration of `project` in a
/// file it lists, `file` the number in the tags of that file, `fileNumbers` as below.
template <class Visit>
void ForEachTag(const ProjectFacts& project, const std::vector<int32_t>& fileNumbers, Visit&& visit) {
  size_t first = 0;  // the place in fileNumbers of the source's first file
  for (size_t s = 0; s < project.sources.size(); ++s) {
    const SourceFacts& source = project.sources[s];
    for (size_t i = 0; i < source.decls.size(); ++i) {
      const SourceDecl& d = source.decls[i];
      if (d.file < 1 || static_cast<size_t>(d.file) > source.files.size()) continue;
      visit(s, i, d, fileNumbers[first + static_cast<size_t>(d.file - 1)]);
    }
    first += source.files.size();
  }
}

}  // namespace

std::string OpenedPath(std::string_view path, std::string_view projectRoot) {
  bool asOpened = path.empty() || path[0] == '/' || path.substr(0, 3) == "../" || path == "..";
  if (asOpened || projectRoot.empty()) return std::string(path);
  std::string opened(projectRoot);
  if (opened.back() != '/') opened += '/';
  opened += path;
  return opened;
}

namespace {

/// The files of a project's sources as the tags number them: each path once, as first met.
struct TagFiles {
  /// Of every source's files, one source behind the other.
  std::vector<int32_t> numbers;
  /// By number: read by more than one source (an include file they share).
  std::vector<bool> shared = std::vector<bool>(1);
};

TagFiles TellFiles(const ProjectFacts& project, std::string_view projectRoot, TagsForm& tags) {
  TagFiles files;
  std::unordered_map<std::string, int32_t> numbers;
  for (const SourceFacts& source : project.sources) {
    for (const std::string& file : source.files) {
      std::string path = OpenedPath(file, projectRoot);
      auto [found, added] = numbers.try_emplace(path, static_cast<int32_t>(numbers.size()) + 1);
      if (added) tags.OnFileOpened(found->second, path, 1, 0);
      if (added) files.shared.push_back(false);
      if (!added) files.shared[static_cast<size_t>(found->second)] = true;
      files.numbers.push_back(found->second);
    }
  }
  return files;
}

/// The declaration a source tells of a place in a shared file.
struct Chosen {
  size_t source;
  size_t decl;
  bool implementation;
};
using ChosenPlaces = std::unordered_map<TagPlace, Chosen, TagPlaceHash>;

/// For each place of a shared file, the first source that declares there where its unit
/// shows it, else the first that declares there.
ChosenPlaces ChooseShared(const ProjectFacts& project, const TagFiles& files) {
  ChosenPlaces chosen;
  ForEachTag(project, files.numbers, [&](size_t s, size_t i, const SourceDecl& d, int32_t number) {
    if (!files.shared[static_cast<size_t>(number)]) return;
    auto [found, added] = chosen.try_emplace(TagPlace{number, d.column, d.line}, Chosen{s, i, d.implementation});
    if (!added && found->second.implementation && !d.implementation) found->second = Chosen{s, i, false};
  });
  return chosen;
}

}  // namespace

void WriteProjectTags(const ProjectFacts& project, std::string_view projectRoot, const TagsPlace& place,
                      HeapBudget& heap, OutputChannel& target, const std::string& name) {
  TagsForm tags(target, name, place, heap);
  const TagFiles files = TellFiles(project, projectRoot, tags);
  // A declaration in a file that several sources read is told once.
  const ChosenPlaces chosen = ChooseShared(project, files);
  ForEachTag(project, files.numbers, [&](size_t s, size_t i, const SourceDecl& d, int32_t number) {
    if (files.shared[static_cast<size_t>(number)]) {
      const Chosen& one = chosen.at(TagPlace{number, d.column, d.line});
      if (one.source != s || one.decl != i) return;
    }
    tags.OnDeclaration(project.sources[s].decls.DeclarationAt(i), number);
  });
  tags.End(0);
}

}  // namespace vinta
