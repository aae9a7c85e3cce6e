#pragma once
// The part a name plays in the block structure of FPC and DELPHI, known once when the name
// is entered. Some of these names are reserved words, others (OBJCCLASS, HELPER, SEALED)
// are identifiers that the block structure still reads.

#include <string_view>

#include <cstdint>

namespace vinta {

enum class NameRole : uint8_t {
  None,
  Begin,
  End,
  Asm,
  Try,
  Clause,          // EXCEPT and FINALLY
  Repeat,
  Until,
  Case,
  Structure,       // RECORD, OBJECT, CLASS, INTERFACE and the other structured types
  ClassStructure,  // CLASS: not a block before OF either
  Initialization,
  Finalization,
  ClosesBrackets,  // THEN, ELSE and DO
  Of,
  Type,
  Helper,
  Packed,          // PACKED and BITPACKED
  ClassModifier,   // SEALED, ABSTRACT, EXTERNAL and NAME, skipped behind CLASS
  Var,
  On,
  UnitName,        // UNIT, PROGRAM and LIBRARY: the name behind is the unit's own
  Implementation,
  Routine,         // PROCEDURE, FUNCTION, CONSTRUCTOR and DESTRUCTOR
  In,
};

/// The part of the name with this upper-case key.
NameRole NameRoleOf(std::string_view key);

/// The structured types other than RECORD, OBJECT and CLASS: a ";" behind them makes a
/// forward declaration, as behind CLASS.
bool IsForwardable(std::string_view key);

}  // namespace vinta
