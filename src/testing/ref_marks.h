#pragma once
// The marks of references, short, for the tables of cases of the scanners' tests.

#include "symbols/symbol_types.h"

namespace vinta {

inline constexpr RefMark kDeclared = RefMark::Declared;
inline constexpr RefMark kAssigned = RefMark::Assigned;
inline constexpr RefMark kLabelled = RefMark::Labelled;
inline constexpr RefMark kUsed = RefMark::Used;

}  // namespace vinta
