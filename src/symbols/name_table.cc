#include "symbols/name_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "platform/byte_words.h"
#include "platform/exit.h"
#include "symbols/symbol_table.h"

namespace vinta {

void NameTable::HeapFailure() {
  console_->WriteLine(kHeapMessage);
  throw ProgramExit{kFatalExitCode};
}

void NameTable::HoldWideLine(const FileRef* ref, int64_t line) {
  if (!wideLines_.Hold(ref, line)) HeapFailure();
}

int64_t NameTable::WideLine(const FileRef& ref) const { return wideLines_.Of(ref); }

void NameTable::Clear() {
  entries_.clear();
  smallBlock_.reset();
  largeBlocks_.clear();
  freeRef_ = blockEnd_ = nullptr;
  wideLines_.Clear();
  keys_.clear();
  keywords_.clear();
  // Room reserved, not touched: the pages are taken as the entries come, and the vectors
  // are not copied as they grow (bench cases name-table-reserve, name-table-reserve-faults).
  entries_.reserve(kReservedEntries);
  keys_.reserve(kReservedEntries);
  places_.assign(kFirstSlots, Place{-1, 0, 0, 0});
  spelled_.assign(size_t{1} << kSpelledBits, SpelledName{0, 0, 0, -1});
}

void NameTable::LoadKeywords(std::span<const std::string_view> words) {
  Clear();
  for (std::string_view word : words) keywords_.push_back(Enter(word, HashOf(word), HeadOf(word), SymbolKind::Keyword));
}

namespace {

/// The eight bytes of `word` with the letters a to z as A to Z.
uint64_t UpperWord(uint64_t word) {
  uint64_t low7 = word & ~kHighBits;
  uint64_t lower = BytesAtLeast(low7, 'a') & ~BytesAtLeast(low7, 'z' + 1) & ~word & kHighBits;
  return word ^ (lower >> 2);
}

}  // namespace

uint64_t NameTable::HashOf(std::string_view key) {
  uint64_t hash = HashStart(key.size());
  for (size_t i = 0; i < key.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, key.data() + i, std::min<size_t>(8, key.size() - i));
    hash = HashStep(hash, word);
  }
  return HashEnd(hash);
}

int32_t NameTable::FindUpperCased(const char* text, size_t length) {
  // Upper-cased and hashed eight bytes at a time: the name's key is made only when it is
  // new (bench case word-keys).
  char shortKey[kShortName + 8];
  std::string longKey;
  char* upper = shortKey;
  if (length > kShortName) {
    longKey.resize(length + 8);
    upper = longKey.data();
  }
  uint64_t hash = HashStart(length);
  for (size_t i = 0; i < length; i += 8) {
    uint64_t word = UpperWord(LeadingWord(text + i, length - i));
    std::memcpy(upper + i, &word, 8);
    hash = HashStep(hash, word);
  }
  hash = HashEnd(hash);
  std::string_view key(upper, length);
  auto bits = static_cast<uint32_t>(hash >> 32);
  size_t mask = places_.size() - 1;
  uint64_t head;
  std::memcpy(&head, upper, 8);
  for (size_t h = hash & mask; places_[h].entry >= 0; h = (h + 1) & mask) {
    const Place& place = places_[h];
    if (place.hashBits != bits || place.head != head || place.length != length) continue;
    // The key's first eight bytes stand in the place (bench case key-first-word).
    if (length <= 8 || std::memcmp(keys_[static_cast<size_t>(place.entry)].data() + 8, upper + 8, length - 8) == 0) {
      return place.entry;
    }
  }
  return Enter(key, hash, head, SymbolKind::Identifier);
}

uint64_t NameTable::HeadOf(std::string_view key) {
  uint64_t head = 0;
  std::memcpy(&head, key.data(), std::min<size_t>(8, key.size()));
  return head;
}

int32_t NameTable::Enter(std::string_view key, uint64_t hash, uint64_t head, SymbolKind kind) {
  if (heap_->TotalFree() <= kEntryHeapReserve) HeapFailure();
  heap_->Take(kEntryBytes + static_cast<int64_t>(key.size()));
  auto index = static_cast<int32_t>(entries_.size());
  NameEntry entry;
  entry.kind = kind;
  entry.role = NameRoleOf(key);
  entry.forwardable = IsForwardable(key);
  entries_.push_back(entry);
  keys_.emplace_back(key);
  if (2 * entries_.size() > places_.size()) Grow();
  size_t mask = places_.size() - 1;
  size_t h = hash & mask;
  while (places_[h].entry >= 0) h = (h + 1) & mask;
  places_[h] = Place{index, static_cast<uint32_t>(hash >> 32), head, key.size()};
  return index;
}

void NameTable::NewRun(NameEntry& entry) {
  size_t size = NextRunSize(entry.runSize);
  // One slot more for the link to the next run.
  if (static_cast<size_t>(blockEnd_ - freeRef_) < size + 1) {
    try {
      if (smallBlock_ == nullptr) {
        smallBlock_.reset(new FileRef[kSmallBlockRefs]);
        freeRef_ = smallBlock_.get();
        blockEnd_ = freeRef_ + kSmallBlockRefs;
      } else {
        largeBlocks_.emplace_back();
        freeRef_ = static_cast<FileRef*>(largeBlocks_.back().data());
        blockEnd_ = freeRef_ + LargeBlock::kBytes / sizeof(FileRef);
      }
    } catch (const std::bad_alloc&) {
      HeapFailure();
    }
  }
  FileRef* run = freeRef_;
  freeRef_ += size + 1;
  if (entry.firstRun == nullptr) {
    entry.firstRun = run;
  } else {
    // The last run is full: its link slot stands before its first reference.
    FileRef* last = entry.end - entry.runSize - 1;
    std::memcpy(last, &run, kLinkBytes);
  }
  entry.next = run + 1;
  entry.end = run + 1 + size;
  entry.runSize = static_cast<uint32_t>(size);
}

void NameTable::Grow() {
  std::vector<Place> old = std::move(places_);
  // Four times the places at each step: fewer tables are made and given up on the way
  // (bench cases index-growth, index-growth-faults).
  places_.assign(4 * old.size(), Place{-1, 0, 0, 0});
  size_t mask = places_.size() - 1;
  for (const Place& place : old) {
    if (place.entry < 0) continue;
    size_t h = HashOf(keys_[static_cast<size_t>(place.entry)]) & mask;
    while (places_[h].entry >= 0) h = (h + 1) & mask;
    places_[h] = place;
  }
}

std::vector<int32_t> NameTable::SortedIdentifiers() const {
  // Sorted with their keys at hand; no two entries have one key.
  struct Sorted {
    std::string_view key;
    int32_t index;
  };
  std::vector<Sorted> sorted;
  sorted.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].kind != SymbolKind::Identifier) continue;
    sorted.push_back(Sorted{keys_[i], static_cast<int32_t>(i)});
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const Sorted& first, const Sorted& second) { return IndexLess(first.key, second.key); });
  std::vector<int32_t> order;
  order.reserve(sorted.size());
  for (const Sorted& entry : sorted) order.push_back(entry.index);
  return order;
}

std::vector<KeywordCount> NameTable::UsedKeywords() const {
  std::vector<KeywordCount> used;
  for (int32_t k : keywords_) {
    const NameEntry& entry = Entry(k);
    if (entry.useCount > 0) used.push_back(KeywordCount{Key(k), entry.useCount});
  }
  return used;
}

}  // namespace vinta
