#pragma once
// The records of the identifier table: names are held by a 12-character key and, beyond
// that, a chain of 12-character chunks; every reference to a name is one RefNode.

#include <array>
#include <cstdint>
#include <cstring>

namespace vinta {

inline constexpr int kNameKeyLength = 12;
using NameKey = std::array<char, kNameKeyLength>;

inline NameKey BlankKey() {
  NameKey key;
  key.fill(' ');
  return key;
}
inline bool IsBlankKey(const NameKey& key) {
  static const NameKey blank = BlankKey();
  return std::memcmp(key.data(), blank.data(), kNameKeyLength) == 0;
}
/// Byte order, characters taken as unsigned.
inline int CompareKeys(const NameKey& first, const NameKey& second) {
  return std::memcmp(first.data(), second.data(), kNameKeyLength);
}

enum class SymbolKind : uint8_t { Keyword = 0, Identifier = 1 };
enum class RefMark : uint8_t { Declared = 0, Assigned = 1, Labelled = 2, Used = 3 };

struct RefNode {
  uint32_t line;
  RefMark mark;
  RefNode* next;
};

struct NameChunk {
  NameChunk* next;
  NameKey text;
};

/// The characters beyond the 12th of the name being assembled.
struct NameBuilder {
  int32_t length = 0;
  NameChunk* firstChunk = nullptr;
  NameChunk* lastChunk = nullptr;
};

}  // namespace vinta
