#pragma once
// What FPC and DELPHI each have, as data: the scanner and the include search read it here
// instead of asking which dialect runs.

#include <span>
#include <string_view>

#include "symbols/dialect.h"

namespace vinta {

struct ObjectPascalTraits {
  bool highBytesAreLetters;  // the bytes 128 to 255 go on names (UTF-8 names)
  bool nestedComments;       // comments of one kind nest, and {$MODE} switches that
  bool multiLineStrings;     // ''' at the end of a line opens a string of many lines
  /// What an include name without an extension is tried with, in order, after itself.
  std::span<const std::string_view> includeExtensions;
};

/// The traits of FPC or DELPHI.
const ObjectPascalTraits& TraitsOf(Dialect dialect);

}  // namespace vinta
