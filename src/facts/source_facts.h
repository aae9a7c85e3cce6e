#pragma once
// What a project keeps of each source once its run has ended: the files it listed, its
// declarations, each name it holds with its mark and what it resolves to, the units it
// uses and the faults found. The project's resolution across units and every project
// output are made from these alone.

#include <cstdint>
#include <string>
#include <vector>

#include "run/name_facts_listener.h"
#include "symbols/declaration.h"
#include "symbols/symbol_types.h"

namespace vinta {

/// A unit named by a uses clause.
struct SourceUse {
  std::string name;  // as spelled, dotted names whole
  bool implementation = false;
  int32_t file = 1;
  int64_t line = 0;
  int32_t column = 0;
};

/// One occurrence of an identifier, in text order.
struct SourceRef {
  int64_t line = 0;
  int32_t file = 1;       // as the source's run numbers its files: the source is 1
  int32_t column = 0;     // from 1, as listed
  int32_t name = -1;      // into SourceFacts::names
  int32_t scope = -1;     // into SourceFacts::scopes
  int32_t declares = -1;  // into SourceFacts::decls, or -1 for a use
  int32_t target = -1;    // into the decls of targetSource, or -1: unresolved
  int32_t targetSource = -1;  // the project's number of the source holding target; -1 this one
  RefMark mark = RefMark::Used;
  CrossLookup lookup = CrossLookup::None;
};

/// A fault the Console reported, at its place in the file as stored.
struct SourceFault {
  std::string path;
  /// Its outputs' name in the output directory, without extension ("rtl/unix/baseunix"):
  /// the path without its extension, unless another source of its directory would give
  /// the same name, when the extension stays ("a.pas" and "a.pp": "a.pas", "a.pp").
  std::string outputStem;
  int64_t line = 0;
  int64_t column = 1;
  std::string text;
  /// The file as the run opened it, for the messages that editors follow; empty where it
  /// is `path`.
  std::string opened = {};
};

/// The kinds of a source's own declaration (SourceFacts::unitDecl).
inline bool IsUnitKind(DeclKind kind) {
  return kind == DeclKind::Program || kind == DeclKind::Unit || kind == DeclKind::Library || kind == DeclKind::Package;
}

struct SourceFacts {
  /// The source's path inside the project, with "/" between directories ("rtl/unix/baseunix.pp").
  std::string path;
  /// Its outputs' name in the output directory, without extension ("rtl/unix/baseunix"):
  /// the path without its extension, unless another source of its directory would give
  /// the same name, when the extension stays ("a.pas" and "a.pp": "a.pas", "a.pp").
  std::string outputStem;
  /// The files its run listed, the source first: SourceRef::file - 1 indexes it. A file
  /// below the project's root is named by its path from there, any other as opened.
  std::vector<std::string> files;
  /// Its unit (program, library, package) declaration in decls, or -1.
  int32_t unitDecl = -1;
  bool objPas = false;
  std::vector<SourceUse> uses;
  std::vector<Declaration> decls;  // in text order
  /// Each name as first spelled in the source, and its key (upper case) for lookups.
  std::vector<std::string> names;
  std::vector<std::string> keys;
  std::vector<std::string> scopes;
  std::vector<SourceRef> refs;
  std::vector<SourceFault> faults;
  int64_t lines = 0;  // the source's own lines, without its include files
  bool ran = false;   // false when the run stopped before its end (a fatal fault)
};

}  // namespace vinta
