#pragma once
// The uses of every declaration of a project, wherever they stand: each declaration's
// refs in one flat array, in the order of the sources and, in each, of the text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "facts/project_facts.h"

namespace vinta {

/// A project's declarations and refs are numbered in 32 bits, one after the other in source
/// order: a project of 4 G refs would hold some 170 GB of SourceRefs before its index.
using ProjectNumber = uint32_t;

class ProjectUses {
 public:
  /// Made in two passes over the refs, a counting sort: the uses of each declaration are
  /// counted, the counts summed into offsets, then each ref placed behind its offset. A
  /// list per declaration would take an allocation each, for a million declarations.
  explicit ProjectUses(const ProjectFacts& facts);

  /// The project's number of the first declaration of the source `source`.
  ProjectNumber FirstDecl(size_t source) const { return declBase_[source]; }
  /// The project's numbers of the refs that resolve to the declaration `decl`, ascending.
  std::span<const ProjectNumber> Of(ProjectNumber decl) const {
    return {uses_.data() + offsets_[decl], uses_.data() + offsets_[decl + 1]};
  }
  /// The source holding the ref `ref`; `likely` is looked at first: a declaration's uses
  /// mostly stand in a few sources, one after another.
  size_t SourceOf(ProjectNumber ref, size_t likely) const {
    if (ref >= refBase_[likely] && ref < refBase_[likely + 1]) return likely;
    return static_cast<size_t>(std::upper_bound(refBase_.begin(), refBase_.end(), ref) - refBase_.begin()) - 1;
  }
  const SourceRef& Ref(size_t source, ProjectNumber ref) const {
    return facts_.sources[source].refs[ref - refBase_[source]];
  }

 private:
  /// The project's number of the declaration the ref resolves to, or -1.
  int64_t TargetOf(size_t source, const SourceRef& ref) const;

  const ProjectFacts& facts_;
  // One more than the sources, the last the total.
  std::vector<ProjectNumber> declBase_;
  std::vector<ProjectNumber> refBase_;
  // One more than the declarations: the uses of `d` stand from offsets_[d] to offsets_[d + 1].
  std::vector<ProjectNumber> offsets_;
  std::vector<ProjectNumber> uses_;
};

}  // namespace vinta
