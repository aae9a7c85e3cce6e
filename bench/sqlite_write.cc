// The SQLite form over facts of the Free Pascal tree's size: 4,900 sources with about
// 1 M declarations and 17.5 M refs, made up here, not read. Prints the time to write the
// rows, to make the indexes and commit, the database's size and the memory beyond the
// facts. It measures; it exits 0 whatever the figures.
//
//   sqlite-write DATABASE

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "forms/sqlite_form.h"
#include "platform/sqlite_database.h"

namespace {

using namespace vinta;

constexpr int kSources = 4900;
constexpr int kDeclarations = 1000000;
constexpr int64_t kRefs = 17500000;
/// Distinct names in the project, and in one source.
constexpr int kNames = 250000;
constexpr int kNamesASource = 900;
constexpr int kScopesASource = 60;
/// The sources most others use, as the RTL's units are.
constexpr int kCommonSources = 200;
/// In a hundred refs: those resolved in their own source, those in a common source; the
/// rest stay unresolved.
constexpr int kOwnShare = 55;
constexpr int kCommonShare = 25;
constexpr int kAssignedShare = 10;
constexpr int kRefsALine = 6;

std::string NameOf(uint32_t n) {
  std::string name = "N";
  for (; n > 0; n /= 26) name.push_back(static_cast<char>('a' + n % 26));
  return name;
}

ProjectFacts MadeFacts() {
  std::mt19937_64 random(1);
  ProjectFacts facts;
  facts.sources.resize(kSources);
  const int declsEach = kDeclarations / kSources;
  const int64_t refsEach = kRefs / kSources;
  char path[64];
  for (int s = 0; s < kSources; ++s) {
    SourceFacts& source = facts.sources[static_cast<size_t>(s)];
    std::snprintf(path, sizeof path, "packages/p%03d/src/unit%05d.pp", s / 100, s);
    source.path = path;
    source.files.push_back(path);
    if (s % 4 == 0) source.files.push_back("packages/inc/common" + std::to_string(s % 97) + ".inc");
    for (int n = 0; n < kNamesASource; ++n) source.names.push_back(NameOf(static_cast<uint32_t>(random() % kNames)));
    for (int c = 0; c < kScopesASource; ++c) source.scopes.push_back("unit" + std::to_string(s) + ".TClass" + std::to_string(c) + ".Method");
    for (int d = 0; d < declsEach; ++d) {
      Declaration decl;
      decl.name = source.names[static_cast<size_t>(random() % kNamesASource)];
      decl.kind = static_cast<DeclKind>(random() % 18);
      decl.scope = source.scopes[static_cast<size_t>(random() % kScopesASource)];
      decl.line = 1 + d * 3;
      decl.column = 3;
      source.decls.push_back(std::move(decl));
    }
    source.refs.resize(static_cast<size_t>(refsEach));
    for (int64_t r = 0; r < refsEach; ++r) {
      SourceRef& ref = source.refs[static_cast<size_t>(r)];
      ref.line = 1 + r / kRefsALine;
      ref.column = static_cast<int32_t>(1 + r % 60);
      ref.file = source.files.size() > 1 && r % 50 == 0 ? 2 : 1;
      ref.name = static_cast<int32_t>(random() % kNamesASource);
      ref.scope = static_cast<int32_t>(random() % kScopesASource);
      int share = static_cast<int>(random() % 100);
      if (share < kOwnShare) {
        ref.target = static_cast<int32_t>(random() % declsEach);
      } else if (share < kOwnShare + kCommonShare) {
        ref.targetSource = static_cast<int32_t>(random() % kCommonSources);
        ref.target = static_cast<int32_t>(random() % declsEach);
      }
      if (static_cast<int>(random() % 100) < kAssignedShare) ref.mark = RefMark::Assigned;
    }
  }
  return facts;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sqlite-write DATABASE\n");
    return 2;
  }
  const ProjectFacts facts = MadeFacts();
  const long factsPeak = PeakKilobytes();
  std::printf("sqlite-write: %d sources, %d declarations, %lld refs; facts peak %ld MB\n", kSources,
              kDeclarations / kSources * kSources, static_cast<long long>(kRefs / kSources * kSources),
              factsPeak / 1024);
  std::vector<FileFault> leftBehind;
  try {
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Database> database = OpenSqliteDatabase(FoundFile{argv[1], FileKind::kMissing}, leftBehind);
    WriteSqlite(facts, SqliteMeta{"FPC", "1991-03-07", "09:05"}, *database);
    double written = SecondsSince(start);
    database->Commit();
    struct stat info {};
    stat(argv[1], &info);
    std::printf("sqlite-write: rows and indexes %.2f s, commit %.2f s, %lld MB, peak beyond the facts %ld MB\n",
                written, SecondsSince(start) - written, static_cast<long long>(info.st_size >> 20),
                (PeakKilobytes() - factsPeak) / 1024);
  } catch (const FileFault& fault) {
    std::fprintf(stderr, "sqlite-write: %s\n", RuntimeErrorText(fault).c_str());
  }
  return 0;
}
