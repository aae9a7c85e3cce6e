#include "forms/project_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/exit.h"
#include "testing/made_declaration.h"
#include "testing/made_facts.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

/// a.pas declares Twice, used by itself and by b.pas; b.pas declares Once in its include
/// file and uses it; c.pas declares nothing.
ProjectFacts MadeProject() {
  SourceFacts a = MadeSource("a.pas");
  Declaration twice = MadeDeclaration("Twice", DeclKind::Function, 1, 3);
  twice.scope = "a";
  twice.column = 10;
  twice.body = true;
  a.decls = {twice};
  a.refs = {MadeRef(1, 1, -1, 0)};
  SourceFacts b = MadeSource("lib/b.pas");
  b.files.push_back("lib/b.inc");
  b.decls = {MadeDeclaration("Once", DeclKind::Const, 2, 4)};
  b.decls[0].scope = "b";
  b.decls[0].column = 1;
  b.refs = {MadeRef(1, 1, 0, 0), MadeRef(1, 1, -1, 0)};
  ProjectFacts project;
  project.sources = {a, b, MadeSource("c.pas")};
  return project;
}

std::unique_ptr<ScratchFile> Part(const std::string& records) {
  std::unique_ptr<ScratchFile> part = MemoryScratch();
  part->Append(records.data(), records.size());
  return part;
}

const char kHeader[] =
    "{\"type\":\"project\",\"schema\":2,\"tool\":\"VINTA\",\"version\":\"1.1\",\"dialect\":\"FPC\",\"sources\":3,"
    "\"date\":\"1991-03-07\",\"time\":\"09:05\"}\n";
const char kDecls[] =
    "{\"type\":\"decl\",\"source\":\"a.pas\",\"name\":\"Twice\",\"kind\":\"function\",\"scope\":\"a\",\"path\":"
    "\"a.pas\",\"line\":3,\"column\":10,\"body\":true,\"uses\":2}\n"
    "{\"type\":\"decl\",\"source\":\"lib/b.pas\",\"name\":\"Once\",\"kind\":\"const\",\"scope\":\"b\",\"path\":"
    "\"lib/b.inc\",\"line\":4,\"column\":1,\"body\":false,\"uses\":1}\n";

TEST(ProjectJsonTest, TheSourcesPartsStandInSourceOrderWhateverOrderTheyCameIn) {
  const std::array<std::string, 3> parts = {"{\"type\":\"a\"}\n", "{\"type\":\"b\"}\n{\"type\":\"b2\"}\n",
                                            "{\"type\":\"c\"}\n"};
  std::array<int32_t, 3> order = {0, 1, 2};
  do {
    ProjectFacts project = MadeProject();
    StringChannel out;
    ProjectJson json(project, ProjectJsonHead{"FPC", "1991-03-07", "09:05"}, out, "project.jsonl");
    json.Begin();
    for (int32_t number : order) json.AddPart(number, Part(parts[static_cast<size_t>(number)]));
    json.End();
    EXPECT_EQ(out.text, kHeader + parts[0] + parts[1] + parts[2] + kDecls) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ProjectJsonTest, ASourceWithoutRecordsLeavesNoGap) {
  struct Case {
    const char* what;
    bool handed;  // source 1's part is handed, null
  };
  for (const Case& c : {Case{"handed as none", true}, Case{"never handed", false}}) {
    ProjectFacts project = MadeProject();
    StringChannel out;
    ProjectJson json(project, ProjectJsonHead{"FPC", "1991-03-07", "09:05"}, out, "project.jsonl");
    json.Begin();
    json.AddPart(2, Part("{\"type\":\"c\"}\n"));
    if (c.handed) json.AddPart(1, nullptr);
    json.AddPart(0, Part("{\"type\":\"a\"}\n"));
    json.End();
    EXPECT_EQ(out.text, std::string(kHeader) + "{\"type\":\"a\"}\n{\"type\":\"c\"}\n" + kDecls) << c.what;
  }
}

struct Unreadable : ScratchFile {
  bool Append(const char*, size_t) override { return true; }
  long Read(char*, size_t) override { return -1; }
};

TEST(ProjectJsonTest, APartFarAheadWaitsForItsTurnWhileTheOthersAreHanded) {
  ProjectFacts project = MadeProject();
  project.sources.push_back(MadeSource("d.pas"));
  StringChannel out;
  // One part may wait: source 3's waits until source 2 is next.
  ProjectJson json(project, ProjectJsonHead{"FPC", "1991-03-07", "09:05"}, out, "project.jsonl", 1);
  json.Begin();
  json.AddPart(1, Part("{\"type\":\"b\"}\n"));
  std::thread ahead([&json] { json.AddPart(3, Part("{\"type\":\"d\"}\n")); });
  json.AddPart(0, Part("{\"type\":\"a\"}\n"));
  json.AddPart(2, Part("{\"type\":\"c\"}\n"));
  ahead.join();
  json.End();
  std::string records = out.text.substr(out.text.find('\n') + 1);
  EXPECT_EQ(records.substr(0, records.find("{\"type\":\"decl\"")),
            "{\"type\":\"a\"}\n{\"type\":\"b\"}\n{\"type\":\"c\"}\n{\"type\":\"d\"}\n");
}

/// A part that counts the parts alive, as the scratch files held open.
struct CountedPart : ScratchFile {
  explicit CountedPart(std::atomic<int>& alive, std::atomic<int>& most) : alive_(alive) {
    most.store(std::max(most.load(), ++alive_));
  }
  ~CountedPart() override { --alive_; }
  bool Append(const char*, size_t) override { return true; }
  long Read(char*, size_t) override { return 0; }
  std::atomic<int>& alive_;
};

TEST(ProjectJsonTest, WhileAnEarlySourceRunsTheLaterOnesHoldNoMorePartsThanMayWait) {
  constexpr int kSources = 60;
  constexpr int kThreads = 4;
  constexpr size_t kMayWait = 3;
  ProjectFacts project;
  for (int i = 0; i < kSources; ++i) project.sources.push_back(MadeSource("s" + std::to_string(i) + ".pas"));
  StringChannel out;
  ProjectJson json(project, ProjectJsonHead{"FPC", "1991-03-07", "09:05"}, out, "project.jsonl", kMayWait);
  std::atomic<int> next{0};
  std::atomic<int> alive{0};
  std::atomic<int> most{0};
  // Each thread takes the next source in order, as the project's runs do; source 0's run
  // lasts while the others could all end.
  auto worker = [&] {
    for (int i; (i = next.fetch_add(1)) < kSources;) {
      auto part = std::make_unique<CountedPart>(alive, most);
      if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      json.AddPart(i, std::move(part));
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(worker);
  for (std::thread& thread : threads) thread.join();
  json.End();
  EXPECT_LE(most.load(), static_cast<int>(kMayWait) + kThreads);
  EXPECT_EQ(alive.load(), 0);
}

TEST(ProjectJsonTest, AFailedAppendLetsThePartsWaitingForTheirTurnGo) {
  ProjectFacts project = MadeProject();
  StringChannel out;
  ProjectJson json(project, ProjectJsonHead{"FPC", "1991-03-07", "09:05"}, out, "project.jsonl", 1);
  json.Begin();
  std::thread ahead([&json] { json.AddPart(2, Part("{\"type\":\"c\"}\n")); });
  EXPECT_THROW(json.AddPart(0, std::make_unique<Unreadable>()), FileFault);
  ahead.join();
  json.End();
  EXPECT_EQ(out.text.find("{\"type\":\"c\"}"), std::string::npos);
}

TEST(ProjectJsonTest, APartThatCannotBeReadIsAFileError) {
  ProjectFacts project = MadeProject();
  StringChannel out;
  ProjectJson json(project, ProjectJsonHead{"FPC", "1991-03-07", "09:05"}, out, "project.jsonl");
  json.Begin();
  try {
    json.AddPart(0, std::make_unique<Unreadable>());
    FAIL() << "read";
  } catch (const FileFault& fault) {
    EXPECT_EQ(fault.code, kReadError);
    EXPECT_EQ(fault.name, "project.jsonl");
  }
}

}  // namespace
}  // namespace vinta
