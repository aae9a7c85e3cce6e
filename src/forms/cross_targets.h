#pragma once
// Between the declaration reader and the form of a project's source, run again for its page
// or its records: the form is told each name as the reader tells it, and a use that the
// project resolved in another source with that source's declaration, its outputs' name and
// the path of the declaration's file. The run again tells the names of the source's facts
// in the same order; where the two part, the name goes on as told.

#include <cstddef>
#include <cstdint>

#include "facts/project_facts.h"
#include "run/name_facts_listener.h"

namespace vinta {

class CrossTargets : public NameFactsListener {
 public:
  /// Tells `form` the names of source `source` (its number in `project`).
  CrossTargets(const ProjectFacts& project, int32_t source, NameFactsListener& form);
  void OnNameFacts(const NameFacts& facts) override;

 private:
  /// How far beyond the next reference a told name's reference is looked for: references
  /// the run again tells no name for are passed over, a name without one meets none.
  static constexpr size_t kMostPassedOver = 64;

  /// The reference of `facts`, at its place among the next ones; null when there is none.
  const SourceRef* Matching(const NameFacts& facts);
  /// `facts` with the declaration `ref` resolves to in another source, when it does.
  bool Crossed(const SourceRef& ref, NameFacts& facts) const;

  const ProjectFacts& project_;
  const SourceFacts* source_;  // null for a number the project does not hold
  const int32_t number_;
  NameFactsListener& form_;
  size_t next_ = 0;  // the references before it were matched or passed over
  /// The declaration told last as a target, valid while the form is told it.
  mutable Declaration target_;
};

}  // namespace vinta
