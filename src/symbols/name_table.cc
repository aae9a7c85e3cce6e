#include "symbols/name_table.h"

#include <algorithm>
#include <cstring>

#include "platform/exit.h"
#include "symbols/symbol_table.h"

namespace vinta {

void NameTable::HeapFailure() {
  console_->WriteLine(kHeapMessage);
  throw ProgramExit{kFatalExitCode};
}

void NameTable::Clear() {
  entries_.clear();
  keywords_.clear();
  places_.assign(kFirstSlots, Place{-1, 0});
}

void NameTable::LoadKeywords(std::span<const std::string_view> words) {
  for (std::string_view word : words) keywords_.push_back(Enter(word, HashOf(word), SymbolKind::Keyword));
}

uint64_t NameTable::HashOf(std::string_view key) {
  // Eight bytes a step, each step one multiplication: names are short.
  uint64_t hash = key.size() * 0x9E3779B97F4A7C15ULL;
  size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, key.data() + i, 8);
    hash = (hash ^ word) * 0xC2B2AE3D27D4EB4FULL;
    hash ^= hash >> 29;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, key.data() + i, key.size() - i);
  hash = (hash ^ tail) * 0x165667B19E3779F9ULL;
  return hash ^ (hash >> 32);
}

int32_t NameTable::Find(std::string_view key) {
  uint64_t hash = HashOf(key);
  auto bits = static_cast<uint32_t>(hash >> 32);
  size_t mask = places_.size() - 1;
  for (size_t h = hash & mask; places_[h].entry >= 0; h = (h + 1) & mask) {
    if (places_[h].hashBits == bits && entries_[static_cast<size_t>(places_[h].entry)].key == key) {
      return places_[h].entry;
    }
  }
  return Enter(key, hash, SymbolKind::Identifier);
}

int32_t NameTable::Enter(std::string_view key, uint64_t hash, SymbolKind kind) {
  if (heap_->TotalFree() <= kEntryHeapReserve) HeapFailure();
  heap_->Take(kEntryBytes + static_cast<int64_t>(key.size()));
  auto index = static_cast<int32_t>(entries_.size());
  entries_.push_back(NameEntry{std::string(key), kind, NameRoleOf(key), IsForwardable(key), 0, {}});
  if (2 * entries_.size() > places_.size()) Grow();
  size_t mask = places_.size() - 1;
  size_t h = hash & mask;
  while (places_[h].entry >= 0) h = (h + 1) & mask;
  places_[h] = Place{index, static_cast<uint32_t>(hash >> 32)};
  return index;
}

void NameTable::Grow() {
  std::vector<Place> old = std::move(places_);
  places_.assign(2 * old.size(), Place{-1, 0});
  size_t mask = places_.size() - 1;
  for (const Place& place : old) {
    if (place.entry < 0) continue;
    size_t h = HashOf(entries_[static_cast<size_t>(place.entry)].key) & mask;
    while (places_[h].entry >= 0) h = (h + 1) & mask;
    places_[h] = place;
  }
}

std::vector<int32_t> NameTable::SortedIdentifiers() const {
  std::vector<int32_t> order;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].kind == SymbolKind::Identifier) order.push_back(static_cast<int32_t>(i));
  }
  auto isNumber = [](const std::string& key) { return key[0] >= '0' && key[0] <= '9'; };
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const std::string& first = entries_[static_cast<size_t>(a)].key;
    const std::string& second = entries_[static_cast<size_t>(b)].key;
    bool firstNumber = isNumber(first), secondNumber = isNumber(second);
    if (firstNumber != secondNumber) return firstNumber;
    if (firstNumber && first.size() != second.size()) return first.size() < second.size();
    return first < second;
  });
  return order;
}

}  // namespace vinta
