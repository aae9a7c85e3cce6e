#pragma once
// What the declaration reader of FPC and DELPHI knows of each name it is told: the scope it
// stands in, whether it declares, and the declaration a use resolves to. Told in text order,
// once the name's mark is final.

#include <cstdint>
#include <string_view>

#include "symbols/declaration.h"
#include "symbols/name_table.h"

namespace vinta {

struct NameFacts {
  const FileRef* ref;  // the name's reference in the NameTable
  int32_t file;
  int64_t line;
  int32_t column;              // of its first character in the line as listed, from 1
  std::string_view scope;      // the path of the scope it stands in
  const Declaration* declares; // what it declares, or null for a use
  const Declaration* target;   // the declaration a use resolves to, or null
};

class NameFactsListener {
 public:
  virtual ~NameFactsListener() = default;
  /// Valid during the call only.
  virtual void OnNameFacts(const NameFacts& facts) = 0;
};

}  // namespace vinta
