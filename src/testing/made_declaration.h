#pragma once
// Declarations made by hand, as the declaration reader tells them, for the tests of what
// consumes them.

#include <cstdint>
#include <string>

#include "symbols/declaration.h"

namespace vinta {

inline Declaration MadeDeclaration(std::string name, DeclKind kind, int32_t file, int64_t line,
                                   OwnerKind owner = OwnerKind::Unit, std::string ownerName = {},
                                   bool implementation = false) {
  Declaration d;
  d.name = std::move(name);
  d.kind = kind;
  d.file = file;
  d.line = line;
  d.owner = owner;
  d.ownerName = std::move(ownerName);
  d.implementation = implementation;
  return d;
}

}  // namespace vinta
