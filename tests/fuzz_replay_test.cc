// Every input of the fuzzers' seed corpus and every finding kept under fuzz/regressions/
// runs through the fuzzers' harnesses in each build, with the promises they check.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../fuzz/cmdline_harness.h"
#include "../fuzz/run_harness.h"

namespace fs = std::filesystem;

namespace {

// Turns each file found in the kept folders into one GoogleTest parameter. Inputs() gathers the
// list while the suite is being registered, before a test body runs, and the folder name in
// `target` later decides which harness gets the file's bytes. A harness answers with null for
// success or with the text of the problem.
struct Replay {
  std::string kept;  // "corpus" or "regressions"
  std::string target;
  fs::path input;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Replay's namespace.
void PrintTo(const Replay& replay, std::ostream* out) { *out << replay.input.string(); }

std::vector<Replay> Inputs() {
  std::vector<Replay> inputs;
  for (const char* kept : {"corpus", "regressions"}) {
    for (const char* target : {"run_fuzzer", "cmdline_fuzzer"}) {
      fs::path folder = fs::path(VINTA_SOURCE_DIR) / "fuzz" / kept / target;
      // Iterating a folder that doesn't exist would throw.
      if (!fs::is_directory(folder)) continue;
      for (const auto& entry : fs::directory_iterator(folder)) {
        inputs.push_back({kept, target, entry.path()});
      }
    }
  }
  return inputs;
}

class FuzzReplay : public testing::TestWithParam<Replay> {};

TEST_P(FuzzReplay, KeepsEveryPromise) {
  // Binary mode keeps line ends and control bytes as stored.
  std::ifstream in(GetParam().input, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string data = bytes.str();
  const auto* start = reinterpret_cast<const uint8_t*>(data.data());
  const char* problem = GetParam().target == "run_fuzzer"
                            ? vinta::fuzz::RunOneInput(start, data.size())
                            : vinta::fuzz::RunCommandLineInput(start, data.size());
  EXPECT_EQ(problem, nullptr) << (problem == nullptr ? "" : problem);
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay, testing::ValuesIn(Inputs()),
                         [](const testing::TestParamInfo<Replay>& info) {
                           // Names must be unique: the folders keep equal file names apart, but
                           // "a-b" and "a.b" in one folder would both end in "a_b".
                           std::string name = info.param.target + "_" + info.param.kept + "_" +
                                              info.param.input.filename().string();
                           for (char& c : name) {
                             // isalnum is undefined for negative char values.
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
