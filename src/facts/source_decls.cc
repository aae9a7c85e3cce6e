/*
 * Keeps declarations with their scope path and owner's name replaced by numbers into one table of
 * paths. push_back gives out the numbers, and DeclarationAt turns them back into the texts. Both
 * texts share the table, so an owner equal to some scope has that scope's number.
 */
#include "facts/source_decls.h"

namespace vinta {

namespace {

/// What a Declaration and a SourceDecl hold alike.
template <typename From, typename To>
void CopyAlike(const From& from, To& to) {
  to.name = from.name;
  to.line = from.line;
  to.file = from.file;
  to.column = from.column;
  to.kind = from.kind;
  to.owner = from.owner;
  to.body = from.body;
  to.implementation = from.implementation;
}

}  // namespace

// The default constructor runs first and puts the empty path at number 0, which push_back relies
// on.
SourceDecls::SourceDecls(const std::vector<Declaration>& decls) : SourceDecls() {
  decls_.reserve(decls.size());
  for (const Declaration& d : decls) push_back(d);
}

void SourceDecls::push_back(const Declaration& declaration) {
  SourceDecl& d = decls_.emplace_back();
  CopyAlike(declaration, d);
  // The empty path is number 0.
  d.scopeId = declaration.scope.empty() ? 0 : pathIds_.NumberOf(paths_, declaration.scope, lastScope_);
  // A routine's owner is its scope.
  if (declaration.ownerName == declaration.scope) {
    // Takes the number just found, sparing a second lookup.
    d.ownerNameId = d.scopeId;
  } else {
    d.ownerNameId = declaration.ownerName.empty() ? 0 : pathIds_.NumberOf(paths_, declaration.ownerName, lastOwner_);
  }
}

void SourceDecls::shrink_to_fit() {
  decls_.shrink_to_fit();
  paths_.shrink_to_fit();
}

Declaration SourceDecls::DeclarationAt(size_t i) const {
  const SourceDecl& d = decls_[i];
  Declaration whole;
  CopyAlike(d, whole);
  whole.scope = Path(d.scopeId);
  whole.ownerName = Path(d.ownerNameId);
  return whole;
}

}  // namespace vinta
