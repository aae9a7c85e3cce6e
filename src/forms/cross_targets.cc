/*
 * Passes each name on to the form, adding the target that the project found in another source.
 * Matching walks the source's refs forward in step with the names told, and Crossed fills in
 * declaration, page and path. When either gives nothing, the form gets the facts unchanged.
 */
#include "forms/cross_targets.h"

#include <algorithm>

namespace vinta {

CrossTargets::CrossTargets(const ProjectFacts& project, int32_t source, NameFactsListener& form)
    : project_(project),
      source_(source >= 0 && static_cast<size_t>(source) < project.sources.size()
                  ? &project.sources[static_cast<size_t>(source)]
                  : nullptr),
      number_(source),
      form_(form) {}

void CrossTargets::OnNameFacts(const NameFacts& facts) {
  const SourceRef* ref = Matching(facts);
  NameFacts crossed = facts;
  if (ref != nullptr && Crossed(*ref, crossed)) return form_.OnNameFacts(crossed);
  form_.OnNameFacts(facts);
}

const SourceRef* CrossTargets::Matching(const NameFacts& facts) {
  if (source_ == nullptr) return nullptr;
  const std::vector<SourceRef>& refs = source_->refs;
  size_t end = std::min(refs.size(), next_ + kMostPassedOver);
  for (size_t i = next_; i < end; ++i) {
    const SourceRef& ref = refs[i];
    if (ref.file != facts.file || ref.line != facts.line || ref.column != facts.column) continue;
    next_ = i + 1;
    return &ref;
  }
  // `next_` stays where it was, so a name without a reference does not cost the following names
  // theirs.
  return nullptr;
}

bool CrossTargets::Crossed(const SourceRef& ref, NameFacts& facts) const {
  if (ref.targetSource < 0 || ref.targetSource == number_ || ref.target < 0) return false;
  if (static_cast<size_t>(ref.targetSource) >= project_.sources.size()) return false;
  const SourceFacts& holder = project_.sources[static_cast<size_t>(ref.targetSource)];
  // A source whose run stopped has no page or records to lead to.
  if (!holder.ran || static_cast<size_t>(ref.target) >= holder.decls.size()) return false;
  // Kept in a member because facts.target still points to it after the return. The next crossed
  // name overwrites it.
  target_ = holder.decls.DeclarationAt(static_cast<size_t>(ref.target));
  const Declaration& target = target_;
  facts.target = &target;
  facts.targetPage = holder.outputStem;
  // Files count from 1: file 2 is files[1]. A number outside the list falls back to the source's
  // path.
  auto file = static_cast<size_t>(target.file - 1);
  facts.targetPath = target.file >= 1 && file < holder.files.size() ? std::string_view(holder.files[file])
                                                                     : std::string_view(holder.path);
  return true;
}

}  // namespace vinta
