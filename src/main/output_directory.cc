/*
 * Readies the directory that a project's outputs go into and makes the subdirectories they need.
 * PrepareOutputDirectory looks the path up, makes what is missing, and lets an existing directory
 * pass only with the marker that WriteMarker left in it. Its result is the directory to hand to
 * MakeOutputDirectories, which can then build each stem's path below it.
 */
#include "main/output_directory.h"

#include <set>

#include "main/set_up.h"

namespace vinta {

namespace {

constexpr char kMarkerText[] = "This directory holds outputs of VINTA; a new run replaces them.\n";
constexpr char kNotADirectory[] = "is not a directory";

FoundFile FindTyped(Run& run, const std::string& typed) {
  return run.sys.files.Find(run.sys.tables.UpperString(typed), typed);
}

void WriteMarker(Run& run, const std::string& directory) {
  FoundFile marker = FindTyped(run, directory + "/" + kOutputMarker);
  std::unique_ptr<ListingTarget> file = run.sys.files.CreateListing(marker);
  // The size less one keeps the closing null character out of the file.
  if (!file->Write(kMarkerText, sizeof kMarkerText - 1)) {
    RaiseFileFault(kWriteError, marker.path, kWriteErrorReason);
  }
  file->Commit();
}

/// Makes the missing directories that lead to `typed`, as "mkdir -p" would.
void MakeParents(Run& run, const std::string& typed) {
  // The search starts at 1 so that the slash of an absolute path gives no empty parent. "/a/b/c"
  // yields "/a" and "/a/b"; the last part is left to the caller.
  for (size_t slash = typed.find('/', 1); slash != std::string::npos; slash = typed.find('/', slash + 1)) {
    FoundFile parent = FindTyped(run, typed.substr(0, slash));
    if (parent.kind == FileKind::kMissing) run.sys.files.MakeDirectory(parent.path);
  }
}

}  // namespace

std::string PrepareOutputDirectory(Run& run, const std::string& given) {
  std::string typed = given;
  while (typed.size() > 1 && typed.back() == '/') typed.pop_back();
  FoundFile directory = FindTyped(run, typed);
  if (directory.kind == FileKind::kNoDirectory) {
    MakeParents(run, typed);
    // Looked up again, because the first answer was given before the parents existed.
    directory = FindTyped(run, typed);
  }
  if (directory.kind == FileKind::kMissing) {
    run.sys.files.MakeDirectory(directory.path);
    WriteMarker(run, directory.path);
    return directory.path;
  }
  if (directory.kind == FileKind::kNoDirectory) RaiseFileFault(kPathNotFound, typed, kPathNotFoundReason);
  if (directory.kind != FileKind::kDirectory) RaiseFileFault(kAccessDenied, directory.path, kNotADirectory);
  // Even an empty directory is refused when it has no marker.
  if (!FindTyped(run, directory.path + "/" + kOutputMarker).Exists()) {
    RaiseFileFault(kAccessDenied, directory.path, kNotOutputDirectory);
  }
  if (!run.settings.replaceListing) AskToReplace(run, directory.path);
  return directory.path;
}

void MakeOutputDirectories(FileSystem& files, const std::string& directory, const std::vector<std::string>& stems) {
  // Stems "a/b/x" and "a/c/y" make a, a/b and a/c; the second "a" is already in the set.
  std::set<std::string> made;
  for (const std::string& stem : stems) {
    for (size_t slash = stem.find('/'); slash != std::string::npos; slash = stem.find('/', slash + 1)) {
      // The directories of a stem come before the stem's own.
      if (made.insert(stem.substr(0, slash)).second) files.MakeDirectory(directory + "/" + stem.substr(0, slash));
    }
  }
}

}  // namespace vinta
