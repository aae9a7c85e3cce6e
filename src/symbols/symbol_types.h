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
/// Byte order, characters taken as unsigned.
inline int CompareKeys(const NameKey& first, const NameKey& second) {
  return std::memcmp(first.data(), second.data(), kNameKeyLength);
}
inline bool KeysEqual(const NameKey& first, const NameKey& second) {
  uint64_t a, b;
  uint32_t c, d;
  std::memcpy(&a, first.data(), 8);
  std::memcpy(&b, second.data(), 8);
  std::memcpy(&c, first.data() + 8, 4);
  std::memcpy(&d, second.data() + 8, 4);
  return a == b && c == d;
}
inline bool IsBlankKey(const NameKey& key) {
  static const NameKey blank = BlankKey();
  return KeysEqual(key, blank);
}
/// The same order as CompareKeys < 0, in two word comparisons.
inline bool KeyLess(const NameKey& first, const NameKey& second) {
  uint64_t a, b;
  uint32_t c, d;
  std::memcpy(&a, first.data(), 8);
  std::memcpy(&b, second.data(), 8);
  if (a != b) return __builtin_bswap64(a) < __builtin_bswap64(b);
  std::memcpy(&c, first.data() + 8, 4);
  std::memcpy(&d, second.data() + 8, 4);
  return __builtin_bswap32(c) < __builtin_bswap32(d);
}

/// Letters a to z as A to Z, every other code unchanged: how the reader delivers source
/// characters (the country tables play no part in it).
inline constexpr std::array<unsigned char, 256> kAsciiUpper = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return table;
}();
inline unsigned char AsciiUpper(unsigned char c) { return kAsciiUpper[c]; }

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
