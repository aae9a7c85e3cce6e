#pragma once
// What the declaration reader of FPC and DELPHI knows of each name it is told: the scope it
// stands in, whether it declares, and the declaration a use resolves to. Told in text order,
// once the name's mark is final.

#include <cstdint>
#include <string_view>

#include "symbols/declaration.h"
#include "symbols/name_table.h"

namespace vinta {

/// How a use that its own file leaves unresolved may still be looked up in the units its
/// file uses.
enum class CrossLookup : uint8_t {
  None,            // a declaration, a use resolved in its file, or one nothing may resolve
  Plain,           // a plain name outside the implementation section
  Implementation,  // a plain name in the implementation section: its own clause first
  Member,          // the name behind "X.", where X is the name told just before it and
                   // itself Plain, Implementation or Member: "U.N", "Vendor.Lib.N"
};

struct NameFacts {
  const FileRef* ref;  // the name's reference in the NameTable
  int32_t file;
  int64_t line;
  int32_t column;              // of its first character in the line as listed, from 1
  std::string_view scope;      // the path of the scope it stands in
  const Declaration* declares; // what it declares, or null for a use
  const Declaration* target;   // the declaration a use resolves to, or null
  int32_t index = -1;          // the name's entry in the NameTable
  CrossLookup lookup = CrossLookup::None;
  /// A project's outputs only, for a target in another source: that source's outputs'
  /// name in the project without extension ("rtl/objpas/classes"), and the path in the
  /// project of the file the target stands in; both empty for a target in this run.
  std::string_view targetPage = {};
  std::string_view targetPath = {};
};

class NameFactsListener {
 public:
  virtual ~NameFactsListener() = default;
  /// Valid during the call only.
  virtual void OnNameFacts(const NameFacts& facts) = 0;
};

}  // namespace vinta
