#pragma once
// The Pascal dialects: each has its own reserved words and comment forms. The five of 1991
// come first; FPC and DELPHI read Object Pascal as its compilers do.

#include <cstdint>

namespace vinta {

enum class Dialect : uint8_t {
  Turbo = 1,
  Pascal86 = 2,
  KZep = 3,
  Zep8000 = 4,
  Zep286 = 5,
  Fpc = 6,
  Delphi = 7,
};

/// FPC and DELPHI: nested include files listed where they stand, no fixed capacities, a
/// stack of open blocks.
inline bool IsObjectPascal(Dialect dialect) { return dialect == Dialect::Fpc || dialect == Dialect::Delphi; }

}  // namespace vinta
