/*
 * Holds names with their references in a table of fixed size, which drops a new name once its
 * probe sequence is full. CreateSymbolTable must run before the first lookup. A lookup forms the
 * key, asks FindEntry, and goes on to HeldName or NewName; the paths for short and long source
 * text bypass the NameBuilder where they can and must agree with LookupName. Storage is tested
 * against the heap budget as well as allocated, and a shortage of either ends in HeapFailure.
 * IndexOrder, Name and UsedKeywords then read the entries back through their links.
 */
#include "symbols/symbol_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/exit.h"

namespace vinta {

namespace {
// Must not be less than kLongestRefRun (1024), since NewRefRun cuts a whole run from a fresh block
// without testing again that it fits.
constexpr size_t kRefBlockSize = 4096;
constexpr size_t kSmallRefBlocks = 1;
constexpr size_t kChunkBlockSize = 256;
}  // namespace

// Only the addresses are kept, so the flag, console and budget must outlive the table; a change of
// the flag takes effect with the next name entered.
SymbolTable::SymbolTable(const bool& traceCollisions, Console& console, HeapBudget& heap)
    : traceCollisions_(&traceCollisions), console_(&console), heap_(&heap) {}

SymbolTable::~SymbolTable() = default;

// Leaves by an exception, so callers are unwound and a step under way stays half done; the table
// is not meant to be used afterwards.
void SymbolTable::HeapFailure() {
  console_->WriteLine(kHeapMessage);
  throw ProgramExit{kFatalExitCode};
}

void SymbolTable::CreateSymbolTable() {
  if (heap_->TotalFree() <= kTableHeapReserve) HeapFailure();
  try {
    entries_.reset(new SymbolEntry[kTableSlots]);
    filledProbes_.assign(kTableModulus, 0);
    nameIndex_.assign(kNameIndexSize, IndexPlace{-1, 0});
    spelledNames_.assign(size_t{1} << kSpelledNameBits, SpelledName{NameKey{}, -1, SymbolKind::Identifier});
    shortNumbers_.assign(size_t{1} << kShortNumberBits, ShortNumber{});
    // No name's key holds a NUL.
    droppedNames_.assign(kDroppedNames, NameKey{});
    refRuns_.assign(kTableSlots, RefRun{});
    wideLines_.Clear();
  } catch (const std::bad_alloc&) {
    HeapFailure();
  }
  heap_->Take(kSymbolEntryBytes * kTableSlots);
  identifierHead = kListEnd;
  keywordHead = kListEnd;
  builder_ = NameBuilder{};
  firstOverflowLine_ = -1;
  for (int slot = 0; slot < kTableSlots; ++slot) {
    entries_[static_cast<size_t>(slot)] = SymbolEntry{kBlankKey, nullptr, kListEnd, SymbolKind::Identifier,
                                                      BlockWord::None, 0};
  }
}

// Prefers a released chunk to a new one. The text is blanked because a reused chunk still holds
// its old name, and FindEntry compares all 12 characters, padding included.
NameChunk* SymbolTable::NewChunk() {
  if (heap_->TotalFree() <= kChunkHeapReserve) HeapFailure();
  NameChunk* chunk = freeChunks_;
  if (chunk != nullptr) {
    freeChunks_ = chunk->next;
  } else {
    if (chunksLeftInBlock_ == 0) {
      try {
        chunkBlocks_.emplace_back(new NameChunk[kChunkBlockSize]);
      } catch (const std::bad_alloc&) {
        HeapFailure();
      }
      chunksLeftInBlock_ = kChunkBlockSize;
    }
    // Counts up through the block as the rest counts down: with 256 left it gives index 0, with
    // 255 left index 1.
    chunk = &chunkBlocks_.back()[kChunkBlockSize - chunksLeftInBlock_--];
  }
  heap_->Take(sizeof(NameChunk));
  chunk->next = nullptr;
  chunk->text = BlankKey();
  return chunk;
}

// Called only when the entry's current run is full, a rule on which ReferenceCount relies. Sizes
// go 4, 8, 16 and so on up to 1024. If the current block has too little left, its rest stays
// unused, because a run must be contiguous.
void SymbolTable::NewRefRun(RefRun& run) {
  run.size = NextRunSize(run.size);
  if (static_cast<size_t>(refBlockEnd_ - nextRef_) < run.size) {
    try {
      if (refBlocks_.size() < kSmallRefBlocks) {
        refBlocks_.emplace_back(new RefNode[kRefBlockSize]);
        nextRef_ = refBlocks_.back().get();
        refBlockEnd_ = nextRef_ + kRefBlockSize;
      } else {
        largeRefBlocks_.emplace_back();
        constexpr size_t kNodes = LargeBlock::kBytes / sizeof(RefNode);
        nextRef_ = static_cast<RefNode*>(largeRefBlocks_.back().data());
        std::uninitialized_default_construct_n(nextRef_, kNodes);
        refBlockEnd_ = nextRef_ + kNodes;
      }
    } catch (const std::bad_alloc&) {
      HeapFailure();
    }
  }
  run.next = nextRef_;
  run.end = nextRef_ + run.size;
  nextRef_ = run.end;
  try {
    run.starts.push_back(run.next);
  } catch (const std::bad_alloc&) {
    HeapFailure();
  }
}

// Reached only from the 13th character on. A chunk is added whenever the length is a multiple of
// 12, so at lengths 12, 24 and 36.
void SymbolTable::AppendChunkChar(char ch) {
  NameBuilder& builder = builder_;
  int32_t place = builder.length % kNameKeyLength;
  if (place == 0) {
    NameChunk* chunk = NewChunk();
    if (builder.lastChunk == nullptr) {
      builder.firstChunk = chunk;
    } else {
      builder.lastChunk->next = chunk;
    }
    builder.lastChunk = chunk;
  }
  builder.lastChunk->text[static_cast<size_t>(place)] = ch;
  ++builder.length;
}

void SymbolTable::AppendLongSourceChars(NameKey& key, const unsigned char* text, int32_t count) {
  NameBuilder& builder = builder_;
  int32_t length = builder.length;
  // How many characters still fit the key: for an empty builder and a name of 31 characters, 12 go
  // into the key and 19 into two chunks.
  int32_t direct = length < kNameKeyLength ? std::min(count, kNameKeyLength - length) : 0;
  for (int32_t i = 0; i < direct; ++i) key[static_cast<size_t>(length + i)] = static_cast<char>(AsciiUpper(text[i]));
  builder.length = length + direct;
  for (int32_t i = direct; i < count; ++i) AppendChunkChar(static_cast<char>(AsciiUpper(text[i])));
}

// Leaves the builder pointing at chunks that are now on the free list, so it must be emptied
// before another name is assembled.
void SymbolTable::ReleaseBuilderChunks() {
  NameChunk* chunk = builder_.firstChunk;
  while (chunk != nullptr) {
    NameChunk* next = chunk->next;
    chunk->next = freeChunks_;
    freeChunks_ = chunk;
    heap_->Give(sizeof(NameChunk));
    chunk = next;
  }
}

void SymbolTable::EmptyBuilder() { builder_ = NameBuilder{}; }

namespace {

/// The home slot of every first character: the key's length byte (12) and the character,
/// read as a signed 16-bit word.
const std::array<int16_t, 256> kHomeSlots = [] {
  std::array<int16_t, 256> slots{};
  for (int c = 0; c < 256; ++c) {
    // For "A" (65) the word is 16652, which gives slot 340. From 128 on the word is negative,
    // hence the absolute value: 255 gives -244 and slot 244.
    auto word = static_cast<int16_t>(static_cast<uint16_t>(256 * c + 12));
    slots[static_cast<size_t>(c)] = static_cast<int16_t>(std::abs(static_cast<int32_t>(word)) % kTableModulus);
  }
  return slots;
}();

}  // namespace

int32_t SymbolTable::HomeSlot(const NameKey& key) { return kHomeSlots[static_cast<uint8_t>(key[0])]; }

// As 2039 is prime, the squares of 0 to 1018 all differ modulo it, so a sequence meets no slot
// twice. The largest, 1036324, fits easily in 32 bits.
int32_t SymbolTable::ProbeSlot(int32_t home, int32_t k) { return (home + k * k) % kTableModulus; }

int32_t SymbolTable::FindEntry(const NameKey& key, const NameKey* firstChunk) const {
  uint32_t hash = IndexHash(key, firstChunk);
  auto bits = static_cast<uint16_t>(hash);
  // The top 12 bits of the hash choose the place and the low 16 are compared before the entry is
  // read. Names are not removed from the index, so the first empty place ends the search.
  for (size_t h = hash >> (32 - kNameIndexBits); nameIndex_[h].entry >= 0; h = (h + 1) & (kNameIndexSize - 1)) {
    if (nameIndex_[h].hashBits != bits) continue;
    const SymbolEntry& entry = entries_[static_cast<size_t>(nameIndex_[h].entry)];
    if (!KeysEqual(entry.key, key)) continue;
    // Names agree when their keys and first chunks do; a name with chunks never equals one
    // without, and what follows the 24th character is not compared.
    if (entry.chunks == nullptr && firstChunk == nullptr) return nameIndex_[h].entry;
    if (entry.chunks != nullptr && firstChunk != nullptr && KeysEqual(entry.chunks->text, *firstChunk)) {
      return nameIndex_[h].entry;
    }
  }
  return -1;
}

// The entry's key and chunks must be set before this, as the hash is taken from them. It does not
// look for duplicates; callers enter a name only after FindEntry has missed it.
void SymbolTable::IndexEntry(int32_t slot) {
  const SymbolEntry& entry = entries_[static_cast<size_t>(slot)];
  uint32_t hash = IndexHash(entry.key, entry.chunks != nullptr ? &entry.chunks->text : nullptr);
  size_t h = hash >> (32 - kNameIndexBits);
  while (nameIndex_[h].entry >= 0) h = (h + 1) & (kNameIndexSize - 1);
  nameIndex_[h] = IndexPlace{static_cast<int16_t>(slot), static_cast<uint16_t>(hash)};
}

Found SymbolTable::LookupName(const NameKey& key, SymbolKind kind, const Reference& ref) {
  NameBuilder& builder = builder_;
  // A blank key marks a free slot, so a blank name cannot be entered: FreeProbe would hand its
  // slot out again.
  if (IsBlankKey(key)) {
    EmptyBuilder();
    return {};
  }
  NameKey name = key;
  if (key[0] >= '0' && key[0] <= '9' && builder.length < kNameKeyLength) name = RightAligned(key, builder.length);
  int32_t found = FindEntry(name, builder.firstChunk != nullptr ? &builder.firstChunk->text : nullptr);
  Found result = found >= 0 ? HeldName(found, ref) : NewName(name, kind, ref);
  EmptyBuilder();
  return result;
}

Found SymbolTable::FindSpelledName(SpelledName& place, const NameKey& spelled, const unsigned char* text,
                                   int32_t length, const Reference& ref) {
  NameKey key = KeyOfText(text, length);
  NameKey name = key[0] >= '0' && key[0] <= '9' && length < kNameKeyLength ? RightAligned(key, length) : key;
  uint32_t hash = IndexHash(name, nullptr);
  IndexPlace first = nameIndex_[hash >> (32 - kNameIndexBits)];
  Found found;
  // Tries only the first place of the index, without the loop of FindEntry. A miss here proves
  // nothing, so FindShortName searches in full.
  if (first.hashBits == static_cast<uint16_t>(hash) && first.entry >= 0 &&
      KeysEqual(entries_[static_cast<size_t>(first.entry)].key, name) &&
      entries_[static_cast<size_t>(first.entry)].chunks == nullptr) {
    found = NameFound(first.entry, ref);
  } else {
    found = FindShortName(name, hash, ref);
  }
  // Only a name without chunks is found by its spelling: a longer one shares its key.
  if (found.slot >= 0 && entries_[static_cast<size_t>(found.slot)].chunks == nullptr) {
    place = SpelledName{spelled, static_cast<int16_t>(found.slot), entries_[static_cast<size_t>(found.slot)].kind};
  }
  return found;
}

Found SymbolTable::FindNumber(ShortNumber* place, uint32_t spelling, const unsigned char* text, int32_t length,
                              const Reference& ref) {
  Found found = LookupShortName(text, length, ref);
  // A number entered or found is an identifier's entry for good; one dropped is not kept.
  if (place != nullptr && found.recorded) *place = ShortNumber{spelling, found.slot};
  return found;
}

Found SymbolTable::FindShortName(const NameKey& name, uint32_t hash, const Reference& ref) {
  // A name dropped once is dropped for good: its probe sequence only ever fills. On a
  // source that fills the table most lookups are of such names.
  NameKey& dropped = droppedNames_[hash % kDroppedNames];
  // No overflow needs noting here: the drop that filled this place went through NewName, which
  // noted it, and only the first line is kept. Another dropped name may overwrite the place, which
  // costs just a repeated search.
  if (KeysEqual(dropped, name)) return {};
  int32_t found = FindEntry(name, nullptr);
  if (found >= 0) return HeldName(found, ref);
  if (FreeProbe(HomeSlot(name)) == kProbeLength) dropped = name;
  return NewName(name, SymbolKind::Identifier, ref);
}

Found SymbolTable::HeldName(int32_t slot, const Reference& ref) {
  // The entry already has chunks of its own, so those assembled for this lookup go back.
  if (builder_.firstChunk != nullptr) ReleaseBuilderChunks();
  return NameFound(slot, ref);
}

Found SymbolTable::LookupLongName(const unsigned char* text, int32_t length, const Reference& ref) {
  NameKey key = KeyOfText(text, kNameKeyLength);
  NameKey firstChunk = KeyOfText(text + kNameKeyLength, std::min(length - kNameKeyLength, kNameKeyLength));
  int32_t found = FindEntry(key, &firstChunk);
  if (found < 0 && FreeProbe(HomeSlot(key)) < kProbeLength) {
    // A new entry keeps its chunks, made as AppendNameChar makes them.
    NameKey name = kBlankKey;
    AppendSourceChars(name, text, length);
    return LookupName(name, SymbolKind::Identifier, ref);
  }
  // A name found or dropped would give its chunks back at once; of taking them only the
  // heap test of the last one can tell.
  int64_t chunks = (length - 1) / kNameKeyLength;
  if (heap_->TotalFree() - (chunks - 1) * static_cast<int64_t>(sizeof(NameChunk)) <= kChunkHeapReserve) HeapFailure();
  if (found >= 0) return HeldName(found, ref);
  NoteOverflow(ref.line);
  return {};
}

void SymbolTable::HoldWideLine(const RefNode* node, int64_t line) {
  if (!wideLines_.Hold(node, line)) HeapFailure();
}

int64_t SymbolTable::WideLine(const RefNode& node) const { return wideLines_.Of(node); }

int64_t SymbolTable::ReferenceCount(int32_t slot) const {
  const RefRun& run = refRuns_[static_cast<size_t>(slot)];
  if (run.starts.empty()) return 0;
  size_t count = 0;
  size_t size = 0;
  // Every run but the last is full, so replaying the sizes counts them: with runs of 4, 8 and 16
  // and three nodes used in the last, the result is 15.
  for (size_t i = 0; i + 1 < run.starts.size(); ++i) count += size = NextRunSize(size);
  return static_cast<int64_t>(count + static_cast<size_t>(run.next - run.starts.back()));
}

int32_t SymbolTable::FreeProbe(int32_t home) {
  // Starts where the last search for this home slot ended, which holds because slots are not freed
  // until the table is made anew. Sequences of other home slots may have taken slots since, so the
  // walk still tests each one.
  int32_t k = filledProbes_[static_cast<size_t>(home)];
  while (k < kProbeLength && !IsBlankKey(entries_[static_cast<size_t>(ProbeSlot(home, k))].key)) ++k;
  filledProbes_[static_cast<size_t>(home)] = static_cast<int16_t>(k);
  return k;
}

Found SymbolTable::NewName(const NameKey& key, SymbolKind kind, const Reference& ref) {
  NameBuilder& builder = builder_;
  int32_t home = HomeSlot(key);
  int32_t k = FreeProbe(home);
  if (k == kProbeLength) {
    NoteOverflow(ref.line);
    ReleaseBuilderChunks();
    return {};
  }

  int32_t slot = ProbeSlot(home, k);
  // The distance from this probe to the next, (k+1)*(k+1) - k*k: 1 for a name in its home slot, 3
  // after one collision.
  int32_t step = 2 * k + 1;
  if (*traceCollisions_ && step > 1) {
    console_->Write(std::string_view(key.data(), kNameKeyLength));
    console_->WriteNumber(step);
    console_->WriteLine(" collision");
  }
  SymbolEntry& entry = entries_[static_cast<size_t>(slot)];
  entry.key = key;
  entry.chunks = builder.firstChunk;
  entry.kind = kind;
  Found result{nullptr, slot, BlockWord::None};
  if (kind == SymbolKind::Identifier) {
    result = IdentifierFound(slot, ref);
  } else {
    entry.useCount = 0;
    entry.blockWord = BlockWordOf(key);
  }
  // Keywords are linked into this list as well; keywordHead is not touched here.
  entry.link = identifierHead;
  identifierHead = slot;
  IndexEntry(slot);
  return result;
}

// Letters are taken as they stand, while lookups from source text upper-case theirs, so `word`
// must come in capitals to be found. Entering a keyword leaves its count at 0, but inserting the
// same word again counts as a use.
void SymbolTable::InsertKeyword(std::string_view word) {
  NameKey key = BlankKey();
  for (char ch : word) {
    if (ch == ' ') break;
    AppendNameChar(key, ch);
  }
  LookupName(key, SymbolKind::Keyword, Reference{0, RefMark::Declared, false});
}

std::vector<int32_t> SymbolTable::IndexOrder() const {
  std::vector<int32_t> order;
  for (int32_t e = identifierHead; e < kListEnd; e = Entry(e).link) order.push_back(e);
  return order;
}

// The view points into the entry for a name without chunks and into `room` otherwise, so `room`
// must live as long as the view and not be reused meanwhile. Padding is kept: 31 characters come
// back as 36.
std::string_view SymbolTable::Name(int32_t entry, std::string& room) const {
  const SymbolEntry& name = Entry(entry);
  if (name.chunks == nullptr) return {name.key.data(), kNameKeyLength};
  room.assign(name.key.data(), kNameKeyLength);
  for (const NameChunk* chunk = name.chunks; chunk != nullptr; chunk = chunk->next) {
    room.append(chunk->text.data(), kNameKeyLength);
  }
  return room;
}

std::vector<KeywordCount> SymbolTable::UsedKeywords() const {
  std::vector<KeywordCount> used;
  for (int32_t k = keywordHead; k < kListEnd; k = Entry(k).link) {
    const SymbolEntry& entry = Entry(k);
    // The view covers the key alone, so a longer keyword appears by its first 12 characters; it is
    // valid only while the table's entries are.
    if (entry.useCount > 0) used.push_back(KeywordCount{std::string_view(entry.key.data(), kNameKeyLength), entry.useCount});
  }
  return used;
}

}  // namespace vinta
