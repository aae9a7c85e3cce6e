#pragma once
// A source's declarations as a project keeps them. The scope path and owner's name of each
// stand once in a table of the source's: they are long and repeat (a unit's routines share
// one; deep in a unit of thousands of routines, a path runs to thousands of bytes), and a
// project holds millions of declarations.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "facts/path_index.h"
#include "symbols/declaration.h"

namespace vinta {

/// A Declaration with its scope and owner's name as numbers of its SourceDecls' paths.
struct SourceDecl {
  std::string name;  // as spelled
  int64_t line = 0;
  int32_t file = 1;
  int32_t column = 0;
  int32_t scopeId = 0;      // Declaration::scope, in SourceDecls::Path
  int32_t ownerNameId = 0;  // Declaration::ownerName, in SourceDecls::Path
  DeclKind kind = DeclKind::Var;
  OwnerKind owner = OwnerKind::Unit;
  bool body = false;
  bool implementation = false;
};

class SourceDecls {
 public:
  SourceDecls() { paths_.emplace_back(); }
  /// Declarations made whole, as a test or a benchmark makes them; taken as they are.
  SourceDecls(const std::vector<Declaration>& decls);
  SourceDecls(std::initializer_list<Declaration> decls) : SourceDecls(std::vector<Declaration>(decls)) {}

  void push_back(const Declaration& declaration);
  size_t size() const { return decls_.size(); }
  bool empty() const { return decls_.empty(); }
  const SourceDecl& operator[](size_t i) const { return decls_[i]; }
  SourceDecl& operator[](size_t i) { return decls_[i]; }
  const SourceDecl& front() const { return decls_.front(); }
  SourceDecl& front() { return decls_.front(); }
  const SourceDecl& back() const { return decls_.back(); }
  std::vector<SourceDecl>::const_iterator begin() const { return decls_.begin(); }
  std::vector<SourceDecl>::const_iterator end() const { return decls_.end(); }
  void reserve(size_t count) { decls_.reserve(count); }
  /// Gives back the room beyond the declarations held.
  void shrink_to_fit();

  /// The scope path or owner's name numbered `id`; 0 is the empty one.
  const std::string& Path(int32_t id) const { return paths_[static_cast<size_t>(id)]; }
  const std::string& Scope(size_t i) const { return Path(decls_[i].scopeId); }
  const std::string& OwnerName(size_t i) const { return Path(decls_[i].ownerNameId); }
  /// The declaration `i` whole, as the reader told it: for the forms, which take Declarations.
  Declaration DeclarationAt(size_t i) const;

 private:
  std::vector<SourceDecl> decls_;
  std::vector<std::string> paths_;
  PathIndex pathIds_;
  /// Declarations come in runs of one scope and one owner: most find theirs here.
  int32_t lastScope_ = 0;
  int32_t lastOwner_ = 0;
};

}  // namespace vinta
