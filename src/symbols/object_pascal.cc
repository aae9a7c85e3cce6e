/*
 * Holds the constant traits of both dialects and returns a reference to one of them; any value
 * other than Delphi gets the FPC set.
 */
#include "symbols/object_pascal.h"

#include <array>

namespace vinta {

namespace {

constexpr std::array<std::string_view, 3> kFpcExtensions = {".inc", ".pp", ".pas"};
constexpr std::array<std::string_view, 1> kDelphiExtensions = {".pas"};

constexpr ObjectPascalTraits kFpc{false, true, false, kFpcExtensions};
constexpr ObjectPascalTraits kDelphi{true, false, true, kDelphiExtensions};

}  // namespace

const ObjectPascalTraits& TraitsOf(Dialect dialect) { return dialect == Dialect::Delphi ? kDelphi : kFpc; }

}  // namespace vinta
