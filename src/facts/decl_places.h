#pragma once
// The declarations of one run by their place: in one run no two declarations share one.
// Open addressing in one array: a node apiece would be an allocation for each of the
// millions of declarations a project reads, and a walk of a chain for each lookup.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vinta {

class DeclPlaces {
 public:
  /// Enters the declaration `id` at its place, unless one stands there already.
  void Enter(int32_t file, int64_t line, int32_t column, int32_t id) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    Slot& slot = slots_[Probe(file, line, column)];
    if (slot.id >= 0) return;
    slot = Slot{line, file, column, id};
    ++count_;
  }
  /// The declaration at the place, or -1.
  int32_t Find(int32_t file, int64_t line, int32_t column) const {
    if (slots_.empty()) return -1;
    return slots_[Probe(file, line, column)].id;
  }
  void Clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  struct Slot {
    int64_t line = 0;
    int32_t file = 0;
    int32_t column = 0;
    int32_t id = -1;  // -1: free
  };
  static constexpr size_t kFirstSlots = 64;

  /// The slot holding the place, or the free one where it would go.
  size_t Probe(int32_t file, int64_t line, int32_t column) const {
    uint64_t key = static_cast<uint64_t>(line) * 0x9E3779B97F4A7C15ULL ^
                   (static_cast<uint64_t>(static_cast<uint32_t>(column)) << 20) ^ static_cast<uint32_t>(file);
    // The high bits of a product mix in all of its factors' bits.
    key *= 0xD6E8FEB86659FD93ULL;
    size_t mask = slots_.size() - 1;
    for (size_t at = (key >> 32) & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.id < 0 || (slot.line == line && slot.file == file && slot.column == column)) return at;
    }
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), Slot{});
    for (const Slot& slot : old) {
      if (slot.id >= 0) slots_[Probe(slot.file, slot.line, slot.column)] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace vinta
