/*
 * Turns a declaration's kind into its output name by one table lookup.
 */
#include "symbols/declaration.h"

#include <array>

namespace vinta {

std::string_view KindName(DeclKind kind) {
  // Must keep the order of DeclKind, whose value is the index: Var is 7.
  static constexpr std::array<std::string_view, 18> kNames = {
      "program",   "unit",     "library",     "package",    "type",      "type parameter",
      "const",     "var",      "field",       "label",      "procedure", "function",
      "constructor", "destructor", "operator", "parameter", "property",  "enum member",
  };
  return kNames[static_cast<size_t>(kind)];
}

}  // namespace vinta
