/*
 * Turns what a source's run tells into tables that refer to each other by position: a reference
 * holds the numbers of its name, its scope and its declaration. A declaration has to be told
 * before the name facts that point to it, because DeclAt matches by file, line and column among
 * those already entered. marks_ grows in step with facts_.refs, and Finish pairs the two by index
 * to fetch the final marks. Finish then empties the state, so one collector can serve source after
 * source.
 */
#include "facts/facts_collector.h"

#include <utility>

#include "facts/name_key.h"
#include "facts/project_path.h"

namespace vinta {

namespace {

/// True for the key of a number: digits, "$" hex, "%" binary, "&" octal ("&begin" is a name).
bool IsNumberKey(std::string_view key) {
  // Guards the read of key[0] below.
  if (key.empty()) return false;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  switch (key[0]) {
    case '$':
    case '%': return true;
    case '&': return key.size() > 1 && digit(key[1]);
    default: return digit(key[0]);
  }
}

}  // namespace

void FactsCollector::OnNameFacts(const NameFacts& facts) {
  // NameOf turns the index into a size_t, so a negative one has to stop here.
  if (facts.index < 0) return;
  int32_t name = NameOf(facts.index);
  // A number leaves before anything is pushed, which keeps refs and marks_ equally long.
  if (name < 0) return;
  SourceRef ref;
  ref.line = facts.line;
  ref.file = facts.file;
  ref.column = facts.column;
  ref.name = name;
  ref.scope = ScopeOf(facts.scope);
  ref.declares = DeclAt(facts.declares);
  ref.target = DeclAt(facts.target);
  if (ref.declares >= 0) Spell(ref.name, facts_.decls[static_cast<size_t>(ref.declares)].name);
  // Provisional: Finish overwrites it from the FileRef, and only a name told without one keeps
  // Used.
  ref.mark = facts.ref != nullptr ? facts.ref->mark : RefMark::Used;
  ref.lookup = facts.lookup;
  facts_.refs.push_back(ref);
  marks_.push_back(facts.ref);
}

void FactsCollector::OnDeclaration(const Declaration& declaration) {
  auto id = static_cast<int32_t>(facts_.decls.size());
  facts_.decls.push_back(declaration);
  declAt_.Enter(declaration.file, declaration.line, declaration.column, id);
  // The first unit-kind declaration wins; later ones leave unitDecl alone.
  if (facts_.unitDecl < 0 && IsUnitKind(declaration.kind)) facts_.unitDecl = id;
}

void FactsCollector::OnUsedUnit(const UsedUnit& unit) {
  facts_.uses.push_back(SourceUse{std::string(unit.name), unit.implementation, unit.file, unit.line, unit.column});
}

void FactsCollector::OnObjPasMode() { facts_.objPas = true; }

void FactsCollector::OnFault(const FaultPlace& place, std::string_view text) {
  SourceFault fault;
  fault.path.assign(place.path);
  fault.line = place.line;
  fault.column = place.column;
  fault.text.assign(text);
  facts_.faults.push_back(std::move(fault));
}

SourceFacts FactsCollector::Finish(const std::vector<std::string>& filePaths, int64_t sourceLines,
                                   std::string_view projectRoot) {
  // The marks are read through the run's own FileRefs, so these must still be alive when Finish is
  // called.
  SourceFacts done = std::move(facts_);
  for (size_t i = 0; i < marks_.size(); ++i) {
    if (marks_[i] != nullptr) done.refs[i].mark = marks_[i]->mark;
  }
  marks_.clear();
  for (const std::string& path : filePaths) done.files.push_back(PathBelow(path, projectRoot));
  if (!done.files.empty()) done.path = done.files.front();
  for (SourceFault& fault : done.faults) fault.path = PathBelow(fault.path, projectRoot);
  done.lines = sourceLines;
  // A project holds the facts of all its sources at once: none keeps room it will not fill.
  done.refs.shrink_to_fit();
  done.decls.shrink_to_fit();
  // A moved-from object has no promised content; a fresh one brings back the defaults, such as a
  // negative unitDecl.
  facts_ = SourceFacts{};
  // These numbers index the names just handed over; if kept, an entry met again would point into a
  // list that is now empty.
  nameOfEntry_.clear();
  spelled_.clear();
  scopeIds_.Clear();
  lastScope_ = -1;
  declAt_.Clear();
  return done;
}

int32_t FactsCollector::NameOf(int32_t index) {
  auto entry = static_cast<size_t>(index);
  // Index 5 on an empty vector makes six entries, 0 to 4 staying kNotMet until they are told.
  if (entry >= nameOfEntry_.size()) nameOfEntry_.resize(entry + 1, kNotMet);
  int32_t& name = nameOfEntry_[entry];
  if (name != kNotMet) return name;
  const std::string& key = table_->Key(index);
  if (IsNumberKey(key)) return name = kNumber;
  name = static_cast<int32_t>(facts_.names.size());
  // The key stands in as the spelling until Spell finds a declaration.
  facts_.names.push_back(key);
  facts_.keys.push_back(key);
  spelled_.push_back(false);
  return name;
}

void FactsCollector::Spell(int32_t name, const std::string& spelling) {
  auto at = static_cast<size_t>(name);
  if (spelled_[at]) return;
  // A dotted unit name is declared whole on its first part's name.
  if (!IsKeyOf(facts_.keys[at], spelling)) return;
  facts_.names[at] = spelling;
  spelled_[at] = true;
}

int32_t FactsCollector::ScopeOf(std::string_view scope) {
  // Names come in runs of one scope: most are found without a lookup.
  return scopeIds_.NumberOf(facts_.scopes, scope, lastScope_);
}

int32_t FactsCollector::DeclAt(const Declaration* declaration) const {
  if (declaration == nullptr) return -1;
  // A declaration is told just before the facts of the name that declares it.
  const Declaration& d = *declaration;
  // The newest declaration is compared first, which spares the hash lookup for the name that
  // declares it.
  if (!facts_.decls.empty()) {
    const SourceDecl& last = facts_.decls.back();
    if (last.file == d.file && last.line == d.line && last.column == d.column) {
      return static_cast<int32_t>(facts_.decls.size()) - 1;
    }
  }
  return declAt_.Find(d.file, d.line, d.column);
}

}  // namespace vinta
