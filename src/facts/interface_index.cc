/*
 * Builds a hash table over the interface declarations of one unit and looks them up by upper-case
 * key. Slots hold a hash and a declaration number, while the names are read from the unit itself,
 * so its declarations must not change or move while the index is in use.
 */
#include "facts/interface_index.h"

#include <bit>
#include <functional>

#include "facts/name_key.h"

namespace vinta {

bool InInterface(const Declaration& declaration) {
  return declaration.owner == OwnerKind::Unit && !declaration.implementation && !IsUnitKind(declaration.kind);
}

InterfaceIndex::InterfaceIndex(const SourceFacts& unit) : unit_(&unit) {
  // With no slots allocated, Find answers -1 at once.
  if (unit.unitDecl < 0 || unit.decls[static_cast<size_t>(unit.unitDecl)].kind != DeclKind::Unit) return;
  size_t count = 0;
  for (const Declaration& d : unit.decls) count += InInterface(d) ? 1 : 0;
  if (count == 0) return;
  // At most half the slots fill, so each probe reaches a free one and ends: 3 declarations give
  // bit_ceil(6) = 8 slots.
  slots_.resize(std::bit_ceil(2 * count));
  for (size_t i = 0; i < unit.decls.size(); ++i) {
    const Declaration& d = unit.decls[i];
    if (!InInterface(d)) continue;
    std::string key = KeyOf(d.name);
    Enter(static_cast<int32_t>(i), key, HashOf(key));
  }
}

uint64_t InterfaceIndex::HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

int32_t InterfaceIndex::Find(std::string_view key, uint64_t hash) const {
  if (slots_.empty()) return -1;
  size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.decl < 0) return -1;
    // Equal hashes do not prove equal names, so the text decides.
    if (slot.hash == hash && Names(slot.decl, key)) return slot.decl;
  }
}

bool InterfaceIndex::Names(int32_t decl, std::string_view key) const {
  return IsKeyOf(key, unit_->decls[static_cast<size_t>(decl)].name);
}

void InterfaceIndex::Enter(int32_t decl, std::string_view key, uint64_t hash) {
  size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.decl < 0) {
      slot = Slot{hash, decl};
      return;
    }
    // The first declaration of a name stays.
    if (slot.hash == hash && Names(slot.decl, key)) return;
  }
}

}  // namespace vinta
