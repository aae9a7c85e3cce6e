// The forms over the Free Pascal sources (fpc-source-3.2.2), each file run from its own
// directory in every dialect: the JSON Lines form has, for each index entry, exactly the
// references that the listing's index shows (in FPC and DELPHI with the files of the
// include files it lists); the HTML page of a smaller sample, in TURBO, FPC and DELPHI,
// passes the HTML5 checker tidy with no error, every link in it has its target and its
// index counts what the JSON counts. VINTA_CORPUS_SAMPLE sets how many .pas and .pp files (every k-th
// of them, so the same ones on every machine); 0 takes all. VINTA_CORPUS_DIALECTS, the
// dialects of the JSON test separated by blanks, takes some of them. VINTA_CORPUS_JOBS runs
// are made at once (5).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../form_checks.h"
#include "../test_files.h"

namespace fs = std::filesystem;

namespace {

using namespace vinta::testing_files;

const char* const kDialects[] = {"TURBO", "PASCAL86", "K-ZEP", "ZEP8000", "ZEP286", "FPC", "DELPHI"};
const char* const kHtmlDialects[] = {"TURBO", "FPC", "DELPHI"};

bool IsObjectPascal(const std::string& dialect) { return dialect == "FPC" || dialect == "DELPHI"; }
constexpr size_t kDefaultSample = 60;
constexpr size_t kHtmlSample = 12;
constexpr unsigned kDefaultJobs = 5;

size_t FromEnvironment(const char* name, size_t otherwise) {
  const char* value = std::getenv(name);
  return value == nullptr || *value == '\0' ? otherwise : std::stoul(value);
}

/// Every .pas and .pp file of the package, in byte order; every k-th of them for a sample.
std::vector<std::string> CorpusFiles(size_t sample) {
  std::vector<std::string> files;
  FILE* list = popen("dpkg -L fpc-source-3.2.2 2>/dev/null", "r");
  if (list == nullptr) return files;
  char line[4096];
  while (fgets(line, sizeof line, list) != nullptr) {
    std::string path(line);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if ((path.ends_with(".pas") || path.ends_with(".pp")) && fs::is_regular_file(path)) files.push_back(path);
  }
  pclose(list);
  std::sort(files.begin(), files.end());
  if (sample == 0 || sample >= files.size()) return files;
  std::vector<std::string> taken;
  size_t step = files.size() / sample;
  for (size_t i = 0; i < files.size() && taken.size() < sample; i += step) taken.push_back(files[i]);
  return taken;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// Runs vinta on `source` from its directory, writing to `output`; true when it ended with 0.
bool RunVinta(const std::string& source, const fs::path& output, const std::string& options) {
  fs::remove(output);
  std::string command = "cd " + Quoted(fs::path(source).parent_path().string()) +
                        " && SOURCE_DATE_EPOCH=668336700 " VINTA_BINARY " " + Quoted(source) + " " +
                        Quoted(output.string()) + " " + options + " </dev/null >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

/// What one file in one dialect showed; empty when all agreed.
std::string CheckJson(const std::string& source, const char* dialect, const fs::path& work) {
  std::string options = std::string("-PASCAL:") + dialect + " -HEADDER:OFF -KEYWORDS:OFF";
  if (!RunVinta(source, work / "out.vnl", options)) return "the listing run failed";
  if (!RunVinta(source, work / "out.jsonl", options + " -FORMAT:JSON")) return "the JSON run failed";
  std::vector<std::string> records = Records(ReadFile(work / "out.jsonl"));
  std::vector<std::string> end = OfType(records, "end");
  if (end.size() != 1) return "no end record";
  std::string listing = ReadFile(work / "out.vnl");
  int64_t lines = std::stoll(Field(end[0], "lines"));
  RefsByName index = IsObjectPascal(dialect)
                         ? ObjectPascalIndex(listing, std::stoll(Field(end[0], "files")), source, lines)
                         : ListingIndex(listing, lines);
  RefsByName json = JsonRefs(records);
  if (json == index) return {};
  for (const auto& [name, refs] : index) {
    auto found = json.find(name);
    if (found == json.end()) return "entry " + name + " has no ref records";
    if (found->second != refs) return "entry " + name + ": the references differ";
  }
  return "the JSON names entries that the index lacks";
}

/// The HTML page of one file: valid, its links all resolving, its index counting as the JSON.
std::string CheckHtml(const std::string& source, const char* dialect, const fs::path& work) {
  std::string options = std::string("-PASCAL:") + dialect;
  if (!RunVinta(source, work / "out.html", options + " -FORMAT:HTML")) return "the HTML run failed";
  if (!RunVinta(source, work / "out.jsonl", options + " -FORMAT:JSON")) return "the JSON run failed";
  std::string html = ReadFile(work / "out.html");
  std::vector<std::string> broken = BrokenLinks(html);
  if (!broken.empty()) return "the link " + broken[0] + " has no target";
  std::vector<std::string> records = Records(ReadFile(work / "out.jsonl"));
  PageIndexCounts counts = HtmlIndexCounts(html);
  if (counts.entries != OfType(records, "entry").size() || counts.refs != OfType(records, "ref").size()) {
    return "the page's index counts other entries or references than the JSON";
  }
  std::string tidy = "tidy -q -e " + Quoted((work / "out.html").string()) + " >" +
                     Quoted((work / "tidy.txt").string()) + " 2>&1";
  if (std::system(tidy.c_str()) != 0) return "tidy: " + ReadFile(work / "tidy.txt").substr(0, 300);
  return {};
}

/// Calls `check(task, work)` for tasks 0 to count-1 on a few threads, each with a work
/// directory of its own; the failures, each as "what: why".
template <class Check>
std::vector<std::string> ForEachTask(size_t count, Check check) {
  std::vector<std::string> failures;
  std::mutex guard;
  std::atomic<size_t> next = 0;
  std::vector<std::thread> workers;
  unsigned jobs = static_cast<unsigned>(FromEnvironment("VINTA_CORPUS_JOBS", kDefaultJobs));
  for (unsigned j = 0; j < std::max(jobs, 1u); ++j) {
    workers.emplace_back([&, j] {
      fs::path work = fs::temp_directory_path() / ("vinta-forms-corpus-" + std::to_string(getpid()) + "-" + std::to_string(j));
      fs::create_directories(work);
      for (size_t task; (task = next++) < count;) {
        std::string failure = check(task, work);
        if (failure.empty()) continue;
        std::lock_guard<std::mutex> lock(guard);
        failures.push_back(failure);
      }
      fs::remove_all(work);
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::sort(failures.begin(), failures.end());
  return failures;
}

/// The dialects of the JSON test: those of VINTA_CORPUS_DIALECTS, or all.
std::vector<const char*> JsonDialects() {
  const char* chosen = std::getenv("VINTA_CORPUS_DIALECTS");
  std::vector<const char*> dialects;
  for (const char* dialect : kDialects) {
    std::string words = chosen == nullptr ? std::string() : " " + std::string(chosen) + " ";
    if (words.find_first_not_of(' ') == std::string::npos || words.find(" " + std::string(dialect) + " ") != std::string::npos) {
      dialects.push_back(dialect);
    }
  }
  return dialects;
}

TEST(FormsCorpus, JsonReferencesAreTheIndexsInEveryDialect) {
  std::vector<std::string> files = CorpusFiles(FromEnvironment("VINTA_CORPUS_SAMPLE", kDefaultSample));
  if (files.empty()) GTEST_SKIP() << "corpus: no sources found: fpc-source-3.2.2 is not installed";
  const std::vector<const char*> dialects = JsonDialects();
  const size_t kDialectCount = dialects.size();
  std::vector<std::string> failures = ForEachTask(files.size() * kDialectCount, [&](size_t task, const fs::path& work) {
    const std::string& file = files[task / kDialectCount];
    const char* dialect = dialects[task % kDialectCount];
    std::string why = CheckJson(file, dialect, work);
    return why.empty() ? why : std::string(dialect) + " " + file + ": " + why;
  });
  std::cout << "forms corpus: " << files.size() << " files in " << kDialectCount << " dialects, "
            << failures.size() << " disagreeing\n";
  EXPECT_EQ(failures, std::vector<std::string>());
}

TEST(FormsCorpus, HtmlPagesAreValidAndTheirLinksResolve) {
  std::vector<std::string> files = CorpusFiles(kHtmlSample);
  if (files.empty()) GTEST_SKIP() << "corpus: no sources found: fpc-source-3.2.2 is not installed";
  if (std::system("command -v tidy >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no tidy to check the pages (bash scripts/install-deps.sh browser installs it)";
  }
  constexpr size_t kDialectCount = std::size(kHtmlDialects);
  std::vector<std::string> failures = ForEachTask(files.size() * kDialectCount, [&](size_t task, const fs::path& work) {
    const std::string& file = files[task / kDialectCount];
    const char* dialect = kHtmlDialects[task % kDialectCount];
    std::string why = CheckHtml(file, dialect, work);
    return why.empty() ? why : std::string(dialect) + " " + file + ": " + why;
  });
  EXPECT_EQ(failures, std::vector<std::string>());
}

}  // namespace
