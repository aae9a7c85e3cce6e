#include "forms/project_decls.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "symbols/name_table.h"
#include "symbols/symbol_types.h"

namespace vinta {

std::vector<std::vector<int64_t>> CountUses(const ProjectFacts& project) {
  std::vector<std::vector<int64_t>> uses(project.sources.size());
  for (size_t s = 0; s < project.sources.size(); ++s) uses[s].assign(project.sources[s].decls.size(), 0);
  for (size_t s = 0; s < project.sources.size(); ++s) {
    for (const SourceRef& ref : project.sources[s].refs) {
      if (ref.target < 0 || ref.declares >= 0) continue;
      size_t holder = ref.targetSource < 0 ? s : static_cast<size_t>(ref.targetSource);
      if (holder >= uses.size() || static_cast<size_t>(ref.target) >= uses[holder].size()) continue;
      ++uses[holder][static_cast<size_t>(ref.target)];
    }
  }
  return uses;
}

int64_t CrossUses(const SourceFacts& source, int32_t number) {
  return std::count_if(source.refs.begin(), source.refs.end(), [number](const SourceRef& ref) {
    return ref.target >= 0 && ref.targetSource >= 0 && ref.targetSource != number;
  });
}

namespace {

/// The first eight bytes of `key`, the first the highest, zeros behind: most pairs of keys
/// differ in them.
uint64_t KeyHead(std::string_view key) {
  uint64_t head = 0;
  for (size_t i = 0; i < sizeof head; ++i) head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0);
  return head;
}

}  // namespace

ProjectIndex::ProjectIndex(const ProjectFacts& project) {
  std::vector<std::vector<int64_t>> uses = CountUses(project);
  struct Keyed {
    uint64_t head;
    Entry entry;
    int32_t decl;
  };
  std::vector<Keyed> keyed;
  for (size_t s = 0; s < project.sources.size(); ++s) {
    const SourceDecls& decls = project.sources[s].decls;
    for (size_t d = 0; d < decls.size(); ++d) {
      const SourceDecl& decl = decls[d];
      Entry entry{static_cast<int32_t>(s), decl.file, decl.line, uses[s][d], static_cast<uint32_t>(keys_.size()),
                  static_cast<uint32_t>(decl.name.size()), decl.kind, false};
      for (char c : decl.name) keys_ += static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
      keyed.push_back(Keyed{KeyHead(Key(entry)), entry, static_cast<int32_t>(d)});
    }
  }
  // In the order of the listing's index; equal names keep the order of their sources and
  // places. A declared name never begins with a digit, so the index orders it by its bytes,
  // as its head does.
  std::sort(keyed.begin(), keyed.end(), [this](const Keyed& a, const Keyed& b) {
    if (a.head != b.head) return a.head < b.head;
    std::string_view first = Key(a.entry);
    std::string_view second = Key(b.entry);
    if (first != second) return NameTable::IndexLess(first, second);
    return a.entry.source != b.entry.source ? a.entry.source < b.entry.source : a.decl < b.decl;
  });
  entries_.reserve(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) {
    entries_.push_back(keyed[i].entry);
    entries_.back().firstOfName = i == 0 || Key(keyed[i].entry) != Key(keyed[i - 1].entry);
  }
}

}  // namespace vinta
