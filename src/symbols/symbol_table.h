#pragma once
// The SymbolTable: 2040 slots with open addressing. The home slot of a name depends on its
// first character alone and the probe sequence is home + k*k (mod 2039), so every name of
// one first character shares one sequence; a sequence whose 1019 slots are all taken drops
// further new names. Which slot a name gets is exactly what that probing gives; finding it
// again goes through an index of the names held, and each home slot remembers how far its
// sequence is known to be full, since sequences only ever fill.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/large_block.h"
#include "symbols/block_word.h"
#include "symbols/index_source.h"
#include "symbols/symbol_types.h"

namespace vinta {

inline constexpr int kTableSlots = 2040;
/// Index of the table slot that hashing never reaches; it ends every list of entries.
inline constexpr int32_t kListEnd = 2039;
inline constexpr int kTableModulus = 2039;
/// Slots of one probe sequence: home + k*k for k = 0 to 1018.
inline constexpr int kProbeLength = 1019;
/// The heap must hold more than these many bytes before each kind of allocation.
inline constexpr int64_t kTableHeapReserve = 57120;
inline constexpr int64_t kChunkHeapReserve = 17;
inline constexpr int64_t kRefHeapReserve = 7;

inline constexpr char kHeapMessage[] = " Not sufficient Heap storage. VINTA aborted. ";
/// The report at the end of a run in which names were dropped from the full table.
inline constexpr char kOverflowWarning[] = "***** warning: hash table overflow at line: ";

/// What the table counts against the heap budget for each of its slots: an entry with the
/// links to its first and last reference.
inline constexpr int64_t kSymbolEntryBytes = 56;

/// What the table is told of a reference: its line, its mark, and whether a colon behind
/// it may still change the mark, so that its node is handed back to be held.
struct Reference {
  int64_t line;
  RefMark mark;
  bool holdable;
};

/// What a lookup found: the node of the reference when it may be held, the entry's slot
/// (-1 for a name dropped from a full table), for a reserved word the part it plays in the
/// block structure, and whether a reference was recorded, held or not (none is for a
/// reserved word or a name dropped).
struct Found {
  RefNode* held = nullptr;
  int32_t slot = -1;
  BlockWord word = BlockWord::None;
  bool recorded = false;
};

struct SymbolEntry {
  NameKey key;
  NameChunk* chunks;
  int32_t link;
  SymbolKind kind;
  BlockWord blockWord;  // keywords
  int64_t useCount;     // keywords
};

class SymbolTable final : public IndexSource {
 public:
  /// `traceCollisions` tells, whenever a name is entered, whether its collisions are shown.
  SymbolTable(const bool& traceCollisions, Console& console, HeapBudget& heap);
  ~SymbolTable();

  /// Tests the heap and makes all 2040 slots free, with both lists empty.
  void CreateSymbolTable();

  /// Appends `ch` to the name being assembled; its first 12 characters go into `key`.
  void AppendNameChar(NameKey& key, char ch) {
    NameBuilder& builder = builder_;
    if (builder.length < kNameKeyLength) {
      key[static_cast<size_t>(builder.length++)] = ch;
      return;
    }
    AppendChunkChar(ch);
  }

  /// Appends `count` characters of a name in a source line as AppendNameChar does one by
  /// one, with the letters a to z taken as A to Z, as the reader delivers them. Twelve
  /// bytes at `text` must be readable.
  void AppendSourceChars(NameKey& key, const unsigned char* text, int32_t count) {
    NameBuilder& builder = builder_;
    if (builder.length == 0 && count <= kNameKeyLength) {
      key = KeyOfText(text, count);
      builder.length = count;
    } else {
      AppendLongSourceChars(key, text, count);
    }
  }

  /// Finds the name or enters it, records the reference `ref` to an identifier or the use
  /// of a reserved word, and empties the NameBuilder.
  Found LookupName(const NameKey& key, SymbolKind kind, const Reference& ref);

  /// LookupName for an Identifier of `length` characters, 1 to 12, at `text` in a source
  /// line, the NameBuilder being empty; twelve bytes at `text` are read.
  Found LookupShortName(const unsigned char* text, int32_t length, const Reference& ref) {
    // Most names were met before, spelled as now, and are found by their spelling; the
    // others by the full lookup.
    NameKey spelled = SpelledKey(text, length);
    SpelledName& known = spelledNames_[IndexHash(spelled, nullptr) >> (32 - kSpelledNameBits)];
    if (!KeysEqual(known.key, spelled)) return FindSpelledName(known, spelled, text, length, ref);
    // An identifier's reference is recorded without reading its entry.
    if (known.kind == SymbolKind::Identifier) return IdentifierFound(known.slot, ref);
    return NameFound(known.slot, ref);
  }

  /// LookupShortName for a number, a name that begins with a digit or "$": one of up to
  /// four characters is found by its spelling in one word, without the key's masks.
  Found LookupNumber(const unsigned char* text, int32_t length, const Reference& ref) {
    if (length > kShortNumberLength) return FindNumber(nullptr, 0, text, length, ref);
    uint32_t spelling;
    std::memcpy(&spelling, text, sizeof spelling);
    spelling &= kShortNumberMasks[static_cast<size_t>(length)];
    ShortNumber& known = shortNumbers_[spelling * kShortNumberHash >> (32 - kShortNumberBits)];
    if (known.spelling == spelling) return IdentifierFound(known.slot, ref);
    return FindNumber(&known, spelling, text, length, ref);
  }

  /// LookupName for an Identifier of `length` characters, more than 12, at `text` in a
  /// source line, the NameBuilder being empty; up to twelve bytes behind the name are read.
  Found LookupLongName(const unsigned char* text, int32_t length, const Reference& ref);

  /// Records a reference on `line` with `mark` to the identifier in `slot`, as a lookup of
  /// its name would.
  void RecordReference(int32_t slot, int64_t line, RefMark mark) { SetRef(NewRefNode(slot), line, mark); }

  /// Enters `word` up to its first blank as a Keyword.
  void InsertKeyword(std::string_view word);

  /// Calls `visit` with each run of references of the entry in `slot`, as its first
  /// reference and how many stand there, first to last. A node tells its own line only
  /// below RefNode::kWideLine.
  template <class Visit>
  void ForEachReferenceRun(int32_t slot, Visit&& visit) const {
    const RefRun& run = refRuns_[static_cast<size_t>(slot)];
    size_t size = 0;
    for (const RefNode* start : run.starts) {
      size = NextRunSize(size);
      visit(start, start == run.starts.back() ? static_cast<size_t>(run.next - start) : size);
    }
  }
  /// Calls `visit` with each reference of the entry in `slot`, first to last.
  template <class Visit>
  void ForEachReference(int32_t slot, Visit&& visit) const {
    ForEachReferenceRun(slot, [this, &visit](const RefNode* first, size_t count) {
      for (size_t i = 0; i < count; ++i) visit(RefOf(first[i]));
    });
  }
  /// The reference that `node`, one of this table's, stands for.
  Ref RefOf(const RefNode& node) const {
    int64_t line = node.Line();
    if (line == RefNode::kWideLine) [[unlikely]] line = WideLine(node);
    return Ref{line, node.Mark()};
  }

  /// The first entries of the identifier list and of the keyword list, linked by `link`.
  int32_t identifierHead = kListEnd;
  int32_t keywordHead = kListEnd;

  /// How many references the entry in `slot` holds.
  int64_t ReferenceCount(int32_t slot) const;

  /// The first and the last reference to the identifier in `slot`, and the node of the last.
  Ref FirstRef(int32_t slot) const { return RefOf(*refRuns_[static_cast<size_t>(slot)].starts.front()); }
  Ref LastRef(int32_t slot) const { return RefOf(LastNode(slot)); }
  const RefNode& LastNode(int32_t slot) const { return refRuns_[static_cast<size_t>(slot)].next[-1]; }

  /// The name being assembled.
  const NameBuilder& Builder() const { return builder_; }
  /// The line of the first name dropped from a full table, -1 while none was.
  int64_t FirstOverflowLine() const override { return firstOverflowLine_; }

  // What the index and the forms read, once the identifiers are sorted.
  std::vector<int32_t> IndexOrder() const override;
  std::string_view Name(int32_t entry, std::string& room) const override;
  bool IsIdentifier(int32_t entry) const override { return Entry(entry).kind == SymbolKind::Identifier; }
  int64_t RefCount(int32_t entry) const override { return ReferenceCount(entry); }
  void VisitRefRuns(int32_t entry, RefRunVisitor& visitor) const override {
    ForEachReferenceRun(entry, [&visitor](const RefNode* refs, size_t count) { visitor.OnRun({refs, count}); });
  }
  using IndexSource::WideRef;
  PlacedRef WideRef(const RefNode& node) const override { return PlacedRef{WideLine(node), 1, node.Mark()}; }
  std::vector<KeywordCount> UsedKeywords() const override;

  SymbolEntry& Entry(int32_t index) { return entries_[static_cast<size_t>(index)]; }
  const SymbolEntry& Entry(int32_t index) const { return entries_[static_cast<size_t>(index)]; }

 private:
  static constexpr int kNameIndexBits = 12;
  static constexpr size_t kNameIndexSize = size_t{1} << kNameIndexBits;  // above twice the slots

  // Names by their spelling, small letters as they stand and numbers before they are
  // right-aligned: 2^12 places, above twice the slots. A name is found there with one hash
  // and one comparison of keys. A place takes 16 bytes, so that it is found by a shift. It
  // holds the entry's kind as well, which spares the reading of the entry for a reference
  // (bench case spelled-lookup).
  static constexpr int kSpelledNameBits = 12;
  struct alignas(16) SpelledName {
    NameKey key;  // no name's key holds a NUL
    int16_t slot;
    SymbolKind kind;
  };

  // Numbers of up to four characters by their spelling, 2^11 places: the numbers of a
  // table are a few hundred. No name holds a NUL, so an empty place holds 0; a place holds
  // an identifier's entry, for good. It spares the lookup by the key and its hash (bench
  // case short-number-lookup).
  static constexpr int32_t kShortNumberLength = 4;
  static constexpr int kShortNumberBits = 11;
  static constexpr uint32_t kShortNumberHash = 0x9E3779B1U;
  static constexpr std::array<uint32_t, kShortNumberLength + 1> kShortNumberMasks = {0, 0xFF, 0xFFFF, 0xFFFFFF,
                                                                                     0xFFFFFFFF};
  struct ShortNumber {
    uint32_t spelling = 0;
    int32_t slot = -1;
  };

  /// LookupNumber for a number not found by its spelling, which `place` (when there is
  /// one) is to remember.
  Found FindNumber(ShortNumber* place, uint32_t spelling, const unsigned char* text, int32_t length,
                   const Reference& ref);

  /// Places for names recently dropped.
  static constexpr size_t kDroppedNames = 1024;

  /// LookupShortName for a name not found by its spelling: through the index, for the
  /// key as the table keeps it; a name held is remembered by its spelling at `place`.
  Found FindSpelledName(SpelledName& place, const NameKey& spelled, const unsigned char* text, int32_t length,
                        const Reference& ref);
  /// LookupShortName through the whole index, for the key of the name as the table keeps
  /// it and its IndexHash.
  Found FindShortName(const NameKey& name, uint32_t hash, const Reference& ref);
  /// AppendSourceChars for a name that goes beyond its key.
  void AppendLongSourceChars(NameKey& key, const unsigned char* text, int32_t count);

  // Each entry takes its RefNodes from runs of its own, each twice the last up to
  // kLongestRefRun, so that the index reads an entry's references from a few places in
  // memory, not from all over; the runs are known by where they start.
  static constexpr size_t kFirstRefRun = 4;
  static constexpr size_t kLongestRefRun = 1024;
  static constexpr size_t NextRunSize(size_t size) {
    return size == 0 ? kFirstRefRun : std::min(2 * size, kLongestRefRun);
  }
  static constexpr size_t kRefPrefetch = 64 / sizeof(RefNode);
  struct RefRun {
    RefNode* next = nullptr;
    RefNode* end = nullptr;
    size_t size = 0;
    // How many references the runs hold is not counted as they are made, but told by where
    // the last run has come to.
    std::vector<RefNode*> starts;
  };

  void AppendChunkChar(char ch);
  void ReleaseBuilderChunks();
  void EmptyBuilder();
  /// A RefNode for the entry in `slot`.
  RefNode* NewRefNode(int32_t slot) {
    if (heap_->TotalFree() <= kRefHeapReserve) HeapFailure();
    RefRun& run = refRuns_[static_cast<size_t>(slot)];
    if (run.next == run.end) NewRefRun(run);
    heap_->Take(kRefNodeBytes);
    // The node a run's next cache line begins with is asked for ahead: most references
    // are the first store into their line, which would otherwise wait for it (bench cases
    // ref-prefetch, ref-prefetch-compiler).
    __builtin_prefetch(run.next + kRefPrefetch, 1);
    return run.next++;
  }
  void NewRefRun(RefRun& run);
  NameChunk* NewChunk();
  [[noreturn]] void HeapFailure();
  /// Index of the entry with this name (key and first chunk), or -1.
  int32_t FindEntry(const NameKey& key, const NameKey* firstChunk) const;
  void IndexEntry(int32_t slot);
  static uint32_t IndexHash(const NameKey& key, const NameKey* firstChunk) {
    uint64_t a, b;
    uint32_t c;
    std::memcpy(&a, key.data(), 8);
    std::memcpy(&c, key.data() + 8, 4);
    b = c;
    if (firstChunk != nullptr) {
      uint64_t d, e;
      std::memcpy(&d, firstChunk->data(), 8);
      std::memcpy(&e, firstChunk->data() + 4, 8);
      a ^= d * 0x9E3779B97F4A7C15ULL;
      b ^= e + 1;
    }
    // The high half of a product depends on every bit of its factors; one multiplication
    // each keeps the lookup's chain of dependent steps short.
    return static_cast<uint32_t>(((a * 0xC2B2AE3D27D4EB4FULL) ^ (b * 0x165667B19E3779F9ULL)) >> 32);
  }
  /// The first k from which home + k*k is a free slot, kProbeLength when there is none;
  /// remembered for the home slot.
  int32_t FreeProbe(int32_t home);
  static int32_t HomeSlot(const NameKey& key);
  static int32_t ProbeSlot(int32_t home, int32_t k);
  /// Gives `node` its line and mark; a line that the node cannot hold is held apart.
  void SetRef(RefNode* node, int64_t line, RefMark mark) {
    if (line >= RefNode::kWideLine) [[unlikely]] {
      node->Set(RefNode::kWideLine, mark);
      return HoldWideLine(node, line);
    }
    node->Set(static_cast<uint32_t>(line), mark);
  }
  void HoldWideLine(const RefNode* node, int64_t line);
  int64_t WideLine(const RefNode& node) const;
  /// Records `ref` to the identifier in `slot`.
  Found IdentifierFound(int32_t slot, const Reference& ref) {
    RefNode* node = NewRefNode(slot);
    SetRef(node, ref.line, ref.mark);
    return Found{ref.holdable ? node : nullptr, slot, BlockWord::None, true};
  }
  /// LookupName for a name that the table holds in `slot`.
  Found HeldName(int32_t slot, const Reference& ref);
  /// HeldName with the NameBuilder empty: a reference to an identifier, or a use of a
  /// reserved word.
  Found NameFound(int32_t slot, const Reference& ref) {
    SymbolEntry& entry = entries_[static_cast<size_t>(slot)];
    if (entry.kind == SymbolKind::Identifier) return IdentifierFound(slot, ref);
    ++entry.useCount;
    return Found{nullptr, slot, entry.blockWord};
  }
  /// LookupName for a name that the table does not hold: it is entered, or dropped when
  /// its probe sequence is full.
  Found NewName(const NameKey& key, SymbolKind kind, const Reference& ref);
  /// Notes the line of a name dropped from the full table.
  void NoteOverflow(int64_t line) {
    if (firstOverflowLine_ == -1) firstOverflowLine_ = line;
  }

  const bool* traceCollisions_;
  Console* console_;
  HeapBudget* heap_;
  std::unique_ptr<SymbolEntry[]> entries_;
  // How many slots of each home slot's probe sequence are known to be taken.
  std::vector<int16_t> filledProbes_;
  // Entry index by name; twice the slots, so it never fills. Each place holds some bits of
  // its name's hash as well, so that most places of other names are passed over without
  // reading their entry.
  struct IndexPlace {
    int16_t entry;
    uint16_t hashBits;
  };
  std::vector<IndexPlace> nameIndex_;
  std::vector<SpelledName> spelledNames_;
  std::vector<ShortNumber> shortNumbers_;
  // Keys of names whose probe sequence was full, by their hash.
  std::vector<NameKey> droppedNames_;
  // The lines of the nodes that hold RefNode::kWideLine.
  WideLines<RefNode> wideLines_;
  // RefNodes and chunks come from blocks; released chunks wait on a free list.
  std::vector<RefRun> refRuns_;
  // The first blocks are small, for the many small sources; then huge pages.
  std::vector<std::unique_ptr<RefNode[]>> refBlocks_;
  std::vector<LargeBlock> largeRefBlocks_;
  NameBuilder builder_;
  int64_t firstOverflowLine_ = -1;
  RefNode* nextRef_ = nullptr;
  RefNode* refBlockEnd_ = nullptr;
  std::vector<std::unique_ptr<NameChunk[]>> chunkBlocks_;
  size_t chunksLeftInBlock_ = 0;
  NameChunk* freeChunks_ = nullptr;
};

}  // namespace vinta
