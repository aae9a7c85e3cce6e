#pragma once
// A unit's interface by name: the declarations that other units see, the first of each
// name kept (an overloaded routine resolves to its first declaration).

#include <cstdint>
#include <string_view>
#include <vector>

#include "facts/source_facts.h"

namespace vinta {

class InterfaceIndex {
 public:
  InterfaceIndex() = default;
  /// The interface of `unit`, which must outlive the index: its declarations at unit level
  /// outside the implementation section (enum members among them), its own excluded.
  /// Empty when `unit` declares no unit (a program's declarations are nobody's to use).
  explicit InterfaceIndex(const SourceFacts& unit);

  /// What the index looks `key` up by.
  static uint64_t HashOf(std::string_view key);
  /// The first interface declaration named `key` (upper case), whose HashOf is `hash`; -1.
  int32_t Find(std::string_view key, uint64_t hash) const;

 private:
  struct Slot {
    uint64_t hash = 0;
    int32_t decl = -1;  // -1: free
  };
  bool Names(int32_t decl, std::string_view key) const;
  void Enter(int32_t decl, std::string_view key, uint64_t hash);

  const SourceFacts* unit_ = nullptr;
  /// Open addressing, at most half full; a size that is a power of two.
  std::vector<Slot> slots_;
};

/// True when `declaration` is seen by the units that use its unit.
bool InInterface(const Declaration& declaration);

}  // namespace vinta
