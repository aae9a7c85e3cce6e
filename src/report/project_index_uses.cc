#include "report/project_index_uses.h"

namespace vinta {

ProjectUses::ProjectUses(const ProjectFacts& facts) : facts_(facts) {
  const size_t sources = facts.sources.size();
  declBase_.resize(sources + 1);
  refBase_.resize(sources + 1);
  for (size_t s = 0; s < sources; ++s) {
    declBase_[s + 1] = declBase_[s] + static_cast<ProjectNumber>(facts.sources[s].decls.size());
    refBase_[s + 1] = refBase_[s] + static_cast<ProjectNumber>(facts.sources[s].refs.size());
  }
  // Each count stands one place on, so that summing them up leaves each list's start.
  offsets_.assign(static_cast<size_t>(declBase_[sources]) + 2, 0);
  for (size_t s = 0; s < sources; ++s) {
    for (const SourceRef& ref : facts.sources[s].refs) {
      int64_t target = TargetOf(s, ref);
      if (target >= 0) ++offsets_[static_cast<size_t>(target) + 2];
    }
  }
  for (size_t d = 2; d < offsets_.size(); ++d) offsets_[d] += offsets_[d - 1];
  // Placing a use steps its list's start on, so each list ends as the next begins.
  uses_.resize(offsets_.back());
  for (size_t s = 0; s < sources; ++s) {
    const std::vector<SourceRef>& refs = facts.sources[s].refs;
    for (size_t r = 0; r < refs.size(); ++r) {
      int64_t target = TargetOf(s, refs[r]);
      if (target >= 0) uses_[offsets_[static_cast<size_t>(target) + 1]++] = refBase_[s] + static_cast<ProjectNumber>(r);
    }
  }
  offsets_.pop_back();
}

int64_t ProjectUses::TargetOf(size_t source, const SourceRef& ref) const {
  if (ref.target < 0) return -1;
  size_t holder = ref.targetSource < 0 ? source : static_cast<size_t>(ref.targetSource);
  // Facts that name no declaration the project holds count as unresolved.
  if (holder >= facts_.sources.size() || static_cast<size_t>(ref.target) >= facts_.sources[holder].decls.size()) {
    return -1;
  }
  return static_cast<int64_t>(declBase_[holder]) + ref.target;
}

}  // namespace vinta
