#include "facts/source_decls.h"

#include <functional>

namespace vinta {

SourceDecls::SourceDecls(const std::vector<Declaration>& decls) : SourceDecls() {
  decls_.reserve(decls.size());
  for (const Declaration& d : decls) push_back(d);
}

void SourceDecls::push_back(const Declaration& declaration) {
  SourceDecl& d = decls_.emplace_back();
  d.name = declaration.name;
  d.line = declaration.line;
  d.file = declaration.file;
  d.column = declaration.column;
  d.kind = declaration.kind;
  d.owner = declaration.owner;
  d.body = declaration.body;
  d.implementation = declaration.implementation;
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
  whole.name = d.name;
  whole.kind = d.kind;
  whole.scope = Path(d.scopeId);
  whole.file = d.file;
  whole.line = d.line;
  whole.column = d.column;
  whole.body = d.body;
  whole.implementation = d.implementation;
  whole.owner = d.owner;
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
