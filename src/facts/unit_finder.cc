/*
 * Finds the source that a unit name stands for. The constructor files each unit source under its
 * upper-cased name with its directory, and turns the search steps into directories of the same
 * lexical form. Find looks the name up once, then tries its candidates against the using source's
 * directory and each step in turn, until one step gives an answer.
 */
#include "facts/unit_finder.h"

#include <array>

#include "facts/name_key.h"
#include "facts/project_path.h"

namespace vinta {

namespace {

/// The extensions of a unit's source; a program's (.lpr, .dpr, .p) make no unit.
constexpr std::array<std::string_view, 2> kUnitExtensions = {".PAS", ".PP"};
/// A search step's last name that takes every directory below the step's in.
constexpr std::string_view kEveryDirectory = "**";

/// The unit name a source's file name gives, upper-cased, or "" for a file that is no unit.
std::string UnitKeyOf(std::string_view path) {
  // Without a "/", rfind gives npos, and npos + 1 is 0: the whole path is the file name.
  std::string_view file = path.substr(path.rfind('/') + 1);
  size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string folded = KeyOf(file);
  for (std::string_view extension : kUnitExtensions) {
    // `dot` was found in the unfolded name, so folding must keep the length. "Vendor.Lib.PAS" has
    // 14 characters and its last dot at 10; the 4 left match ".PAS" and the key is "VENDOR.LIB".
    if (folded.size() - dot == extension.size() && folded.ends_with(extension)) return folded.substr(0, dot);
  }
  return {};
}

}  // namespace

UnitFinder::UnitFinder(const std::vector<std::string>& sources, const std::vector<std::string>& steps) {
  for (size_t i = 0; i < sources.size(); ++i) {
    std::string key = UnitKeyOf(sources[i]);
    // Skipped files still count in `i`, so a candidate's number remains its place in `sources`.
    if (key.empty()) continue;
    std::string path = LexicalPath(sources[i]);
    candidates_[key].push_back(Candidate{static_cast<int32_t>(i), std::string(DirectoryOf(path))});
  }
  for (const std::string& step : steps) {
    std::string_view text = step;
    Step made;
    // The "**" must be the whole step or follow a "/", so "rtl**" is a plain directory name. The
    // size test comes first and keeps the index from going below 0 for "**" alone.
    if (text.ends_with(kEveryDirectory) && (text.size() == kEveryDirectory.size() || text[text.size() - 3] == '/')) {
      made.below = true;
      text.remove_suffix(kEveryDirectory.size());
    }
    made.directory = LexicalPath(text);
    steps_.push_back(std::move(made));
  }
}

FoundUnit UnitFinder::Find(std::string_view from, std::string_view name) const {
  auto found = candidates_.find(KeyOf(name));
  if (found == candidates_.end()) return {};
  const std::vector<Candidate>& candidates = found->second;
  FoundUnit unit = AtStep(candidates, Step{LexicalPath(from), false});
  // An ambiguous step ends the search as a found one does: later steps are not asked to settle it.
  for (size_t i = 0; i < steps_.size() && unit.status == UnitStatus::Missing; ++i) unit = AtStep(candidates, steps_[i]);
  return unit;
}

bool UnitFinder::Holds(const Step& step, std::string_view directory) {
  return step.below ? WithinDirectory(directory, step.directory) : directory == step.directory;
}

FoundUnit UnitFinder::AtStep(const std::vector<Candidate>& candidates, const Step& step) {
  FoundUnit unit;
  for (const Candidate& candidate : candidates) {
    if (!Holds(step, candidate.directory)) continue;
    if (unit.status == UnitStatus::Found) return FoundUnit{UnitStatus::Ambiguous, -1};
    unit = FoundUnit{UnitStatus::Found, candidate.source};
  }
  return unit;
}

}  // namespace vinta
