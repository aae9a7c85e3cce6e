#pragma once
// Where a project finds a unit that a uses clause names: by its name ignoring case, a
// unit "Vendor.Lib" being a source "vendor.lib.pas" or "vendor.lib.pp", in the using
// source's directory first, then at each search step in order. Two candidates at the
// first step that holds any leave the unit ambiguous.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vinta {

enum class UnitStatus : uint8_t { Found, Ambiguous, Missing };

struct FoundUnit {
  UnitStatus status = UnitStatus::Missing;
  int32_t source = -1;  // the project's number of the source, when Found
};

class UnitFinder {
 public:
  /// `sources` are the project's source paths from its root, "/" between directories,
  /// numbered in their order. Each of `steps` is a directory from the root ("" or "." the
  /// root itself); "DIR/**" is DIR and every directory below it, as one step.
  UnitFinder(const std::vector<std::string>& sources, const std::vector<std::string>& steps);

  /// The unit `name` as the sources of the directory `from` (a lexical path from the
  /// root) find it.
  FoundUnit Find(std::string_view from, std::string_view name) const;

 private:
  struct Step {
    std::string directory;
    bool below = false;  // and every directory below it
  };
  struct Candidate {
    int32_t source;
    std::string directory;
  };
  static bool Holds(const Step& step, std::string_view directory);
  /// What the candidates give at one step: Missing when none stands there.
  static FoundUnit AtStep(const std::vector<Candidate>& candidates, const Step& step);

  std::vector<Step> steps_;
  /// By the unit's name upper-cased (the file's name without its extension).
  std::unordered_map<std::string, std::vector<Candidate>> candidates_;
};

}  // namespace vinta
