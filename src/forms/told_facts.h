#pragma once
// The facts of a name told before its token: the declaration reader tells what a name is as
// soon as it knows, which for most names is before the scanner tells the token itself.

#include <string>

#include "run/name_facts_listener.h"
#include "symbols/declaration.h"

namespace vinta {

/// A copy of NameFacts that outlives the call that told them.
class ToldFacts {
 public:
  /// Keeps `facts`; without `scope` the path of the name's scope is not kept (a form that
  /// does not show it).
  void Keep(const NameFacts& facts, bool scope = true) {
    scope_.assign(scope ? facts.scope : std::string_view());
    if (facts.declares != nullptr) Copy(*facts.declares, declares_);
    if (facts.target != nullptr) Copy(*facts.target, target_);
    // A project's target in another source; empty in a single run.
    targetPage_.assign(facts.targetPage);
    targetPath_.assign(facts.targetPath);
    facts_ = NameFacts{facts.ref,    facts.file, facts.line, facts.column, scope_,
                       facts.declares != nullptr ? &declares_ : nullptr,
                       facts.target != nullptr ? &target_ : nullptr};
    facts_.targetPage = targetPage_;
    facts_.targetPath = targetPath_;
    kept_ = true;
  }
  /// True when the facts kept are those of the reference `ref`.
  bool Holds(const void* ref) const { return kept_ && facts_.ref == ref; }
  const NameFacts& Facts() const { return facts_; }
  void Drop() { kept_ = false; }

 private:
  /// What the forms show of a declaration: all but its owner, which they do not write.
  static void Copy(const Declaration& from, Declaration& to) {
    to.name.assign(from.name);
    to.kind = from.kind;
    to.scope.assign(from.scope);
    to.file = from.file;
    to.line = from.line;
    to.column = from.column;
    to.body = from.body;
  }
  NameFacts facts_{};
  std::string scope_;
  Declaration declares_;
  Declaration target_;
  std::string targetPage_;
  std::string targetPath_;
  bool kept_ = false;
};

}  // namespace vinta
