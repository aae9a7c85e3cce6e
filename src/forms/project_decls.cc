#include "forms/project_decls.h"

#include <algorithm>
#include <string>
#include <string_view>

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

std::vector<ProjectDecl> IndexOrder(const ProjectFacts& project) {
  // The keys side by side in one text: a project holds millions of declarations.
  struct Keyed {
    ProjectDecl decl;
    size_t keyAt;
    size_t keySize;
  };
  std::string keys;
  std::vector<Keyed> keyed;
  for (size_t s = 0; s < project.sources.size(); ++s) {
    const std::vector<Declaration>& decls = project.sources[s].decls;
    for (size_t d = 0; d < decls.size(); ++d) {
      keyed.push_back(Keyed{{static_cast<int32_t>(s), static_cast<int32_t>(d)}, keys.size(), decls[d].name.size()});
      for (char c : decls[d].name) keys += static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
    }
  }
  std::string_view text(keys);
  std::stable_sort(keyed.begin(), keyed.end(), [text](const Keyed& a, const Keyed& b) {
    return text.substr(a.keyAt, a.keySize) < text.substr(b.keyAt, b.keySize);
  });
  std::vector<ProjectDecl> order;
  order.reserve(keyed.size());
  for (const Keyed& k : keyed) order.push_back(k.decl);
  return order;
}

}  // namespace vinta
