// A tags file written for hand-made declarations over real files, read by vim itself:
// ":tag NAME" lands on the declaration's file and line, through vim's binary search of a
// file sorted with case folded, as vim users look names up.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/project_tags.h"
#include "forms/tags_form.h"
#include "scratch.h"
#include "test_files.h"
#include "testing/made_declaration.h"
#include "testing/string_channels.h"
#include "vim_run.h"

namespace fs = std::filesystem;

namespace {

using namespace vinta::testing_files;
using vinta::DeclKind;
using vinta::OwnerKind;

const char kShapes[] =
    "unit Shapes;\n"
    "interface\n"
    "type\n"
    "  TShape = class\n"
    "    {$I fields.inc}\n"
    "    function Area: Integer;\n"
    "  end;\n"
    "implementation\n"
    "function TShape.Area: Integer;\n"
    "begin\n"
    "  Result := FSide * FSide;\n"
    "end;\n"
    "end.\n";
const char kFields[] = "// the fields\n  FSide: Integer;\n";

class TagsInVim : public Scratch {
 protected:
  /// Writes the sources under src/ and their tags file as out/shapes.tags, as a run from
  /// the scratch directory writes it; names enough around them that a search of the file
  /// in any other order misses.
  void WriteTree() {
    fs::create_directories(Path("src/inc"));
    fs::create_directories(Path("out"));
    WriteFile(Path("src/shapes.pas"), kShapes);
    WriteFile(Path("src/inc/fields.inc"), kFields);
    vinta::StringChannel text;
    vinta::HeapBudget heap;
    vinta::TagsForm form(text, "out/shapes.tags", "src/shapes.pas", vinta::TagsPlace{"out/", dir_.string()}, heap);
    form.OnFileOpened(2, "src/inc/fields.inc", 1, 5);
    form.OnDeclaration(vinta::MadeDeclaration("Shapes", DeclKind::Unit, 1, 1));
    form.OnDeclaration(vinta::MadeDeclaration("TShape", DeclKind::Type, 1, 4));
    form.OnDeclaration(vinta::MadeDeclaration("FSide", DeclKind::Field, 2, 2, OwnerKind::Structure, "TShape"));
    form.OnDeclaration(vinta::MadeDeclaration("Area", DeclKind::Function, 1, 6, OwnerKind::Structure, "TShape"));
    form.OnDeclaration(vinta::MadeDeclaration("Area", DeclKind::Function, 1, 9, OwnerKind::Unit, "", true));
    for (const char* stem : {"a", "Z", "_", "f", "T", "s", "x_", "X"}) {
      for (int i = 0; i < 40; ++i) form.OnDeclaration(vinta::MadeDeclaration(stem + std::to_string(i), DeclKind::Var, 1, 13));
    }
    form.End(0);
    WriteFile(Path("out/shapes.tags"), text.text);
  }

  /// Where vim's cursor stands after each of `lookups`, ":tag" commands run from the
  /// scratch directory's `from` with `settings`: "file:line", a line each.
  std::string Landings(const std::string& settings, const std::vector<std::string>& lookups,
                       const std::string& tags = "out/shapes.tags", const std::string& from = "") {
    // Vim takes ten commands at most on its command line: these stand in a script.
    std::string script = "set tags=" + tags + " " + settings + "\nredir! > " + Path("landings").string() + "\n";
    for (const std::string& name : lookups) {
      script += "silent! tag " + name + "\nsilent echo expand('%') . ':' . line('.')\nenew!\n";
    }
    WriteFile(Path("lookups.vim"), script + "redir END\nqa!\n");
    // A name vim does not find makes it end with 1; what it found stands in the file.
    fs::remove(Path("landings"));
    if (RunVim(Path(from), "-S " + Path("lookups.vim").string()) == -1 || !fs::exists(Path("landings"))) {
      return "vim failed";
    }
    return LandingLines(ReadFile(Path("landings")), "[^ ]*:[0-9]+");
  }
};

TEST_F(TagsInVim, TagLandsOnTheDeclarationsFileAndLine) {
  if (VimMissing()) GTEST_SKIP() << kNoVim;
  WriteTree();
  // The method's declaration in the class comes before its body, which is the file's own.
  EXPECT_EQ(Landings("noignorecase", {"TShape", "Area", "FSide", "tshape", "x_7"}),
            "src/shapes.pas:4\nsrc/shapes.pas:6\nsrc/inc/fields.inc:2\n:1\nsrc/shapes.pas:13\n");
  // As vim users look names up whose case they do not recall.
  EXPECT_EQ(Landings("ignorecase", {"tshape", "AREA", "fside", "X_7"}),
            "src/shapes.pas:4\nsrc/shapes.pas:6\nsrc/inc/fields.inc:2\nsrc/shapes.pas:13\n");
  EXPECT_EQ(Landings("ignorecase tagcase=match", {"tshape", "TShape"}), ":1\nsrc/shapes.pas:4\n");
}

TEST_F(TagsInVim, AProjectsTagsLeadFromItsOutputDirectoryIntoEverySourcesDirectory) {
  if (VimMissing()) GTEST_SKIP() << kNoVim;
  // The shapes project's files, its output directory beside it, and the tags of its units
  // that declare Twice in lib/ and Version in the include file they share.
  fs::copy(fs::path(VINTA_SOURCE_DIR) / "tests/projects/shapes", Path("shapes"), fs::copy_options::recursive);
  fs::create_directories(Path("shapes.vinta"));
  vinta::SourceFacts geometry;
  geometry.path = "geometry.pas";
  geometry.files = {"geometry.pas", "common.inc"};
  geometry.decls = {vinta::MadeDeclaration("Dist", DeclKind::Function, 1, 13),
                    vinta::MadeDeclaration("Version", DeclKind::Const, 2, 2, OwnerKind::Unit, "", true)};
  vinta::SourceFacts helpers;
  helpers.path = "lib/lib.helpers.pp";
  helpers.files = {"lib/lib.helpers.pp", "common.inc"};
  helpers.decls = {vinta::MadeDeclaration("Version", DeclKind::Const, 2, 2),
                   vinta::MadeDeclaration("Twice", DeclKind::Function, 1, 9)};
  vinta::ProjectFacts project;
  project.sources = {geometry, helpers};
  vinta::StringChannel text;
  vinta::HeapBudget heap;
  vinta::WriteProjectTags(project, "shapes", vinta::TagsPlace{"shapes.vinta/", dir_.string()}, heap, text,
                          "shapes.vinta/tags");
  WriteFile(Path("shapes.vinta/tags"), text.text);
  EXPECT_EQ(Landings("ignorecase", {"twice", "Dist", "VERSION"}, "tags", "shapes.vinta"),
            "../shapes/lib/lib.helpers.pp:9\n../shapes/geometry.pas:13\n../shapes/common.inc:2\n");
}

TEST_F(TagsInVim, AProjectRunsTagsFileLeadsVimIntoEverySourcesDirectory) {
  if (VimMissing()) GTEST_SKIP() << kNoVim;
  fs::copy(fs::path(VINTA_SOURCE_DIR) / "tests/projects/shapes", Path("shapes"), fs::copy_options::recursive);
  ASSERT_EQ(Run({"shapes", "out", "-PASCAL:FPC", "-SEARCH:shapes/lib", "-FORMAT:TAGS"}), 0) << Out() << Err();
  // From the output directory, as the tags file's own directory: a unit in lib/, the
  // include file both units read, a method's parameter.
  EXPECT_EQ(Landings("ignorecase", {"twice", "Version", "Describe", "AX"}, "tags", "out"),
            "../shapes/lib/lib.helpers.pp:9\n../shapes/common.inc:2\n../shapes/geometry.pas:14\n../shapes/base.pas:16\n");
}

}  // namespace
