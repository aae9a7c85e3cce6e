// The project run end to end: the built vinta on a copy of the fixture project in a scratch
// directory, checked against single runs of its sources, across thread counts, and against
// the rules of the output directory.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <chrono>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "scratch.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using namespace vinta::testing_files;

// VINTA_SOURCE_DIR has to be a string literal, since the path is joined to it by literal
// concatenation.
const char kFixture[] = VINTA_SOURCE_DIR "/tests/projects/shapes";
// Serves both as an argument and, through Path, as the place of the copy. Being relative, it also
// stands as the prefix of the paths the expected messages name, as in shapes/zz.pas.
const char kSources[] = "shapes";
const char kOutput[] = "out";
// Every source of the fixture, from its root.
const std::vector<std::string> kShapeSources = {"app.lpr", "base.pas", "geometry.pas", "lib/lib.helpers.pp",
                                                "shapes.pas", "vendor.lib.pas"};
// A unit with a bracket fault on line 6 and a block fault on line 10.
const char kBroken[] =
    "unit Broken;\ninterface\nimplementation\nprocedure P;\nbegin\n  if (1 then;\nend;\nbegin\n  begin\nend.\n";
// Holds the name in kOutput spelled out, so the two change together.
const char kQuestion[] = "out, already exists, OVERWRITE (Y/N)?";

// Cuts at the last dot only, so lib/lib.helpers.pp gives lib/lib.helpers. A path without a dot
// comes back whole, because rfind then gives npos and substr takes everything.
std::string Stem(const std::string& path) { return path.substr(0, path.rfind('.')); }

/// Every file below `root` by its path from there, with its bytes.
std::map<std::string, std::string> TreeOf(const fs::path& root) {
  // Two trees compare equal only if they hold the same paths with the same bytes. Directories are
  // left out, so an empty one doesn't show here and needs an fs::exists of its own.
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) tree[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
  }
  return tree;
}

/// The paths of every file below `root`.
std::set<std::string> NamesOf(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& [name, text] : TreeOf(root)) names.insert(name);
  return names;
}

// Gives each test its own copy of the fixture, which it may add to, break or make unreadable
// without touching the source tree. The expected counts below start from the six sources of that
// copy.
class ProjectRun : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    fs::copy(kFixture, Path(kSources), fs::copy_options::recursive);
  }
  /// vinta on the copy with `extra` options, the output directory `out`.
  int RunProject(std::vector<std::string> extra, const Launch& launch = {}) {
    std::vector<std::string> args = {kSources, kOutput, "-PASCAL:FPC", "-SEARCH:shapes/lib"};
    // The extra options go behind the fixed ones, so a PASCAL among them would win, as the last
    // one given chooses the dialect.
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args, WithFixedDate(launch));
  }
  // Takes the launch by value, so the caller's stays as it is. The fixed date is what makes the
  // page headers, and with them whole files, comparable between runs.
  static Launch WithFixedDate(Launch launch) {
    launch.environment.push_back({"SOURCE_DATE_EPOCH", kFixedDate});
    return launch;
  }
};

// Ties the project run to the single run: the same source with the same options must give the same
// listing byte for byte, wherever it stands in the tree.
TEST_F(ProjectRun, WritesEverySourcesListingAsItsSingleRunDoes) {
  ASSERT_EQ(RunProject({}), 0) << Out() << Err();
  std::map<std::string, std::string> tree = TreeOf(Path(kOutput));
  // The listings, the project index and the marker.
  EXPECT_EQ(tree.size(), kShapeSources.size() + 2);
  EXPECT_EQ(tree.count(".vinta"), 1u);
  // Asserted and not just expected, because operator[] on the map would quietly add an empty entry
  // for a name that isn't there.
  ASSERT_EQ(tree.count("index.vnl"), 1u);
  // rfind with position 0 can only match at the very start, so this checks how the index begins
  // without fixing the rest of it.
  EXPECT_EQ(tree["index.vnl"].rfind("\f VINTA (v.1.1):         SHAPES           1991-03-07  09:05     Page     1\r\n", 0), 0u);
  for (const std::string& source : kShapeSources) {
    // The loop variable is a reference into the vector, so the difference of the addresses is the
    // index: lib/lib.helpers.pp gives single-3.vnl. A number also avoids the slash in that path,
    // which would call for a subdirectory.
    std::string single = "single-" + std::to_string(&source - &kShapeSources[0]) + ".vnl";
    ASSERT_EQ(Run({std::string(kSources) + "/" + source, single, "-PASCAL:FPC", "-SEARCH:shapes/lib"},
                  WithFixedDate({})),
              0);
    ASSERT_EQ(tree.count(Stem(source) + ".vnl"), 1u) << source;
    EXPECT_EQ(tree[Stem(source) + ".vnl"], ReadFile(Path(single))) << source;
  }
}

TEST_F(ProjectRun, WritesEverySourcesPageBesideTheOthers) {
  ASSERT_EQ(RunProject({"-FORMAT:HTML"}), 0) << Out() << Err();
  std::map<std::string, std::string> tree = TreeOf(Path(kOutput));
  for (const std::string& source : kShapeSources) {
    ASSERT_EQ(tree.count(Stem(source) + ".html"), 1u) << source;
    EXPECT_NE(tree[Stem(source) + ".html"].find("<html"), std::string::npos) << source;
  }
  // The pages replace the listings.
  EXPECT_EQ(tree.count("base.vnl"), 0u);
}

TEST_F(ProjectRun, WritesEverySourcesRecordsInSourceOrder) {
  // Eight threads for six sources let them finish in any order, while the records must still come
  // in the order of the sources.
  ASSERT_EQ(RunProject({"-FORMAT:JSON", "-JOBS:8"}), 0) << Out() << Err();
  std::map<std::string, std::string> tree = TreeOf(Path(kOutput));
  EXPECT_EQ(NamesOf(Path(kOutput)), (std::set<std::string>{".vinta", "project.jsonl"}));
  // No directory is made for sources that have no file of their own.
  EXPECT_FALSE(fs::exists(Path("out/lib")));
  std::string records = tree["project.jsonl"];
  // Carried from one search to the next, so each source must be found at or behind the one before
  // it. This is what checks the order. After a miss it is npos, and the searches that follow fail
  // as well.
  size_t at = 0;
  for (const std::string& source : kShapeSources) {
    // Each source's records begin with its own file.
    at = records.find("\"file\":1,\"path\":\"shapes/" + source + "\"", at);
    EXPECT_NE(at, std::string::npos) << source;
  }
}

TEST_F(ProjectRun, OneThreadAndEightGiveTheSameBytes) {
  // The faulty sources make the runs produce messages, so that their order is compared across
  // thread counts too, and not only the files.
  WriteFile(Path("shapes/broken.pas"), kBroken);
  WriteFile(Path("shapes/lib/also.pas"), kBroken);
  for (const char* form : {"-FORMAT:LISTING", "-FORMAT:HTML", "-FORMAT:JSON", "-FORMAT:TAGS"}) {
    std::map<std::string, std::string> trees[2];
    std::string outs[2], errs[2];
    int codes[2];
    const char* jobs[] = {"-JOBS:1", "-JOBS:8"};
    for (int j = 0; j < 2; ++j) {
      // Without this the second run would find the directory of the first and ask whether to
      // overwrite it. The tree, the output and the errors are therefore taken before the next
      // round.
      fs::remove_all(Path(kOutput));
      codes[j] = RunProject({form, jobs[j], "-MESSAGES:GNU"});
      trees[j] = TreeOf(Path(kOutput));
      outs[j] = Out();
      errs[j] = Err();
    }
    // Code 4 is that of a run that found faults. Checking it by value keeps two runs that fail
    // alike in some other way from passing as equal.
    EXPECT_EQ(codes[0], 4) << form;
    EXPECT_EQ(codes[0], codes[1]) << form;
    EXPECT_EQ(trees[0], trees[1]) << form;
    EXPECT_EQ(outs[0], outs[1]) << form;
    EXPECT_EQ(errs[0], errs[1]) << form;
  }
}

TEST_F(ProjectRun, ReportsFaultsSortedByPathAndLineThenTheirGnuLines) {
  // Written so that the one read first holds the faults that come last.
  WriteFile(Path("shapes/zz.pas"), kBroken);
  WriteFile(Path("shapes/lib/aa.pas"), kBroken);
  ASSERT_EQ(RunProject({"-MESSAGES:GNU", "-JOBS:3"}), 4) << Out();
  // Paths are sorted first, so lib/aa.pas comes before zz.pas. Lines are then sorted as numbers: 6
  // stands before 10, which a sort by text would turn around.
  std::string faults =
      " shapes/lib/aa.pas:6: error in bracket structure, detected at line: 6\r\n"
      " shapes/lib/aa.pas:10: error in blockstructure, detected at line: 10\r\n"
      " shapes/zz.pas:6: error in bracket structure, detected at line: 6\r\n"
      " shapes/zz.pas:10: error in blockstructure, detected at line: 10\r\n";
  // Eight sources are the six of the fixture and the two written here. The faults must stand
  // directly between the end of the progress line and the summary.
  EXPECT_NE(Out().find(" Sources: 8 of 8\r\n" + faults + " Sources: 8 "), std::string::npos) << Out();
  EXPECT_EQ(Err(),
            "shapes/lib/aa.pas:6:9: warning: error in bracket structure, detected at line: 6\n"
            "shapes/lib/aa.pas:10:1: warning: error in blockstructure, detected at line: 10\n"
            "shapes/zz.pas:6:9: warning: error in bracket structure, detected at line: 6\n"
            "shapes/zz.pas:10:1: warning: error in blockstructure, detected at line: 10\n");
}

TEST_F(ProjectRun, ShowsTheBannerTheProgressAndTheSummary) {
  ASSERT_EQ(RunProject({}), 0);
  // Everything ahead of the final count must be the banner alone. An intermediate count such as "
  // Sources: 3 of 6" would stand in this part and fail the comparison, so none may be written when
  // the output is no terminal.
  EXPECT_EQ(Out().substr(0, Out().find(" Sources: 6 of 6\r\n")),
            " VINTA (v.1.1)\r\n   Date: 1991-03-07     Time: 09:05     Page:   0\r\n");
  // The three spaces tell the summary from the progress line, which goes on with "of 6".
  EXPECT_NE(Out().find("\r\n Sources: 6   "), std::string::npos) << Out();
  EXPECT_NE(Out().find("Faults: 0\r\n"), std::string::npos) << Out();
}

TEST_F(ProjectRun, ResolvesAcrossUnitsThroughTheSearchAsTyped) {
  // Lib.Helpers stands in lib/, which only SEARCH names to the units of the top; Missing is
  // nowhere. Without Lib.Helpers, Geometry's implementation resolves none of its own clause's
  // names and none it looks for past it (Base's TPoint there).
  const std::string found = " Sources: 6   Lines: 124   Declarations: 40   Across units: 26 uses resolved, "
                            "0 units ambiguous, 1 missing   Faults: 0\r\n";
  // Losing the one unit costs five resolved uses, 26 against 21, and raises the missing units from
  // one to two. The other figures stay the same.
  const std::string notFound = " Sources: 6   Lines: 124   Declarations: 40   Across units: 21 uses resolved, "
                               "0 units ambiguous, 2 missing   Faults: 0\r\n";
  // The summary is a reference to one of the two strings above, which outlive the table. The rows
  // show that SEARCH is read from the working directory and not from the project's root: lib is
  // found when the run starts in shapes, but not when it starts above it.
  struct {
    std::string source;
    std::string search;  // empty: none
    std::string cwd;
    const std::string& summary;
  } cases[] = {{kSources, "-SEARCH:shapes/lib", "", found},
               {kSources, "", "", notFound},
               {".", "-SEARCH:./**", "shapes", found},
               {".", "-SEARCH:lib", "shapes", found},
               {Path(kSources).string(), "-SEARCH:shapes/lib", "", found},
               {kSources, "-SEARCH:" + Path("shapes/lib").string(), "", found},
               {kSources, "-SEARCH:shapes/**", "", found},
               {kSources, "-SEARCH:lib", "", notFound}};
  for (const auto& c : cases) {
    Launch launch = WithFixedDate({});
    launch.cwd = c.cwd;
    // The output is given as an absolute path because some cases start in shapes, where a plain
    // "out" would land among the sources. All cases share that directory, hence -REPLACE:ON.
    std::vector<std::string> args = {c.source, Path(kOutput).string(), "-PASCAL:FPC", "-REPLACE:ON"};
    if (!c.search.empty()) args.push_back(c.search);
    ASSERT_EQ(Run(args, launch), 0) << Err();
    EXPECT_TRUE(Out().ends_with(c.summary)) << c.source << " " << c.search << "\n" << Out();
  }
}

TEST_F(ProjectRun, RefusesAnExistingDirectoryWithoutTheMarker) {
  fs::create_directory(Path(kOutput));
  WriteFile(Path("out/notes.txt"), "mine\n");
  EXPECT_EQ(RunProject({}), 5);
  EXPECT_EQ(Err(), "Runtime error 5: out: is not an output directory of VINTA (it holds no .vinta)\r\n");
  // The refusal must come before anything is written: neither a listing nor the marker may appear
  // beside the file that was there.
  EXPECT_EQ(TreeOf(Path(kOutput)), (std::map<std::string, std::string>{{"notes.txt", "mine\n"}}));
}

// One way of running into an output directory that an earlier run has made: the options and the
// answer given, and the exit code and the fate of the old listing that follow.
struct Reuse {
  const char* label;
  std::vector<std::string> options;
  const char* answer;  // nullptr: no question may be asked
  int code;
  bool replaced;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Reuse.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Reuse& reuse, std::ostream* out) { *out << reuse.label; }

// ProjectRun already derives from the test base through Scratch, so only the parameter interface
// is added. TestWithParam would bring in that base a second time.
class ReusedOutput : public ProjectRun, public testing::WithParamInterface<Reuse> {};

TEST_P(ReusedOutput, AsksOnceForTheDirectoryAndTouchesOnlyItsOwnFiles) {
  const Reuse& reuse = GetParam();
  // This first run leaves the marker that lets the next one take the directory for an output of
  // its own. The known text then written over base.vnl shows whether that run replaced it.
  ASSERT_EQ(RunProject({}), 0);
  WriteFile(Path("out/base.vnl"), "old listing\r\n");
  WriteFile(Path("out/notes.txt"), "mine\n");
  Launch launch;
  launch.input = Input::File;
  // The null pointer stands for "no question expected" and can't be made into a string, so it
  // becomes empty input. The empty answer of NoAnswer gives the same input but does expect the
  // question.
  launch.stdinText = reuse.answer == nullptr ? "" : reuse.answer;
  EXPECT_EQ(RunProject(reuse.options, launch), reuse.code);
  // The question stands on the screen, as that of a single run does.
  size_t asked = Err().find(kQuestion);
  if (reuse.answer == nullptr) {
    EXPECT_EQ(asked, std::string::npos) << Err();
  } else {
    ASSERT_NE(asked, std::string::npos) << Err();
    // Searching again from one past the first hit finds a second question, if there is one. The
    // directory is asked about once, however many files in it are to be replaced.
    EXPECT_EQ(Err().find(kQuestion, asked + 1), std::string::npos) << Err();
  }
  // Compares two truth values: the old text must be there exactly when the case says that nothing
  // was replaced.
  EXPECT_EQ(ReadFile(Path("out/base.vnl")) == "old listing\r\n", !reuse.replaced);
  EXPECT_EQ(ReadFile(Path("out/notes.txt")), "mine\n");
}

// A refusal with "n" is a regular end with code 0, while input that ends without an answer gives
// 1. The labels become parts of the test names, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReusedOutput,
    testing::Values(Reuse{"Yes", {}, "y", 0, true}, Reuse{"No", {}, "n", 0, false},
                    Reuse{"NoAnswer", {}, "", 1, false}, Reuse{"ReplaceOn", {"-REPLACE:ON"}, nullptr, 0, true}),
    [](const testing::TestParamInfo<Reuse>& info) { return std::string(info.param.label); });

TEST_F(ProjectRun, SkipsHiddenDirectoriesAndLinksToDirectories) {
  fs::create_directories(Path("shapes/.hidden"));
  WriteFile(Path("shapes/.hidden/secret.pas"), "unit Secret;\ninterface\nimplementation\nend.\n");
  fs::create_directories(Path("elsewhere"));
  WriteFile(Path("elsewhere/far.pas"), "unit Far;\ninterface\nimplementation\nend.\n");
  // A relative target is read from the directory the link stands in, so this leads from shapes to
  // the elsewhere beside it.
  fs::create_directory_symlink("../elsewhere", Path("shapes/linked"));
  fs::create_symlink("base.pas", Path("shapes/alias.pas"));
  ASSERT_EQ(RunProject({}), 0) << Out();
  std::map<std::string, std::string> tree = TreeOf(Path(kOutput));
  EXPECT_EQ(tree.count(".hidden/secret.vnl"), 0u);
  EXPECT_EQ(tree.count("linked/far.vnl"), 0u);
  // A link to a file is the file it leads to.
  EXPECT_EQ(tree.count("alias.vnl"), 1u);
  // The seven are the six of the fixture and alias.pas. The hidden unit and the one behind the
  // linked directory aren't even counted.
  EXPECT_NE(Out().find(" Sources: 7 of 7"), std::string::npos) << Out();
}

TEST_F(ProjectRun, KeepsTheExtensionsOfSourcesWhoseNamesClash) {
  WriteFile(Path("shapes/base.pp"), "unit Base2;\ninterface\nimplementation\nend.\n");
  ASSERT_EQ(RunProject({}), 0) << Out();
  // Both base.pas and base.pp would become base.vnl, so each of them keeps its extension, not just
  // the second. Names that don't clash stay short.
  EXPECT_EQ(NamesOf(Path(kOutput)),
            (std::set<std::string>{".vinta", "app.vnl", "base.pas.vnl", "base.pp.vnl", "geometry.vnl", "index.vnl",
                                   "lib/lib.helpers.vnl", "shapes.vnl", "vendor.lib.vnl"}));
}

TEST_F(ProjectRun, ReportsASourceThatStopsAndWritesTheRest) {
  // Root can read a file of mode 0 all the same, so the source only stops a run that goes without
  // those rights.
  HandOverToUnprivilegedUser();
  chmod(Path("shapes/base.pas").c_str(), 0);
  Launch launch;
  launch.unprivileged = true;
  int code = RunProject({}, launch);
  chmod(Path("shapes/base.pas").c_str(), 0644);
  // The code is that of the source that stopped, although the others were listed to the end.
  EXPECT_EQ(code, 5) << Out();
  EXPECT_NE(Out().find(" shapes/base.pas: Runtime error 5: "), std::string::npos) << Out();
  // The others' listings, the project index and the marker.
  EXPECT_EQ(NamesOf(Path(kOutput)), (std::set<std::string>{".vinta", "app.vnl", "geometry.vnl", "index.vnl",
                                                             "lib/lib.helpers.vnl", "shapes.vnl", "vendor.lib.vnl"}));
  // The source that stopped counts as a fault itself, since the untouched fixture gives 0.
  EXPECT_NE(Out().find("Faults: 1\r\n"), std::string::npos) << Out();
}

TEST_F(ProjectRun, TakesTheSourcesOfAList) {
  // Five lines that come to two sources: the empty line and the blank one are passed over, the
  // carriage return and the leading "./" don't matter, and the path given twice is taken once.
  WriteFile(Path("list.txt"), "shapes/lib/lib.helpers.pp\n\n./shapes/base.pas\r\n  \nshapes/lib/lib.helpers.pp\n");
  ASSERT_EQ(Run({"@list.txt", "-PASCAL:FPC"}, WithFixedDate({})), 0) << Out();
  // The root is the directory that holds them all.
  EXPECT_EQ(NamesOf(Path("list.vinta")),
            (std::set<std::string>{".vinta", "base.vnl", "index.vnl", "lib/lib.helpers.vnl"}));
  EXPECT_NE(Out().find(" Sources: 2 of 2"), std::string::npos) << Out();
}

TEST_F(ProjectRun, RefusesAListOrTakesADirectoryAsBeforeInTheOldDialects) {
  WriteFile(Path("list.txt"), "shapes/base.pas\n");
  EXPECT_EQ(Run({"@list.txt"}, WithFixedDate({})), 1);
  EXPECT_EQ(Err(), " *** VINTA ERROR ***  A list of sources (@FILE) needs -PASCAL:FPC or -PASCAL:DELPHI\r\n");
  EXPECT_EQ(Run({kSources, "-PASCAL:ZEP286"}, WithFixedDate({})), 5);
  EXPECT_NE(Err().find("Runtime error 5: shapes: is a directory"), std::string::npos) << Err() << Out();
  EXPECT_FALSE(fs::exists(Path("list.vinta")));
  EXPECT_FALSE(fs::exists(Path("shapes.vinta")));
}

TEST_F(ProjectRun, TellsADirectoryFromItsDialectBeforeAnyOptionFault) {
  // As before, the directory is refused before the options are read in the old dialects;
  // in FPC it is a project's source, and the faulty option is the fault.
  EXPECT_EQ(Run({kSources, "-XYZ"}, WithFixedDate({})), 5);
  EXPECT_NE(Err().find("Runtime error 5: shapes: is a directory"), std::string::npos) << Err();
  // The dialect stands behind the faulty option and still decides what the directory is, so PASCAL
  // is looked for before the options are judged in turn.
  EXPECT_EQ(Run({kSources, "-XYZ", "-PAS:FPC"}, WithFixedDate({})), 1);
  EXPECT_EQ(Err(), "Parameters:  Option not found:  -XYZ\r\n");
  // The last PASCAL given chooses, by any abbreviation.
  EXPECT_EQ(Run({kSources, "-PASCAL:FPC", "--pas=turbo"}, WithFixedDate({})), 5);
  EXPECT_EQ(Run({kSources, "-PASCAL:TURBO", "-pas:d", "-R"}, WithFixedDate({})), 0) << Err();
  EXPECT_TRUE(fs::exists(Path("shapes.vinta/base.vnl")));
}

TEST_F(ProjectRun, MakesTheDirectoriesThatLeadToTheOutputs) {
  // The trailing slash must not change the name, and none of the three directories exists
  // beforehand.
  ASSERT_EQ(Run({kSources, "new/deeper/out/", "-PAS:FPC"}, WithFixedDate({})), 0) << Err();
  EXPECT_TRUE(fs::exists(Path("new/deeper/out/.vinta")));
  EXPECT_TRUE(fs::exists(Path("new/deeper/out/lib/lib.helpers.vnl")));
  // A file in the way is no directory.
  WriteFile(Path("plain"), "mine\n");
  EXPECT_EQ(Run({kSources, "plain/out", "-PAS:FPC"}, WithFixedDate({})), 3);
  EXPECT_EQ(ReadFile(Path("plain")), "mine\n");
}

TEST_F(ProjectRun, NamesItsDefaultOutputAfterTheSourceDirectory) {
  // The trailing slash is dropped before the extension is added; otherwise the output would be
  // shapes/.vinta, inside the sources.
  ASSERT_EQ(Run({"shapes/", "-PASCAL:DELPHI"}, WithFixedDate({})), 0) << Out();
  EXPECT_TRUE(fs::exists(Path("shapes.vinta/.vinta")));
  EXPECT_TRUE(fs::exists(Path("shapes.vinta/lib/lib.helpers.vnl")));
}

}  // namespace

namespace {

using SearchTree = vinta::testing_files::Scratch;

// Each deep.inc declares a constant of a different name, so the name found in the listing tells
// which directory the include was taken from.
TEST_F(SearchTree, LooksForIncludesInEveryDirectoryBelowInPathOrder) {
  using vinta::testing_files::WriteFile;
  WriteFile(Path("prog.pas"), "program P;\n{$I deep.inc}\nbegin\nend.\n");
  fs::create_directories(Path("inc/a/b"));
  fs::create_directories(Path("inc/z"));
  fs::create_directories(Path("inc/.hidden"));
  WriteFile(Path("inc/a/b/deep.inc"), "const FromAB = 1;\n");
  WriteFile(Path("inc/z/deep.inc"), "const FromZ = 1;\n");
  WriteFile(Path("inc/.hidden/deep.inc"), "const FromHidden = 1;\n");
  struct {
    const char* search;
    const char* found;  // nullptr: not found
  } cases[] = {{"-SEARCH:inc/**", "FromAB"}, {"-SEARCH:inc/z:inc/**", "FromZ"}, {"-SEARCH:inc", nullptr},
               {"-SEARCH:./**", "FromAB"}};
  for (const auto& c : cases) {
    // An include that isn't found still ends with code 0, so the message has to be looked for in
    // the output.
    ASSERT_EQ(Run({"prog.pas", "prog.vnl", "-PASCAL:FPC", "-REPLACE:ON", c.search}), 0) << c.search;
    std::string listing = vinta::testing_files::ReadFile(Path("prog.vnl"));
    if (c.found == nullptr) {
      EXPECT_NE(Out().find("include(deep.inc) not possible"), std::string::npos) << c.search << Out();
    } else {
      EXPECT_NE(listing.find(c.found), std::string::npos) << c.search;
    }
    EXPECT_EQ(listing.find("FromHidden"), std::string::npos) << c.search;
  }
}

}  // namespace

namespace {

/// Runs vinta with `args` in `directory`, its three standard streams on a new terminal; what
/// the terminal was sent, byte for byte.
std::string RunOnTerminal(const fs::path& directory, const std::vector<std::string>& args) {
  int terminal = -1;
  // In the child this returns 0, with the new terminal as its standard input, output and error.
  // The parent gets the other end, from which it reads what the program wrote.
  pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    // The child leaves by _exit, because exit would run the test program's exit handlers and flush
    // its copied buffers a second time.
    if (chdir(directory.c_str()) != 0) _exit(127);
    setenv("SOURCE_DATE_EPOCH", vinta::testing_files::kFixedDate, 1);
    unsetenv("VINTA");
    // execv takes pointers to non-const characters but doesn't write through them. The strings
    // belong to args, which lives until the call, and the list must end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(VINTA_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(VINTA_BINARY, argv.data());
    // Reached only if execv failed, as it doesn't return otherwise.
    _exit(127);
  }
  std::string sent;
  char block[4096];
  // Reads until the program has closed its end, which Linux reports as an error and not as 0, so
  // both end the loop. Waiting for the child first could hang: it would block once the terminal's
  // buffer is full.
  for (ssize_t got; (got = read(terminal, block, sizeof block)) > 0;) sent.append(block, static_cast<size_t>(got));
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  return sent;
}

using ProgressOnTerminal = ProjectRun;

TEST_F(ProgressOnTerminal, RewritesTheProgressLineInPlace) {
  std::string sent = RunOnTerminal(Path(""), {kSources, kOutput, "-PASCAL:FPC"});
  // The terminal turns each line feed into a carriage return and a line feed; the line may
  // be shown more than once on a slow machine, each time from its start.
  const std::string banner = "Page:   0\r\r\n";
  size_t start = sent.find(banner);
  ASSERT_NE(start, std::string::npos) << sent;
  start += banner.size();
  std::string progress = sent.substr(start, sent.find("\r\r\n", start) - start);
  // Each update starts with a carriage return and has no line end of its own, so "\r Sources: 2 of
  // 6\r Sources: 6 of 6" matches. The last one must be the full count.
  EXPECT_TRUE(std::regex_match(progress, std::regex("(\r Sources: [0-6] of 6)*\r Sources: 6 of 6"))) << progress;
  // The same project with its output not on a terminal: the count is written once, with no
  // carriage return in front. The directory is there from the run above, hence -REPLACE:ON.
  ASSERT_EQ(RunProject({"-REPLACE:ON"}), 0);
  EXPECT_NE(Out().find("Page:   0\r\n Sources: 6 of 6\r\n"), std::string::npos) << Out();
}

}  // namespace

namespace {

using InterruptedProject = ProjectRun;

TEST_F(InterruptedProject, LeavesEveryListingWholeOrAsItWasAndNoTemporaryFile) {
  // Sources long enough that the signal comes while they are read.
  std::string body = "unit U;\ninterface\nimplementation\nprocedure P;\nbegin\n";
  for (int i = 0; i < 20000; ++i) body += "  Counter" + std::to_string(i % 500) + " := Counter + 1;\n";
  body += "end;\nend.\n";
  constexpr int kSourcesMade = 48;
  for (int i = 0; i < kSourcesMade; ++i) WriteFile(Path("shapes/big" + std::to_string(i) + ".pas"), body);
  // A full run first, to learn what each file looks like when whole. The interrupted run below
  // takes the same options and date, so what it finishes must have these very bytes.
  ASSERT_EQ(RunProject({"-REPLACE:ON", "-JOBS:4"}), 0);
  std::map<std::string, std::string> whole = TreeOf(Path(kOutput));
  for (auto& [name, text] : whole) WriteFile(Path(std::string(kOutput) + "/" + name), "old\n");
  // The loop has put the old text over the marker as well, so its own content goes back before the
  // next run looks at the directory.
  WriteFile(Path("out/.vinta"), whole[".vinta"]);

  Launch launch = WithFixedDate({});
  // Start comes back while the program still runs, which leaves room to send it a signal; Wait
  // then collects its exit code.
  Start({kSources, kOutput, "-PASCAL:FPC", "-SEARCH:shapes/lib", "-REPLACE:ON", "-JOBS:4"}, launch);
  // Once the first listing is in place the others are being written.
  auto giveUp = std::chrono::steady_clock::now() + kPatience;
  // The time limit keeps a run that never writes this listing from holding up the test for good.
  while (ReadFile(Path("out/app.vnl")) == "old\n" && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Signal(SIGTERM);
  int code = Wait();
  EXPECT_EQ(code, 128 + SIGTERM);
  std::map<std::string, std::string> after = TreeOf(Path(kOutput));
  // An equal count means that no listing was lost and that no extra file was left under any name.
  EXPECT_EQ(after.size(), whole.size());
  size_t replaced = 0;
  for (const auto& [name, text] : after) {
    // A listing cut short is neither the old text nor the whole one and fails here.
    EXPECT_TRUE(text == "old\n" || text == whole[name]) << name;
    replaced += text != "old\n" && name != ".vinta";
  }
  // The marker is left out of the count, hence the 1. With 54 listings, the index and the marker
  // there are 56 files, so a run that got to the end would have replaced 55.
  EXPECT_LT(replaced, whole.size() - 1) << "the run ended before the signal";
  for (const auto& entry : fs::recursive_directory_iterator(Path(kOutput))) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name[0] != '.' || name == ".vinta") << name;
  }
}

}  // namespace
