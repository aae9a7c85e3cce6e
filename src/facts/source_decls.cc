#include "facts/source_decls.h"

#include <functional>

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

SourceDecls::SourceDecls(const std::vector<Declaration>& decls) : SourceDecls() {
  decls_.reserve(decls.size());
  for (const Declaration& d : decls) push_back(d);
}

void SourceDecls::push_back(const Declaration& declaration) {
  SourceDecl& d = decls_.emplace_back();
  CopyAlike(declaration, d);
  d.scopeId = PathId(declaration.scope, lastScope_);
  // A routine's owner is its scope.
  d.ownerNameId = declaration.ownerName == declaration.scope ? d.scopeId : PathId(declaration.ownerName, lastOwner_);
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

int32_t SourceDecls::PathId(std::string_view path, int32_t& last) {
  if (path.empty()) return 0;
  if (paths_[static_cast<size_t>(last)] == path) return last;
  size_t hash = std::hash<std::string_view>{}(path);
  auto [from, to] = pathIds_.equal_range(hash);
  for (auto at = from; at != to; ++at) {
    if (paths_[static_cast<size_t>(at->second)] == path) return last = at->second;
  }
  auto id = static_cast<int32_t>(paths_.size());
  paths_.emplace_back(path);
  pathIds_.emplace(hash, id);
  return last = id;
}

}  // namespace vinta
