#pragma once
// The records of the identifier table: names are held by a 12-character key and, beyond
// that, a chain of 12-character chunks; every reference to a name is one RefNode.

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/byte_words.h"

namespace vinta {

inline constexpr int kNameKeyLength = 12;
using NameKey = std::array<char, kNameKeyLength>;

constexpr NameKey BlankKey() {
  NameKey key{};
  key.fill(' ');
  return key;
}
inline constexpr NameKey kBlankKey = BlankKey();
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
inline bool IsBlankKey(const NameKey& key) { return KeysEqual(key, kBlankKey); }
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
/// Letters A to Z as a to z, every other byte unchanged: how the index and the forms show
/// a name.
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

/// For each name length, the bytes of a key that the name fills.
inline constexpr auto kKeyFillMasks = [] {
  std::array<std::array<unsigned char, 16>, kNameKeyLength + 1> masks{};
  for (int length = 0; length <= kNameKeyLength; ++length) {
    for (int i = 0; i < length; ++i) masks[static_cast<size_t>(length)][static_cast<size_t>(i)] = 0xFF;
  }
  return masks;
}();

/// The key of a name of `length` characters (at most 12) at `text`, as AsciiUpper delivers
/// them, with blanks after it. The characters are those of a name: "$", digits, letters and
/// "_". Twelve bytes at `text` are read whatever the length.
inline NameKey KeyOfText(const unsigned char* text, int32_t length) {
  const unsigned char* fill = kKeyFillMasks[static_cast<size_t>(length)].data();
  uint64_t head, headFill;
  uint32_t tail, tailFill;
  std::memcpy(&head, text, 8);
  std::memcpy(&tail, text + 8, 4);
  std::memcpy(&headFill, fill, 8);
  std::memcpy(&tailFill, fill + 8, 4);
  // Among the characters of a name the small letters are the bytes from 'a' up, the ones
  // that reach the high bit when 0x1F is added; 0x80 >> 2 tells a small letter from a capital.
  head &= headFill;
  tail &= tailFill;
  head -= ((head + 0x1F * kEachByte) & kHighBits) >> 2;
  tail -= ((tail + 0x1F * static_cast<uint32_t>(kEachByte)) & static_cast<uint32_t>(kHighBits)) >> 2;
  head |= 0x20 * kEachByte & ~headFill;
  tail |= 0x20 * static_cast<uint32_t>(kEachByte) & ~tailFill;
  NameKey key;
  std::memcpy(key.data(), &head, 8);
  std::memcpy(key.data() + 8, &tail, 4);
  return key;
}

/// The name of `length` characters (at most 12) at `text` as it is spelled there, with
/// blanks after it; twelve bytes at `text` are read whatever the length.
inline NameKey SpelledKey(const unsigned char* text, int32_t length) {
  const unsigned char* fill = kKeyFillMasks[static_cast<size_t>(length)].data();
  uint64_t head, headFill;
  uint32_t tail, tailFill;
  std::memcpy(&head, text, 8);
  std::memcpy(&tail, text + 8, 4);
  std::memcpy(&headFill, fill, 8);
  std::memcpy(&tailFill, fill + 8, 4);
  head = (head & headFill) | (0x20 * kEachByte & ~headFill);
  tail = (tail & tailFill) | (0x20 * static_cast<uint32_t>(kEachByte) & ~tailFill);
  NameKey key;
  std::memcpy(key.data(), &head, 8);
  std::memcpy(key.data() + 8, &tail, 4);
  return key;
}

/// Numbers are right-aligned in their key, so that they sort by value and before the names.
inline NameKey RightAligned(const NameKey& key, int32_t length) {
  NameKey aligned = kBlankKey;
  if constexpr (std::endian::native == std::endian::little) {
    // Moved as two words, not byte by byte, so that the words read next need not wait for
    // twelve single bytes to be stored. In a little-endian word the later bytes are the
    // higher ones: the name moves up by `shift` bits and blanks fill the bits it leaves.
    uint64_t head, tail;
    uint32_t keyTail;
    std::memcpy(&head, key.data(), 8);
    std::memcpy(&keyTail, key.data() + 8, 4);
    const uint64_t blanks = 0x20 * kEachByte;
    int shift = 8 * (kNameKeyLength - length);
    if (shift < 64) {
      tail = uint64_t{keyTail} << shift | head >> (64 - shift);
      head = head << shift | blanks >> (64 - shift);
    } else {
      int rest = shift - 64;
      tail = rest == 0 ? head : head << rest | blanks >> (64 - rest);
      head = blanks;
    }
    auto tail32 = static_cast<uint32_t>(tail);
    std::memcpy(aligned.data(), &head, 8);
    std::memcpy(aligned.data() + 8, &tail32, 4);
  } else {
    for (int32_t i = 0; i < length; ++i) aligned[static_cast<size_t>(kNameKeyLength - length + i)] = key[static_cast<size_t>(i)];
  }
  return aligned;
}

enum class SymbolKind : uint8_t { Keyword = 0, Identifier = 1 };
enum class RefMark : uint8_t { Declared = 0, Assigned = 1, Labelled = 2, Used = 3 };

/// One reference to a name, its line and its mark in one word. An entry's references
/// stand in runs of nodes kept by the SymbolTable, in the order they were made. A word
/// for both takes half the memory that they took apart, which the run writes and the
/// index reads again (bench cases ref-words, ref-words-ucadata). A line from kWideLine on
/// does not fit: its node holds kWideLine, and the table the line.
class RefNode {
 public:
  static constexpr uint32_t kWideLine = (uint32_t{1} << 30) - 1;

  /// The line, or kWideLine for one that the SymbolTable holds apart.
  uint32_t Line() const { return bits_ >> kMarkBits; }
  RefMark Mark() const { return static_cast<RefMark>(bits_ & kMarkMask); }
  /// Sets the line, at most kWideLine, and the mark.
  void Set(uint32_t line, RefMark mark) { bits_ = line << kMarkBits | static_cast<uint32_t>(mark); }
  void SetMark(RefMark mark) { bits_ = (bits_ & ~kMarkMask) | static_cast<uint32_t>(mark); }

 private:
  static constexpr int kMarkBits = 2;
  static constexpr uint32_t kMarkMask = (uint32_t{1} << kMarkBits) - 1;
  uint32_t bits_;
};

/// The lines of the references of a table that their own field cannot hold, by the
/// reference: few or none in a run, so the reference stays small.
template <class Node>
class WideLines {
 public:
  /// Holds `line` for `node`; false when there is no memory for it.
  bool Hold(const Node* node, int64_t line) {
    try {
      lines_[node] = line;
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  int64_t Of(const Node& node) const { return lines_.at(&node); }
  bool Empty() const { return lines_.empty(); }
  void Clear() { lines_.clear(); }

 private:
  std::unordered_map<const Node*, int64_t> lines_;
};

/// A reference as the SymbolTable tells it: its line and its mark.
struct Ref {
  int64_t line;
  RefMark mark;
};
/// A reference in FPC and DELPHI as the NameTable keeps it: the line in its file (the
/// source is file 1). A line from kWideLine on does not fit: it holds kWideLine, and the
/// table the line, so that a reference stays as small as a run's link. The test is against
/// 2^31 - 1, one instruction less than against 2^32 - 1 (bench case wide-line-test).
struct FileRef {
  static constexpr uint32_t kWideLine = INT32_MAX;
  uint32_t line;
  uint16_t file;
  RefMark mark;
};

/// A reference as the tables tell it: its file (the source is 1), its line and its mark.
struct PlacedRef {
  int64_t line;
  int32_t file;
  RefMark mark;
};

/// What one reference counts against the heap budget: its line, its mark and a link.
inline constexpr int64_t kRefNodeBytes = 16;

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
