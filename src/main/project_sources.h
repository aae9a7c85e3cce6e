#pragma once
// A project's sources: every Pascal source below a directory, or the sources that a list
// file names, each with its path from the project's root and its outputs' name.

#include <string>
#include <string_view>
#include <vector>

#include "country/case_tables.h"
#include "platform/file_system.h"

namespace vinta {

/// What is appended to the name of a project's default output directory.
inline constexpr char kOutputDirectoryExtension[] = ".vinta";

struct ProjectSource {
  std::string path;        // from the root, "/" between directories
  std::string opened;      // as it is opened: the root joined with path
  std::string outputStem;  // its outputs' name in the output directory, without extension
};

struct ProjectSources {
  /// The directory the paths lead from, as typed; empty for the current one.
  std::string root;
  /// In the byte order of their paths.
  std::vector<ProjectSource> sources;
  /// The project's name: the last name of the root's directory, or the list file's name
  /// without its extension. Its output directory is named after it unless the command line
  /// names one.
  std::string name;
};

/// True for the names of sources that a directory's walk takes: .pas .pp .p .lpr .dpr, in
/// any case.
bool IsProjectSourceName(const CaseTables& tables, std::string_view name);

/// Every source below the directory `root`.
ProjectSources SourcesBelow(FileSystem& files, const CaseTables& tables, const std::string& root);

/// The sources of a list: `text` holds a path a line, blank lines skipped, each as it would
/// be typed. The root is the deepest directory that holds them all. The list file is
/// `listName`, which gives the project its name.
ProjectSources SourcesOfList(const CaseTables& tables, std::string_view text, const std::string& listName);

/// The outputs' names of `paths` (in byte order): each path without its extension, unless
/// another path of its directory would give the same name ignoring case, or the name is
/// the project index's, when the extension stays; paths that differ in case alone are
/// numbered after the first (".2", ".3").
std::vector<std::string> OutputStems(const CaseTables& tables, const std::vector<std::string>& paths);

}  // namespace vinta
