#pragma once
// The NameTable of FPC and DELPHI: every name of any length, found by all its characters,
// each with its references by file and line. It has no fixed capacity; the heap budget
// counts its entries and references.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/heap.h"
#include "symbols/name_role.h"
#include "symbols/symbol_types.h"

namespace vinta {

/// A reference in FPC and DELPHI: the line in its file (the source is file 1).
struct FileRef {
  uint32_t line;
  uint16_t file;
  RefMark mark;
};

struct NameEntry {
  std::string key;  // letters a to z upper-cased, every other byte as written
  SymbolKind kind;
  NameRole role;
  bool forwardable;  // a structured type that ";" makes a forward declaration
  int32_t useCount;  // keywords
  std::vector<FileRef> refs;
};

class NameTable {
 public:
  NameTable(Console& console, HeapBudget& heap) : console_(&console), heap_(&heap) {}

  /// Empties the table.
  void Clear();
  /// Enters the dialect's reserved words, in the order the statistics show them.
  void LoadKeywords(std::span<const std::string_view> words);
  /// The entry of the name `key`, entered as an identifier when it is new.
  int32_t Find(std::string_view key);

  NameEntry& Entry(int32_t index) { return entries_[static_cast<size_t>(index)]; }
  const NameEntry& Entry(int32_t index) const { return entries_[static_cast<size_t>(index)]; }
  /// Appends a reference to the identifier `index`; returns its place among the entry's
  /// references.
  uint32_t AddReference(int32_t index, const FileRef& ref) {
    if (heap_->TotalFree() <= kRefHeapReserve) HeapFailure();
    heap_->Take(kRefNodeBytes);
    std::vector<FileRef>& refs = entries_[static_cast<size_t>(index)].refs;
    refs.push_back(ref);
    return static_cast<uint32_t>(refs.size() - 1);
  }
  /// The reserved words in table order.
  const std::vector<int32_t>& Keywords() const { return keywords_; }
  /// The identifiers in the order of the index: names that begin with a digit first, as
  /// if right-aligned (shorter first, then by bytes), then the others by bytes.
  std::vector<int32_t> SortedIdentifiers() const;

 private:
  static constexpr int64_t kRefHeapReserve = 7;
  static constexpr int64_t kEntryHeapReserve = 57;
  /// What an entry counts against the heap budget besides its characters.
  static constexpr int64_t kEntryBytes = 56;
  static constexpr size_t kFirstSlots = 1 << 12;

  static uint64_t HashOf(std::string_view key);
  int32_t Enter(std::string_view key, uint64_t hash, SymbolKind kind);
  void Grow();
  [[noreturn]] void HeapFailure();

  Console* console_;
  HeapBudget* heap_;
  std::vector<NameEntry> entries_;
  std::vector<int32_t> keywords_;
  // Open addressing, at most half full: each place the entry index (-1 free) and the
  // upper bits of its hash, so that other names are passed over without reading them.
  struct Place {
    int32_t entry;
    uint32_t hashBits;
  };
  std::vector<Place> places_;
};

}  // namespace vinta
