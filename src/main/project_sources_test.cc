/*
 * Checks how a project's sources are chosen, ordered and named, with no disk access: directory
 * walks run on an in-memory file system, and lists are passed as text. The stem cases call
 * OutputStems directly, while the directory and list tests reach it through the numbering step
 * that sorts paths, drops duplicates and joins each path to the root.
 */
#include "main/project_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_file_system.h"

namespace vinta {
namespace {

// OutputStems does not sort, so `paths` must already be in byte order; `stems` answers it index by
// index.
struct StemCase {
  std::vector<std::string> paths;
  std::vector<std::string> stems;
};

class OutputStemsTest : public testing::TestWithParam<StemCase> {};

TEST_P(OutputStemsTest, KeepTheExtensionOnlyWhereNamesClash) {
  CaseTables tables;
  EXPECT_EQ(OutputStems(tables, GetParam().paths), GetParam().stems);
}

// In the last case A.pas and a.pas both count under the stem A, so each keeps its extension;
// "A.PAS" is then already taken when a.pas comes, which makes it a.pas.2.
INSTANTIATE_TEST_SUITE_P(
    Paths, OutputStemsTest,
    testing::Values(StemCase{{"a.pas", "b.pp"}, {"a", "b"}},
                    StemCase{{"a.pas", "a.pp", "b.pas"}, {"a.pas", "a.pp", "b"}},
                    // The names of created files are matched ignoring case.
                    StemCase{{"A.PAS", "a.pp"}, {"A.PAS", "a.pp"}},
                    // Two directories: no clash.
                    StemCase{{"rtl/a.pas", "x/a.pp"}, {"rtl/a", "x/a"}},
                    StemCase{{"lib/vendor.lib.pas", "lib/vendor.pas"}, {"lib/vendor.lib", "lib/vendor"}},
                    // The project's index keeps its name; below the top there is none.
                    StemCase{{"Index.pas", "sub/index.pas"}, {"Index.pas", "sub/index"}},
                    StemCase{{"A.pas", "B.pas", "a.pas", "b.pp"}, {"A.pas", "B.pas", "a.pas.2", "b.pp"}}));

// SourcesBelow filters by extension alone, so the hidden directories must already be left out by
// the file system's ListTree.
TEST(SourcesBelowTest, TakesPascalSourcesInByteOrderAndSkipsHiddenDirectories) {
  CaseTables tables;
  MemoryFileSystem files(tables.UpperTable());
  for (const char* name : {"p/b.pas", "p/B.PP", "p/a/z.lpr", "p/a/y.dpr", "p/c.p", "p/n.inc", "p/n.dpk",
                           "p/readme.txt", "p/.git/x.pas", "p/sub/.cache/y.pas", "p/sub/Ok.Pas", "q/other.pas"}) {
    files.AddFile(name, "");
  }
  ProjectSources project = SourcesBelow(files, tables, "p");
  std::vector<std::string> paths, opened, stems;
  for (const ProjectSource& source : project.sources) {
    paths.push_back(source.path);
    opened.push_back(source.opened);
    stems.push_back(source.outputStem);
  }
  // Upper case sorts before lower case in bytes, so B.PP comes first. It shares the stem B with
  // b.pas, and both keep their extensions.
  EXPECT_EQ(paths, (std::vector<std::string>{"B.PP", "a/y.dpr", "a/z.lpr", "b.pas", "c.p", "sub/Ok.Pas"}));
  EXPECT_EQ(opened.front(), "p/B.PP");
  EXPECT_EQ(stems, (std::vector<std::string>{"B.PP", "a/y", "a/z", "b.pas", "c", "sub/Ok"}));
  EXPECT_EQ(project.name, "p");
}

// `label` becomes part of the test's name, so it must be unique and hold only letters and digits.
// `root` is expected without its trailing slash, except for "/" itself.
struct ListCase {
  const char* label;
  const char* text;
  const char* root;
  std::vector<std::string> paths;
};

// GoogleTest finds this by argument-dependent lookup and shows the label when a case fails.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.label; }

class SourcesOfListTest : public testing::TestWithParam<ListCase> {};

TEST_P(SourcesOfListTest, FindTheCommonRootAndNumberThePaths) {
  CaseTables tables;
  const ListCase& c = GetParam();
  ProjectSources project = SourcesOfList(tables, c.text, "dir/units.txt");
  std::vector<std::string> paths;
  for (const ProjectSource& source : project.sources) {
    paths.push_back(source.path);
    EXPECT_EQ(source.opened, project.root.empty() ? source.path
                                                   : project.root + (project.root == "/" ? "" : "/") + source.path);
  }
  EXPECT_EQ(project.root, c.root);
  EXPECT_EQ(paths, c.paths);
  EXPECT_EQ(project.name, "units");
}

// Roots are compared with their trailing slash: "src/" does not begin "srcx/b.pas", so that root
// shrinks to empty.
INSTANTIATE_TEST_SUITE_P(
    Lists, SourcesOfListTest,
    testing::Values(ListCase{"OneDirectory", "src/b.pas\nsrc/a.pas\n", "src", {"a.pas", "b.pas"}},
                    ListCase{"BlankLinesAndCarriageReturns", "\r\nsrc/x/b.pas\r\n   \n\nsrc/a.pas", "src",
                             {"a.pas", "x/b.pas"}},
                    ListCase{"NameThatOnlyBeginsTheSame", "src/a.pas\nsrcx/b.pas\n", "", {"src/a.pas", "srcx/b.pas"}},
                    ListCase{"DotSlashAndBackslash", "./rtl/a.pas\nrtl\\u\\b.pp\n", "rtl", {"a.pas", "u/b.pp"}},
                    ListCase{"Twice", "a.pas\na.pas\n", "", {"a.pas"}},
                    ListCase{"Absolute", "/usr/src/a.pas\n/usr/lib/b.pas\n", "/usr", {"lib/b.pas", "src/a.pas"}},
                    ListCase{"AtTheTop", "/a.pas\n/b/c.pas\n", "/", {"a.pas", "b/c.pas"}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vinta
