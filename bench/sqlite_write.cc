// The SQLite form over facts of the Free Pascal tree's size: 4,900 sources with about
// 1 M declarations and 17.5 M refs, made up here, not read. Prints the time to write the
// rows, to make the indexes and commit, the database's size and the memory beyond the
// facts. It measures; it exits 0 whatever the figures.
//
//   sqlite-write DATABASE

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "forms/sqlite_form.h"
#include "made_facts.h"
#include "platform/sqlite_database.h"

namespace {

using namespace vinta;
using namespace vinta::bench;

constexpr int kSources = 4900;
constexpr int kDeclarations = 1000000;
constexpr int64_t kRefs = 17500000;
constexpr int kNamesASource = 900;
constexpr int kScopesASource = 60;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sqlite-write DATABASE\n");
    return 2;
  }
  const ProjectFacts facts = MadeFacts(MadeShape{.sources = kSources,
                                                 .declarations = kDeclarations,
                                                 .refs = kRefs,
                                                 .namesASource = kNamesASource,
                                                 .scopesASource = kScopesASource});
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
