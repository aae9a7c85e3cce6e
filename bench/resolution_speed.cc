// Times the resolution across units on a made project of the Free Pascal sources' size:
// 4,894 units of about 3,600 refs each (17.5 M), each using a dozen others and System
// (3,000 interface declarations), half of each unit's names declared by the units it uses.
// It prints the time of each thread count; it asserts nothing.
//
//   g++ -std=c++20 -O2 -Isrc bench/resolution_speed.cc build/libvinta_core.a -o /tmp/resolution_speed
//   /tmp/resolution_speed [SOURCES]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "facts/cross_units.h"

namespace {

// These counts are for each made source except the last, System, which gets kSystemDecls more
// declarations. A run without an argument makes 4,894 * 3,576 = 17,500,944 refs, not counting
// System's own.
constexpr int kSources = 4894;
constexpr int kRefsPerSource = 3576;
constexpr int kNamesPerSource = 1000;
constexpr int kInterfaceDecls = 300;
constexpr int kUsesPerSource = 12;
// 4,894 units with 300 declarations each draw about 1.47 M times from these 200,000 names, so a
// name is declared by about seven units on the average.
constexpr int kGlobalNames = 200000;
constexpr int kSystemDecls = 3000;

std::string Key(int n) { return "NAME" + std::to_string(n); }

// The unit itself must be declaration 0, since unitDecl points there and AddRefs skips that entry.
// The name "U" plus the number is also the unit's index in the project, which AddRefs reads back.
// The units used are drawn at random, so one may be drawn twice or be the source itself.
vinta::SourceFacts MakeSource(int number, int sources, std::mt19937& random) {
  vinta::SourceFacts facts;
  facts.path = "rtl/u" + std::to_string(number) + ".pp";
  facts.objPas = number % 2 == 0;
  std::uniform_int_distribution<int> global(0, kGlobalNames - 1);
  std::uniform_int_distribution<int> unit(0, sources - 1);
  vinta::Declaration own;
  own.name = "U" + std::to_string(number);
  own.kind = vinta::DeclKind::Unit;
  facts.decls.push_back(own);
  facts.unitDecl = 0;
  for (int i = 0; i < kInterfaceDecls; ++i) {
    vinta::Declaration d;
    d.name = Key(global(random));
    d.kind = vinta::DeclKind::Function;
    d.line = i + 2;
    facts.decls.push_back(d);
  }
  for (int i = 0; i < kUsesPerSource; ++i) {
    facts.uses.push_back(vinta::SourceUse{"U" + std::to_string(unit(random)), i >= kUsesPerSource / 2, 1, i + 1, 1});
  }
  facts.uses.push_back(vinta::SourceUse{"System", false, 1, 1, 40});
  return facts;
}

/// Names for `facts`, half of them declared by the units it uses.
void AddRefs(vinta::SourceFacts& facts, const vinta::ProjectFacts& project, std::mt19937& random) {
  std::uniform_int_distribution<int> global(0, kGlobalNames - 1);
  std::uniform_int_distribution<size_t> use(0, facts.uses.size() - 1);
  for (int i = 0; i < kNamesPerSource; ++i) {
    std::string key = Key(global(random));
    if (i % 2 == 0) {
      const std::string& unit = facts.uses[use(random)].name;
      // "U17" leads to sources[17]. System has no number in its name and is found as the last
      // source.
      const vinta::SourceFacts& used = unit == "System" ? project.sources.back() : project.sources[std::stoul(unit.substr(1))];
      // The draw starts at 1 to pass over the declaration of the unit itself.
      key = used.decls[std::uniform_int_distribution<size_t>(1, used.decls.size() - 1)(random)].name;
    }
    facts.keys.push_back(key);
    facts.names.push_back(key);
  }
  std::uniform_int_distribution<int> name(0, kNamesPerSource - 1);
  std::uniform_int_distribution<int> kind(0, 9);
  for (int i = 0; i < kRefsPerSource; ++i) {
    vinta::SourceRef ref;
    ref.line = 100 + i;
    ref.name = name(random);
    // Of ten refs, on the average four need no lookup across units, three are plain, two are of
    // the implementation kind and one is a member.
    int k = kind(random);
    ref.lookup = k < 4 ? vinta::CrossLookup::None
                 : k < 7 ? vinta::CrossLookup::Plain
                 : k < 9 ? vinta::CrossLookup::Implementation
                         : vinta::CrossLookup::Member;
    facts.refs.push_back(ref);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int sources = argc > 1 ? std::atoi(argv[1]) : kSources;
  // The fixed seed gives the same project in each run of one build, so that times can be compared.
  std::mt19937 random(27);
  vinta::ProjectFacts made;
  std::vector<std::string> paths;
  for (int i = 0; i < sources; ++i) {
    made.sources.push_back(MakeSource(i, sources, random));
    paths.push_back(made.sources.back().path);
  }
  // System is made with a number one past the last unit, which no uses clause draws, and gets its
  // name and path afterwards. It must stay last, where AddRefs looks for it.
  made.sources.push_back(MakeSource(sources, sources, random));
  made.sources.back().path = "rtl/inc/system.pp";
  vinta::SourceFacts& system = made.sources.back();
  system.decls.front().name = "System";
  for (int i = 0; i < kSystemDecls; ++i) {
    vinta::Declaration d;
    d.name = Key(std::uniform_int_distribution<int>(0, kGlobalNames - 1)(random));
    d.kind = vinta::DeclKind::Procedure;
    system.decls.push_back(d);
  }
  paths.push_back(system.path);
  // The refs come in a second pass because they take names from the declarations of other units,
  // all of which must exist by then. AddRefs leaves the declarations alone, so the order of the
  // sources does not matter here.
  for (vinta::SourceFacts& facts : made.sources) AddRefs(facts, made, random);
  vinta::UnitFinder finder(paths, {"rtl/**"});
  for (int jobs : {1, 8, 15}) {
    // Each thread count gets its own copy, as the resolution writes into the project. The copy is
    // made before the clock starts.
    vinta::ProjectFacts project = made;
    auto start = std::chrono::steady_clock::now();
    vinta::ResolveAcrossUnits(project, finder, jobs);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%d sources, %d jobs: %.1f ms, %lld resolved\n", sources, jobs, took.count(),
                static_cast<long long>(project.crossResolved));
  }
}
