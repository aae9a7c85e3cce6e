// The project index over facts of the Free Pascal tree's size: 9,200 sources with about
// 1 M declarations and 17 M refs, made up here, not read. Prints the time to make the
// uses by declaration, the time to write the whole index, its size and the memory the
// writing took beyond the facts. It measures; it exits 0 whatever the figures.

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "made_facts.h"
#include "report/project_index.h"
#include "report/project_index_uses.h"
#include "testing/test_machine.h"

namespace {

using namespace vinta;
using namespace vinta::bench;

constexpr int kSources = 9200;
constexpr int kDeclarations = 1000000;
constexpr int64_t kRefs = 17000000;

/// Counts what is written and keeps none of it.
class CountingChannel : public OutputChannel {
 public:
  bool Write(const char*, size_t size) override {
    bytes += static_cast<int64_t>(size);
    return true;
  }
  int64_t bytes = 0;
};

}  // namespace

int main() {
  const ProjectFacts facts = MadeFacts(MadeShape{kSources, kDeclarations, kRefs});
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
