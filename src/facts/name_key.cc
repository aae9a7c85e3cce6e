/*
 * Folds names to keys, and compares a key with a name byte by byte without building a second
 * string.
 */
#include "facts/name_key.h"

#include "symbols/symbol_types.h"

namespace vinta {

std::string KeyOf(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
  return key;
}

bool IsKeyOf(std::string_view key, std::string_view name) {
  // Folding keeps the length, so unequal sizes settle it and make the indexing below valid.
  if (key.size() != name.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if (AsciiUpper(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(key[i])) return false;
  }
  return true;
}

}  // namespace vinta
