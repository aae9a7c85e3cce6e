#pragma once
// The NameTable of FPC and DELPHI: every name of any length, found by all its characters,
// each with its references by file and line. It has no fixed capacity; the heap budget
// counts its entries and references.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/large_block.h"
#include "symbols/index_source.h"
#include "symbols/name_role.h"
#include "symbols/symbol_types.h"

namespace vinta {

/// What the scanner reads of a name; its key stands apart (NameTable::Key). The references
/// stand in runs, each twice the last up to kLongestRefRun, the first slot of each run
/// holding the link to the next.
struct NameEntry {
  FileRef* firstRun = nullptr;
  FileRef* next = nullptr;  // the free slot of the last run
  FileRef* end = nullptr;   // one past the last run
  uint64_t refCount = 0;
  uint32_t runSize = 0;  // of the last run, its link not counted
  int64_t useCount = 0;  // keywords
  SymbolKind kind;
  NameRole role;
  bool forwardable;  // a structured type that ";" makes a forward declaration
  /// An identifier without a role: the scanner's short way.
  bool Plain() const { return kind == SymbolKind::Identifier && role == NameRole::None; }
};

class NameTable final : public IndexSource {
 public:
  NameTable(Console& console, HeapBudget& heap) : console_(&console), heap_(&heap) {}

  /// Empties the table.
  void Clear();
  /// Empties the table and enters the dialect's reserved words, in the order the
  /// statistics show them.
  void LoadKeywords(std::span<const std::string_view> words);
  /// The entry of the name of `length` bytes at `text`, its letters a to z taken as A to Z,
  /// entered as an identifier when it is new. Eight bytes behind the name must be readable.
  [[gnu::always_inline]] int32_t Find(const char* text, size_t length) {
    if (length > kSpelledLength) return FindUpperCased(text, length);
    uint64_t first = LeadingWord(text, length);
    uint64_t second = length > 8 ? LeadingWord(text + 8, length - 8) : 0;
    size_t h = ((first * 0x9E3779B97F4A7C15ULL) ^ (second * 0xC2B2AE3D27D4EB4FULL) ^ length) >> (64 - kSpelledBits);
    SpelledName& known = spelled_[h];
    if (known.first == first && known.second == second && known.length == length) return known.entry;
    int32_t entry = FindUpperCased(text, length);
    known = SpelledName{first, second, length, entry};
    return entry;
  }

  NameEntry& Entry(int32_t index) { return entries_[static_cast<size_t>(index)]; }
  /// The name's key: letters a to z upper-cased, every other byte as written.
  const std::string& Key(int32_t index) const { return keys_[static_cast<size_t>(index)]; }
  const NameEntry& Entry(int32_t index) const { return entries_[static_cast<size_t>(index)]; }
  /// Appends a reference on `line` of `file` with `mark` to the identifier `index`; returns
  /// where it stands, which stays.
  [[gnu::always_inline]] FileRef* AddReference(int32_t index, int64_t line, uint16_t file, RefMark mark) {
    if (heap_->TotalFree() <= kRefHeapReserve) HeapFailure();
    heap_->Take(kRefNodeBytes);
    NameEntry& entry = entries_[static_cast<size_t>(index)];
    if (entry.next == entry.end) NewRun(entry);
    ++entry.refCount;
    FileRef* ref = entry.next++;
    if (line >= FileRef::kWideLine) [[unlikely]] {
      *ref = FileRef{FileRef::kWideLine, file, mark};
      HoldWideLine(ref, line);
    } else {
      *ref = FileRef{static_cast<uint32_t>(line), file, mark};
    }
    return ref;
  }
  /// The reference that `ref`, one of this table's, stands for.
  PlacedRef RefOf(const FileRef& ref) const {
    int64_t line = ref.line;
    if (ref.line == FileRef::kWideLine) [[unlikely]] line = WideLine(ref);
    return PlacedRef{line, ref.file, ref.mark};
  }
  /// Calls `visit` with each reference of the entry `index` as a PlacedRef, first to last.
  template <class Visit>
  void ForEachReference(int32_t index, Visit&& visit) const {
    // Without a wide line no reference is looked up (bench case kept-refs).
    if (wideLines_.Empty()) {
      return ForEachKept(index, [&visit](const FileRef& ref) { visit(PlacedRef{ref.line, ref.file, ref.mark}); });
    }
    ForEachKept(index, [this, &visit](const FileRef& ref) { visit(RefOf(ref)); });
  }
  /// Calls `visit(refs, count)` with each run of the references of the entry `index` as
  /// they are kept, first to last; RefOf tells what each stands for.
  template <class Visit>
  void ForEachReferenceRun(int32_t index, Visit&& visit) const {
    const NameEntry& entry = entries_[static_cast<size_t>(index)];
    uint64_t left = entry.refCount;
    size_t size = 0;
    for (const FileRef* run = entry.firstRun; left > 0; run = LinkOf(run)) {
      size = NextRunSize(size);
      size_t count = static_cast<size_t>(std::min<uint64_t>(size, left));
      visit(run + 1, count);
      left -= count;
    }
  }
  /// The reserved words in table order.
  const std::vector<int32_t>& Keywords() const { return keywords_; }
  /// The identifiers in the order of the index: names that begin with a digit first, as
  /// if right-aligned (shorter first, then by bytes), then the others by bytes.
  std::vector<int32_t> SortedIdentifiers() const;
  /// The order of two keys in the index, as SortedIdentifiers puts them.
  static bool IndexLess(std::string_view first, std::string_view second) {
    bool firstNumber = StartsWithDigit(first);
    if (firstNumber != StartsWithDigit(second)) return firstNumber;
    if (firstNumber && first.size() != second.size()) return first.size() < second.size();
    return first < second;
  }

  // What the index and the forms read.
  std::vector<int32_t> IndexOrder() const override { return SortedIdentifiers(); }
  std::string_view Name(int32_t entry, std::string&) const override { return Key(entry); }
  bool IsIdentifier(int32_t entry) const override { return Entry(entry).kind == SymbolKind::Identifier; }
  int64_t RefCount(int32_t entry) const override { return static_cast<int64_t>(Entry(entry).refCount); }
  void VisitRefRuns(int32_t entry, RefRunVisitor& visitor) const override {
    ForEachReferenceRun(entry, [&visitor](const FileRef* refs, size_t count) { visitor.OnRun({refs, count}); });
  }
  using IndexSource::WideRef;
  PlacedRef WideRef(const FileRef& ref) const override { return PlacedRef{WideLine(ref), ref.file, ref.mark}; }
  std::vector<KeywordCount> UsedKeywords() const override;
  /// No name is ever dropped.
  int64_t FirstOverflowLine() const override { return -1; }

 private:
  static constexpr int64_t kRefHeapReserve = 7;
  static constexpr int64_t kEntryHeapReserve = 57;
  /// What an entry counts against the heap budget besides its characters.
  static constexpr int64_t kEntryBytes = 56;
  static constexpr size_t kFirstSlots = 1 << 12;
  static constexpr size_t kReservedEntries = size_t{1} << 16;
  // Runs of references: an entry's references are read from a few places, and a run is
  // taken from a block at once, not from the allocator.
  static constexpr size_t kFirstRun = 4;
  static constexpr size_t kLongestRefRun = 1024;
  static constexpr size_t NextRunSize(size_t size) { return size == 0 ? kFirstRun : std::min(2 * size, kLongestRefRun); }
  /// The first block is small, for the many small sources; then huge pages (bench cases
  /// ref-blocks-huge, ref-blocks-huge-faults).
  static constexpr size_t kSmallBlockRefs = 8192;
  /// A run's link to the next run fills its first slot.
  static constexpr size_t kLinkBytes = sizeof(FileRef*);
  static_assert(sizeof(FileRef) >= kLinkBytes);
  static const FileRef* LinkOf(const FileRef* run) {
    const FileRef* next;
    std::memcpy(&next, run, kLinkBytes);
    return next;
  }
  void NewRun(NameEntry& entry);
  /// Calls `visit` with each FileRef of the entry `index` as it is kept, first to last.
  template <class Visit>
  void ForEachKept(int32_t index, Visit&& visit) const {
    ForEachReferenceRun(index, [&visit](const FileRef* refs, size_t count) {
      for (size_t i = 0; i < count; ++i) visit(refs[i]);
    });
  }
  static bool StartsWithDigit(std::string_view key) { return !key.empty() && key[0] >= '0' && key[0] <= '9'; }
  /// Names up to this long are upper-cased on the stack.
  static constexpr size_t kShortName = 64;

  /// A key's hash, eight bytes a step, the last step's word filled with zeros.
  static uint64_t HashOf(std::string_view key);
  /// The first `count` bytes at `text`, 1 to 8, read as one word; the others zero. Eight
  /// bytes are read.
  static uint64_t LeadingWord(const char* text, size_t count) {
    uint64_t word;
    std::memcpy(&word, text, 8);
    if (count >= 8) return word;
    if constexpr (std::endian::native == std::endian::little) return word & ((uint64_t{1} << (8 * count)) - 1);
    return word & ~(~uint64_t{0} >> (8 * count));
  }
  /// Find through the names' upper-cased keys.
  int32_t FindUpperCased(const char* text, size_t length);
  static uint64_t HashStep(uint64_t hash, uint64_t word) {
    hash = (hash ^ word) * 0xC2B2AE3D27D4EB4FULL;
    return hash ^ (hash >> 29);
  }
  static uint64_t HashStart(size_t length) { return length * 0x9E3779B97F4A7C15ULL; }
  static uint64_t HashEnd(uint64_t hash) {
    hash *= 0x165667B19E3779F9ULL;
    return hash ^ (hash >> 32);
  }
  int32_t Enter(std::string_view key, uint64_t hash, uint64_t head, SymbolKind kind);
  void Grow();
  [[noreturn]] void HeapFailure();
  void HoldWideLine(const FileRef* ref, int64_t line);
  int64_t WideLine(const FileRef& ref) const;

  Console* console_;
  HeapBudget* heap_;
  std::vector<NameEntry> entries_;
  std::unique_ptr<FileRef[]> smallBlock_;
  std::vector<LargeBlock> largeBlocks_;
  FileRef* freeRef_ = nullptr;
  FileRef* blockEnd_ = nullptr;
  // The lines of the references that hold FileRef::kWideLine.
  WideLines<FileRef> wideLines_;
  std::vector<std::string> keys_;
  std::vector<int32_t> keywords_;
  // Open addressing, at most half full: each place the entry index (-1 free), the upper
  // bits of its hash, its length and its first eight bytes, so that other names are passed
  // over, and a name of up to eight bytes is found, without reading its entry.
  struct Place {
    int32_t entry;
    uint32_t hashBits;
    uint64_t head;
    size_t length;
  };
  static uint64_t HeadOf(std::string_view key);
  std::vector<Place> places_;
  // Names up to 16 bytes by their spelling, small letters as they stand: most names are
  // met again spelled as before, and are found with one hash and one comparison (bench
  // case spelled-names).
  static constexpr size_t kSpelledLength = 16;
  static constexpr int kSpelledBits = 14;
  struct SpelledName {
    uint64_t first;
    uint64_t second;
    size_t length;  // 0 for a free place
    int32_t entry;
  };
  std::vector<SpelledName> spelled_;
};

}  // namespace vinta
