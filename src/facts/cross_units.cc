#include "facts/cross_units.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "facts/interface_index.h"
#include "facts/name_key.h"
#include "facts/project_path.h"

namespace vinta {

namespace {

/// The units every source uses without naming them: ObjPas in the modes that bring it in,
/// then System, both after every named unit.
constexpr std::string_view kObjPas = "OBJPAS";
constexpr std::string_view kSystem = "SYSTEM";
constexpr char kUnitNameDot = '.';

/// A declaration in another source; source -1 for none.
struct Target {
  int32_t source = -1;
  int32_t decl = -1;
};

/// A unit that a source uses, as the finder found it.
struct SeenUnit {
  std::string key;  // upper case, a dotted name whole
  FoundUnit found;
  bool implementation = false;  // named by the implementation section's clause
  int32_t use = -1;             // in SourceFacts::uses; -1 for ObjPas and System
};

/// In a lookup order: a unit whose declarations are not known. A name looked for past it
/// might be one of its own, so it stays unresolved rather than land on a later unit's.
constexpr int32_t kUnknownUnit = -1;

/// What one source sees of the other units.
struct SourceUnits {
  std::vector<SeenUnit> used;  // in the order of the text, then ObjPas and System
  /// The sources a plain name is looked up in, in order, for each lookup; kUnknownUnit
  /// where a named unit was not found or found twice.
  std::vector<int32_t> plainOrder;
  std::vector<int32_t> implementationOrder;
};

/// What a thread keeps for the source it resolves, by the source's names.
struct Scratch {
  static constexpr int32_t kNotLookedUp = -2;
  std::vector<Target> plain;
  std::vector<Target> implementation;
  /// 0 not yet known, 1 no, 2 yes: whether the name is the first part of a used unit's.
  std::vector<uint8_t> beginsUnit;
  std::string chain;
};

/// Runs `work(item)` for every item below `count` on up to `jobs` threads, each with its
/// own worker made by `make`. What a worker throws (no memory) is thrown here once all
/// have stopped.
template <class MakeWorker>
void ForEachItem(size_t count, int jobs, MakeWorker make) {
  std::atomic<size_t> next{0};
  std::mutex failing;
  std::exception_ptr failure;
  auto run = [&] {
    try {
      auto work = make();
      for (size_t item = next++; item < count; item = next++) work(item);
    } catch (...) {
      next = count;
      std::lock_guard<std::mutex> lock(failing);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  int extra = std::min<int>(jobs, static_cast<int>(count)) - 1;
  for (int i = 0; i < extra; ++i) {
    try {
      threads.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // the threads there are do the rest
    }
  }
  run();
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

class CrossUnits {
 public:
  CrossUnits(ProjectFacts& project, const UnitFinder& finder) : project_(project), finder_(finder) {}

  void Resolve(int jobs);

 private:
  FoundUnit FindFrom(std::string_view directory, std::string_view key);
  void FindUnits(size_t source);
  void Order(size_t source);
  void ResolveSource(size_t source, Scratch& scratch);
  /// The refs from `at` that name a unit at the place of a uses clause's; 0 when none does.
  size_t ResolveUse(size_t source, size_t at, Scratch& scratch);
  void ResolveMember(size_t source, size_t at, Scratch& scratch);
  Target LookUp(size_t source, int32_t name, bool implementation, Scratch& scratch) const;
  bool BeginsUnit(const SourceFacts& facts, const SourceUnits& units, int32_t name, Scratch& scratch) const;
  Target UnitTarget(const FoundUnit& unit, size_t source) const;
  void Count();

  ProjectFacts& project_;
  const UnitFinder& finder_;
  /// The finder's answers by the using source's directory and the unit's key.
  std::unordered_map<std::string, FoundUnit> found_;
  std::vector<SourceUnits> units_;
  std::vector<InterfaceIndex> interfaces_;
  /// By source, its refs resolved in another source.
  std::vector<int64_t> resolved_;
  std::set<std::string> ambiguous_;
  std::set<std::string> missing_;
};

void CrossUnits::Resolve(int jobs) {
  size_t count = project_.sources.size();
  units_.assign(count, SourceUnits{});
  interfaces_.assign(count, InterfaceIndex{});
  resolved_.assign(count, 0);
  std::vector<uint8_t> used(count, 0);
  for (size_t s = 0; s < count; ++s) {
    FindUnits(s);
    for (const SeenUnit& unit : units_[s].used) {
      if (unit.found.status == UnitStatus::Found) used[static_cast<size_t>(unit.found.source)] = 1;
    }
  }
  std::vector<size_t> units;
  for (size_t s = 0; s < count; ++s) {
    if (used[s] != 0) units.push_back(s);
  }
  ForEachItem(units.size(), jobs, [this, &units] {
    return [this, &units](size_t i) { interfaces_[units[i]] = InterfaceIndex(project_.sources[units[i]]); };
  });
  ForEachItem(count, jobs, [this] {
    return [this, scratch = Scratch{}](size_t s) mutable { ResolveSource(s, scratch); };
  });
  Count();
}

FoundUnit CrossUnits::FindFrom(std::string_view directory, std::string_view key) {
  std::string memo(directory);
  memo += '\n';
  memo += key;
  auto [at, added] = found_.try_emplace(std::move(memo));
  if (added) at->second = finder_.Find(directory, key);
  return at->second;
}

void CrossUnits::FindUnits(size_t source) {
  const SourceFacts& facts = project_.sources[source];
  std::string path = LexicalPath(facts.path);
  std::string directory(DirectoryOf(path));
  SourceUnits& units = units_[source];
  for (size_t i = 0; i < facts.uses.size(); ++i) {
    const SourceUse& use = facts.uses[i];
    SeenUnit unit{KeyOf(use.name), {}, use.implementation, static_cast<int32_t>(i)};
    unit.found = FindFrom(directory, unit.key);
    if (unit.found.status == UnitStatus::Ambiguous) ambiguous_.insert(unit.key);
    if (unit.found.status == UnitStatus::Missing) missing_.insert(unit.key);
    units.used.push_back(std::move(unit));
  }
  if (facts.objPas) units.used.push_back(SeenUnit{std::string(kObjPas), FindFrom(directory, kObjPas)});
  units.used.push_back(SeenUnit{std::string(kSystem), FindFrom(directory, kSystem)});
  Order(source);
}

void CrossUnits::Order(size_t source) {
  SourceUnits& units = units_[source];
  auto add = [source](std::vector<int32_t>& order, const SeenUnit& unit) {
    int32_t found = unit.found.source;
    // ObjPas and System are looked in only where the project holds them.
    if (unit.found.status != UnitStatus::Found && unit.use >= 0) order.push_back(kUnknownUnit);
    if (unit.found.status != UnitStatus::Found || found == static_cast<int32_t>(source)) return;
    if (std::find(order.begin(), order.end(), found) == order.end()) order.push_back(found);
  };
  auto addClause = [&units, &add](std::vector<int32_t>& order, bool implementation) {
    for (auto unit = units.used.rbegin(); unit != units.used.rend(); ++unit) {
      if (unit->use >= 0 && unit->implementation == implementation) add(order, *unit);
    }
  };
  addClause(units.plainOrder, false);
  addClause(units.implementationOrder, true);
  addClause(units.implementationOrder, false);
  for (const SeenUnit& unit : units.used) {
    if (unit.use >= 0) continue;
    add(units.plainOrder, unit);
    add(units.implementationOrder, unit);
  }
}

void CrossUnits::ResolveSource(size_t source, Scratch& scratch) {
  SourceFacts& facts = project_.sources[source];
  scratch.plain.assign(facts.names.size(), Target{Scratch::kNotLookedUp, -1});
  scratch.implementation.assign(facts.names.size(), Target{Scratch::kNotLookedUp, -1});
  scratch.beginsUnit.assign(facts.names.size(), 0);
  for (size_t i = 0; i < facts.refs.size(); ++i) {
    SourceRef& ref = facts.refs[i];
    if (ref.target >= 0) continue;
    if (size_t parts = ResolveUse(source, i, scratch); parts > 0) {
      i += parts - 1;
      continue;
    }
    if (ref.lookup == CrossLookup::None) continue;
    if (ref.lookup == CrossLookup::Member) {
      ResolveMember(source, i, scratch);
      continue;
    }
    Target target = LookUp(source, ref.name, ref.lookup == CrossLookup::Implementation, scratch);
    ref.targetSource = target.source;
    ref.target = target.decl;
  }
  resolved_[source] = std::count_if(facts.refs.begin(), facts.refs.end(),
                                    [](const SourceRef& ref) { return ref.targetSource >= 0; });
}

size_t CrossUnits::ResolveUse(size_t source, size_t at, Scratch& scratch) {
  SourceFacts& facts = project_.sources[source];
  const SourceUnits& units = units_[source];
  SourceRef& ref = facts.refs[at];
  if (!BeginsUnit(facts, units, ref.name, scratch)) return 0;
  for (const SeenUnit& unit : units.used) {
    if (unit.use < 0) continue;
    const SourceUse& use = facts.uses[static_cast<size_t>(unit.use)];
    if (use.file != ref.file || use.line != ref.line || use.column != ref.column) continue;
    // A dotted name's parts stand as one ref each, each behind the last.
    size_t parts = 1;
    std::string_view rest = unit.key;
    for (size_t dot = rest.find(kUnitNameDot); dot != std::string_view::npos; dot = rest.find(kUnitNameDot)) {
      rest.remove_prefix(dot + 1);
      std::string_view part = rest.substr(0, rest.find(kUnitNameDot));
      if (at + parts >= facts.refs.size() || facts.keys[static_cast<size_t>(facts.refs[at + parts].name)] != part) break;
      ++parts;
    }
    Target target = UnitTarget(unit.found, source);
    for (size_t i = at; i < at + parts; ++i) {
      facts.refs[i].targetSource = target.source;
      facts.refs[i].target = target.decl;
    }
    return parts;
  }
  return 0;
}

void CrossUnits::ResolveMember(size_t source, size_t at, Scratch& scratch) {
  SourceFacts& facts = project_.sources[source];
  const SourceUnits& units = units_[source];
  size_t head = at;
  while (head > 0 && facts.refs[head - 1].lookup == CrossLookup::Member) --head;
  if (head == 0) return;
  --head;
  const SourceRef& first = facts.refs[head];
  if (first.lookup == CrossLookup::None) return;
  if (!BeginsUnit(facts, units, first.name, scratch)) return;
  scratch.chain = facts.keys[static_cast<size_t>(first.name)];
  for (size_t i = head + 1; i < at; ++i) {
    scratch.chain += kUnitNameDot;
    scratch.chain += facts.keys[static_cast<size_t>(facts.refs[i].name)];
  }
  // A unit of the implementation section's clause is not seen outside that section.
  bool implementation = first.lookup == CrossLookup::Implementation;
  auto unit = std::find_if(units.used.begin(), units.used.end(), [&](const SeenUnit& u) {
    return u.found.status == UnitStatus::Found && (implementation || !u.implementation) && u.key == scratch.chain;
  });
  if (unit == units.used.end() || unit->found.source == static_cast<int32_t>(source)) return;
  Target named = UnitTarget(unit->found, source);
  for (size_t i = head; i < at; ++i) {
    facts.refs[i].targetSource = named.source;
    facts.refs[i].target = named.decl;
  }
  SourceRef& ref = facts.refs[at];
  const std::string& key = facts.keys[static_cast<size_t>(ref.name)];
  int32_t decl = interfaces_[static_cast<size_t>(unit->found.source)].Find(key, InterfaceIndex::HashOf(key));
  if (decl < 0) return;
  ref.targetSource = unit->found.source;
  ref.target = decl;
}

Target CrossUnits::LookUp(size_t source, int32_t name, bool implementation, Scratch& scratch) const {
  Target& known = (implementation ? scratch.implementation : scratch.plain)[static_cast<size_t>(name)];
  if (known.source != Scratch::kNotLookedUp) return known;
  const std::string& key = project_.sources[source].keys[static_cast<size_t>(name)];
  uint64_t hash = InterfaceIndex::HashOf(key);
  const SourceUnits& units = units_[source];
  known = Target{};
  for (int32_t unit : implementation ? units.implementationOrder : units.plainOrder) {
    if (unit == kUnknownUnit) break;
    int32_t decl = interfaces_[static_cast<size_t>(unit)].Find(key, hash);
    if (decl < 0) continue;
    known = Target{unit, decl};
    break;
  }
  return known;
}

bool CrossUnits::BeginsUnit(const SourceFacts& facts, const SourceUnits& units, int32_t name,
                            Scratch& scratch) const {
  uint8_t& known = scratch.beginsUnit[static_cast<size_t>(name)];
  if (known == 0) {
    const std::string& key = facts.keys[static_cast<size_t>(name)];
    bool begins = std::any_of(units.used.begin(), units.used.end(), [&key](const SeenUnit& unit) {
      return unit.key.starts_with(key) && (unit.key.size() == key.size() || unit.key[key.size()] == kUnitNameDot);
    });
    known = begins ? 2 : 1;
  }
  return known == 2;
}

Target CrossUnits::UnitTarget(const FoundUnit& unit, size_t source) const {
  if (unit.status != UnitStatus::Found || unit.source == static_cast<int32_t>(source)) return Target{};
  int32_t decl = project_.sources[static_cast<size_t>(unit.source)].unitDecl;
  return decl >= 0 ? Target{unit.source, decl} : Target{};
}

void CrossUnits::Count() {
  project_.ambiguousUnits = static_cast<int64_t>(ambiguous_.size());
  project_.missingUnits = static_cast<int64_t>(missing_.size());
  project_.crossResolved = 0;
  for (int64_t resolved : resolved_) project_.crossResolved += resolved;
}

}  // namespace

void ResolveAcrossUnits(ProjectFacts& project, const UnitFinder& finder, int jobs) {
  CrossUnits(project, finder).Resolve(jobs);
}

}  // namespace vinta
