// The project index over facts of the Free Pascal tree's size: 9,200 sources with about
// 1 M declarations and 17 M refs, made up here, not read. Prints the time to make the
// uses by declaration, the time to write the whole index, its size and the memory the
// writing took beyond the facts. It measures; it exits 0 whatever the figures.

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "report/project_index.h"
#include "report/project_index_uses.h"
#include "testing/test_machine.h"

namespace {

using namespace vinta;

constexpr int kSources = 9200;
constexpr int kDeclarations = 1000000;
constexpr int64_t kRefs = 17000000;
/// Distinct names: a name stands declared in four places on the average.
constexpr int kNames = 250000;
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
    for (int d = 0; d < declsEach; ++d) {
      Declaration decl;
      decl.name = NameOf(static_cast<uint32_t>(random() % kNames));
      decl.kind = static_cast<DeclKind>(random() % 18);
      decl.line = 1 + d * 3;
      source.decls.push_back(std::move(decl));
    }
    source.refs.resize(static_cast<size_t>(refsEach));
    for (int64_t r = 0; r < refsEach; ++r) {
      SourceRef& ref = source.refs[static_cast<size_t>(r)];
      ref.line = 1 + r / kRefsALine;
      ref.file = source.files.size() > 1 && r % 50 == 0 ? 2 : 1;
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

/// Counts what is written and keeps none of it.
class CountingChannel : public OutputChannel {
 public:
  bool Write(const char*, size_t size) override {
    bytes += static_cast<int64_t>(size);
    return true;
  }
  int64_t bytes = 0;
};

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  const ProjectFacts facts = MadeFacts();
  const long factsPeak = PeakKilobytes();
  std::printf("project-index: %d sources, %d declarations, %lld refs; facts peak %ld MB\n", kSources,
              kDeclarations / kSources * kSources, static_cast<long long>(kRefs / kSources * kSources),
              factsPeak / 1024);

  auto start = std::chrono::steady_clock::now();
  {
    const ProjectUses uses(facts);
    std::printf("project-index: uses by declaration %.3f s, peak beyond the facts %ld MB\n", SecondsSince(start),
                (PeakKilobytes() - factsPeak) / 1024);
  }

  TestMachine machine;
  Run run(machine.services);
  ResetRunState(run);
  run.settings.title = "FPC";
  CountingChannel channel;
  run.listing = std::make_unique<TextWriter>(channel, "index.vnl");
  start = std::chrono::steady_clock::now();
  WriteProjectIndex(facts, run);
  run.listing->Drain();
  std::printf("project-index: index written %.3f s, %lld MB, %lld pages, peak beyond the facts %ld MB\n",
              SecondsSince(start), static_cast<long long>(channel.bytes >> 20),
              static_cast<long long>(run.state.pageNumber), (PeakKilobytes() - factsPeak) / 1024);
  return 0;
}
