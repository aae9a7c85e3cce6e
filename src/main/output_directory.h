#pragma once
// A project's output directory: made when missing, with a marker file that says it is
// VINTA's; one with the marker is reused after the overwrite question, one without it is
// refused, so that no other directory is written into.

#include <string>
#include <vector>

#include "run/run.h"

namespace vinta {

/// The marker file's name in an output directory.
inline constexpr char kOutputMarker[] = ".vinta";
/// Why a directory without the marker is refused.
inline constexpr char kNotOutputDirectory[] = "is not an output directory of VINTA (it holds no .vinta)";

/// Readies the directory `typed` by the rules above, with the directories that lead to it;
/// a refusal is a file error, a "N" to the question ends the run with 0. The result is the
/// directory's path as it stands on disk.
std::string PrepareOutputDirectory(Run& run, const std::string& typed);

/// Makes every directory of the outputs named `stems` ("a/b/name": a, then a/b) inside
/// `directory`, each once.
void MakeOutputDirectories(FileSystem& files, const std::string& directory, const std::vector<std::string>& stems);

}  // namespace vinta
