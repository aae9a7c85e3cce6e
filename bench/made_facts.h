#pragma once
// Facts of a project of the Free Pascal tree's size, made up, not read, for the benchmarks
// of what is written from them (bench/project_index.cc, bench/sqlite_write.cc).

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "facts/project_facts.h"

namespace vinta::bench {

struct MadeShape {
  int sources;
  int declarations;
  int64_t refs;
  /// Distinct names: 250,000 make a name stand declared in four places on the average.
  int names = 250000;
  /// The names and scopes each source holds for its refs; none leaves the refs' name and
  /// scope unset and the declarations' scope empty.
  int namesASource = 0;
  int scopesASource = 0;
};

/// The sources most others use, as the RTL's units are.
constexpr int kCommonSources = 200;
/// In a hundred refs: those resolved in their own source, those in a common source; the
/// rest stay unresolved.
constexpr int kOwnShare = 55;
constexpr int kCommonShare = 25;
constexpr int kAssignedShare = 10;
constexpr int kRefsALine = 6;
constexpr int kColumnsALine = 60;

inline std::string NameOf(uint32_t n) {
  std::string name = "N";
  for (; n > 0; n /= 26) name.push_back(static_cast<char>('a' + n % 26));
  return name;
}

inline void MakeDecls(const MadeShape& shape, std::mt19937_64& random, SourceFacts& source) {
  const int declsEach = shape.declarations / shape.sources;
  for (int d = 0; d < declsEach; ++d) {
    Declaration decl;
    decl.name = shape.namesASource > 0 ? source.names[random() % static_cast<uint64_t>(shape.namesASource)]
                                       : NameOf(static_cast<uint32_t>(random() % static_cast<uint64_t>(shape.names)));
    decl.kind = static_cast<DeclKind>(random() % 18);
    if (shape.scopesASource > 0) decl.scope = source.scopes[random() % static_cast<uint64_t>(shape.scopesASource)];
    decl.line = 1 + d * 3;
    source.decls.push_back(std::move(decl));
  }
}

inline void MakeRefs(const MadeShape& shape, std::mt19937_64& random, SourceFacts& source) {
  const int declsEach = shape.declarations / shape.sources;
  const int64_t refsEach = shape.refs / shape.sources;
  source.refs.resize(static_cast<size_t>(refsEach));
  for (int64_t r = 0; r < refsEach; ++r) {
    SourceRef& ref = source.refs[static_cast<size_t>(r)];
    ref.line = 1 + r / kRefsALine;
    ref.file = source.files.size() > 1 && r % 50 == 0 ? 2 : 1;
    if (shape.namesASource > 0) {
      ref.column = static_cast<int32_t>(1 + r % kColumnsALine);
      ref.name = static_cast<int32_t>(random() % static_cast<uint64_t>(shape.namesASource));
      ref.scope = static_cast<int32_t>(random() % static_cast<uint64_t>(shape.scopesASource));
    }
    int share = static_cast<int>(random() % 100);
    if (share < kOwnShare) {
      ref.target = static_cast<int32_t>(random() % static_cast<uint64_t>(declsEach));
    } else if (share < kOwnShare + kCommonShare) {
      ref.targetSource = static_cast<int32_t>(random() % kCommonSources);
      ref.target = static_cast<int32_t>(random() % static_cast<uint64_t>(declsEach));
    }
    if (static_cast<int>(random() % 100) < kAssignedShare) ref.mark = RefMark::Assigned;
  }
}

inline ProjectFacts MadeFacts(const MadeShape& shape) {
  std::mt19937_64 random(1);
  ProjectFacts facts;
  facts.sources.resize(static_cast<size_t>(shape.sources));
  char path[64];
  for (int s = 0; s < shape.sources; ++s) {
    SourceFacts& source = facts.sources[static_cast<size_t>(s)];
    std::snprintf(path, sizeof path, "packages/p%03d/src/unit%05d.pp", s / 100, s);
    source.path = path;
    source.files.push_back(path);
    if (s % 4 == 0) source.files.push_back("packages/inc/common" + std::to_string(s % 97) + ".inc");
    for (int n = 0; n < shape.namesASource; ++n) {
      source.names.push_back(NameOf(static_cast<uint32_t>(random() % static_cast<uint64_t>(shape.names))));
    }
    for (int c = 0; c < shape.scopesASource; ++c) {
      source.scopes.push_back("unit" + std::to_string(s) + ".TClass" + std::to_string(c) + ".Method");
    }
    MakeDecls(shape, random, source);
    MakeRefs(shape, random, source);
  }
  return facts;
}

inline long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace vinta::bench
