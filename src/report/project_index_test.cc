/*
 * These tests build the facts of small projects by hand, let WriteProjectIndex write them into a
 * channel in memory and compare the whole text, page headers included, with the one expected. The
 * helpers make refs and sources. IndexText gives every index a machine, run and listing of its
 * own, so no test depends on another. Refs name declarations by their place in a source's vector,
 * so the order in which sources and declarations are listed is part of the data. Since the
 * comparison is of whole texts, a changed blank or line count in one entry can also move the page
 * breaks behind it.
 */
#include "report/project_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/made_declaration.h"
#include "testing/test_machine.h"

namespace vinta {
namespace {

/// A use on `line` of `file` that resolves to the declaration `target` of the source
/// `targetSource` (-1: its own).
SourceRef Use(int64_t line, int32_t targetSource, int32_t target, RefMark mark = RefMark::Used, int32_t file = 1) {
  SourceRef ref;
  ref.line = line;
  ref.file = file;
  ref.target = target;
  ref.targetSource = targetSource;
  ref.mark = mark;
  return ref;
}
/// The occurrence that makes the declaration `decl`: no use of it.
SourceRef Declares(int64_t line, int32_t decl) {
  // With a target of -1 the ref resolves to nothing, so the index shows no '*' for it. A routine's
  // second heading, at its body, is made with Use and the mark Declared instead, and does show, as
  // "base.pas:20*".
  SourceRef ref = Use(line, -1, -1, RefMark::Declared);
  ref.declares = decl;
  return ref;
}
/// A use left unresolved.
SourceRef Unresolved(int64_t line) { return Use(line, -1, -1); }

// `files` begins with the source's own path and goes on with its include files: file 1 of a ref or
// a declaration is the first of them, and the writer takes the shown path from there.
SourceFacts Source(std::string path, std::vector<std::string> files, std::vector<Declaration> decls,
                   std::vector<SourceRef> refs) {
  SourceFacts source;
  source.path = std::move(path);
  source.files = std::move(files);
  source.decls = std::move(decls);
  source.refs = std::move(refs);
  source.ran = true;
  return source;
}

/// Writes the index of `facts` with `title`, `pageLength` and `columns`; returns the text.
std::string IndexText(const ProjectFacts& facts, const std::string& title, int32_t pageLength = kDefaultPageLength,
                      int32_t columns = kDefaultColumns) {
  // A new run for each text starts the page numbers again, so each expected text begins with the
  // header of page 1.
  TestMachine machine;
  Run run(machine.services);
  ResetRunState(run);
  // The settings must stand before WriteProjectIndex is called: its writer works out the width of
  // a line from `columns` once, when it is made.
  run.settings.title = title;
  run.settings.pageLength = pageLength;
  run.settings.columns = columns;
  StringChannel channel;
  // The writer takes a reference to the run's listing when it is made, so the listing has to exist
  // by then.
  run.listing = std::make_unique<TextWriter>(channel, "INDEX.VNL");
  WriteProjectIndex(facts, run);
  // The listing keeps its text in a buffer and passes it on by itself only when the buffer runs
  // full, which these short texts do not bring about. Without this the channel would still be
  // empty when its text is returned.
  run.listing->Drain();
  return channel.text;
}

// The line ends are those of TextWriter::EndLine, so expected lines are written without them.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Sources in path order; the numbers of each source's declarations are those its refs name.
enum : int32_t { kApp, kBase, kGeometry, kHelpers };
// These must keep the order of the declarations given for base.pas in ShapesFacts, since a ref's
// target is an index into them: kTPoint is 3, the fourth declaration. One put in between on one
// side only would turn refs to its neighbours.
enum : int32_t { kBaseUnit, kBaseScale, kOrigin, kTPoint, kX, kY, kMakePoint, kAX, kAY };
// Dist and Describe each have a parameter A, numbers 3 and 6. They share one key, so the entry "a"
// lists both, each with its own uses below it.
enum : int32_t { kGeometryUnit, kGeometryScale, kDist, kDistA, kDistB, kDescribe, kDescribeA, kGeometryVersion };
enum : int32_t { kHelpersUnit, kHelpersVersion, kTwice, kTwiceN };

/// The shapes project's app, base, geometry and lib.helpers, as the collector and the
/// resolution across units leave them.
ProjectFacts ShapesFacts() {
  ProjectFacts facts;
  facts.sources.push_back(Source("app.lpr", {"app.lpr"},
                                 {MadeDeclaration("App", DeclKind::Program, 1, 1),
                                  MadeDeclaration("P", DeclKind::Var, 1, 8),
                                  MadeDeclaration("Area", DeclKind::Var, 1, 9)},
                                 {Declares(1, 0), Use(5, kBase, kBaseUnit), Use(5, kGeometry, kGeometryUnit),
                                  Declares(8, 1), Use(8, kBase, kTPoint), Declares(9, 2),
                                  Use(12, -1, 1, RefMark::Assigned), Use(12, kBase, kMakePoint),
                                  Use(13, -1, 2, RefMark::Assigned), Use(13, kGeometry, kGeometryScale),
                                  Use(13, kGeometry, kDist), Use(13, -1, 1), Use(13, kBase, kOrigin),
                                  Use(16, kGeometry, kGeometryUnit), Use(16, kGeometry, kDescribe), Use(16, -1, 1),
                                  Use(17, -1, 2), Unresolved(17)}));
  // Only Base and Scale have a ref that declares them. The others are listed all the same, because
  // the writer takes the names from the declarations and only the uses from the refs.
  facts.sources.push_back(Source(
      "base.pas", {"base.pas"},
      {MadeDeclaration("Base", DeclKind::Unit, 1, 1), MadeDeclaration("Scale", DeclKind::Const, 1, 8),
       MadeDeclaration("Origin", DeclKind::Const, 1, 9), MadeDeclaration("TPoint", DeclKind::Type, 1, 12),
       MadeDeclaration("X", DeclKind::Field, 1, 13), MadeDeclaration("Y", DeclKind::Field, 1, 13),
       MadeDeclaration("MakePoint", DeclKind::Function, 1, 16), MadeDeclaration("AX", DeclKind::Parameter, 1, 16),
       MadeDeclaration("AY", DeclKind::Parameter, 1, 16)},
      {Declares(1, kBaseUnit), Declares(8, kBaseScale), Use(16, -1, kTPoint),
       Use(20, -1, kMakePoint, RefMark::Declared),
       Use(20, -1, kTPoint), Use(22, -1, kX, RefMark::Assigned), Use(22, -1, kAX),
       Use(23, -1, kY, RefMark::Assigned), Use(23, -1, kAY)}));
  facts.sources.push_back(Source(
      "geometry.pas", {"geometry.pas", "common.inc"},
      {MadeDeclaration("Geometry", DeclKind::Unit, 1, 1), MadeDeclaration("Scale", DeclKind::Const, 1, 11),
       MadeDeclaration("Dist", DeclKind::Function, 1, 13), MadeDeclaration("A", DeclKind::Parameter, 1, 13),
       MadeDeclaration("B", DeclKind::Parameter, 1, 13), MadeDeclaration("Describe", DeclKind::Procedure, 1, 14),
       MadeDeclaration("A", DeclKind::Parameter, 1, 14), MadeDeclaration("Version", DeclKind::Const, 2, 2)},
      {Use(7, kBase, kBaseUnit), Use(13, kBase, kTPoint), Use(14, kBase, kTPoint),
       Declares(2, kGeometryVersion), Use(22, -1, kDist, RefMark::Declared), Use(22, kBase, kTPoint),
       Use(24, -1, kDistA), Use(24, kBase, kX), Use(24, -1, kDistB), Use(24, -1, kDistA), Use(24, kBase, kY),
       Use(24, -1, kDistB), Unresolved(24), Unresolved(24), Use(24, kHelpers, kTwice), Use(24, -1, kGeometryVersion),
       Use(27, -1, kDescribe, RefMark::Declared), Use(27, kBase, kTPoint), Use(29, -1, kDescribeA),
       Use(29, kBase, kX), Use(29, -1, kDescribeA), Use(29, kBase, kY), Use(29, -1, kGeometryScale)}));
  // "Lib.Helpers" has 11 letters and signs, one fewer than the names' column is wide, so it still
  // shares its line with the declaration, one blank between them.
  facts.sources.push_back(Source(
      "lib/lib.helpers.pp", {"lib/lib.helpers.pp", "common.inc"},
      {MadeDeclaration("Lib.Helpers", DeclKind::Unit, 1, 1), MadeDeclaration("Version", DeclKind::Const, 2, 2),
       MadeDeclaration("Twice", DeclKind::Function, 1, 9), MadeDeclaration("N", DeclKind::Parameter, 1, 9)},
      {Declares(1, kHelpersUnit), Use(13, -1, kTwice, RefMark::Declared), Use(15, -1, kTwiceN),
       Use(15, -1, kHelpersVersion)}));
  return facts;
}

// The page break depends on the number of lines before it. The entry "n" starts with 43 lines on
// the page and still finds room, while "origin" would start with 46 and does not. A use added to
// an earlier entry can therefore move the second header.
TEST(ProjectIndexTest, EachDeclarationWithItsUsesAcrossTheProject) {
  // Declarations start behind 12 places, the path heading a group behind 14 and the uses behind
  // 16. The mark of a plain use is itself a blank, so two blanks follow it before the next use and
  // one stays at the line's end. An editor that strips trailing blanks would break these texts.
  const std::string expected =
      PageHeaderText("SHAPES", 1) +
      Lines({"a           geometry.pas:13 parameter",
             "              geometry.pas",
             "                geometry.pas:24  geometry.pas:24 ",
             "            geometry.pas:14 parameter",
             "              geometry.pas",
             "                geometry.pas:29  geometry.pas:29 ",
             "app         app.lpr:1 program",
             "area        app.lpr:9 var",
             "              app.lpr",
             "                app.lpr:13= app.lpr:17 ",
             "ax          base.pas:16 parameter",
             "              base.pas",
             "                base.pas:22 ",
             "ay          base.pas:16 parameter",
             "              base.pas",
             "                base.pas:23 ",
             "b           geometry.pas:13 parameter",
             "              geometry.pas",
             "                geometry.pas:24  geometry.pas:24 ",
             "base        base.pas:1 unit",
             "              app.lpr",
             "                app.lpr:5 ",
             "              geometry.pas",
             "                geometry.pas:7 ",
             "describe    geometry.pas:14 procedure",
             "              app.lpr",
             "                app.lpr:16 ",
             "              geometry.pas",
             "                geometry.pas:27*",
             "dist        geometry.pas:13 function",
             "              app.lpr",
             "                app.lpr:13 ",
             "              geometry.pas",
             "                geometry.pas:22*",
             "geometry    geometry.pas:1 unit",
             "              app.lpr",
             "                app.lpr:5  app.lpr:16 ",
             "lib.helpers lib/lib.helpers.pp:1 unit",
             "makepoint   base.pas:16 function",
             "              app.lpr",
             "                app.lpr:12 ",
             "              base.pas",
             "                base.pas:20*",
             "n           lib/lib.helpers.pp:9 parameter",
             "              lib/lib.helpers.pp",
             "                lib/lib.helpers.pp:15 "}) +
      // Full with 46 lines: the next entry begins the next page.
      PageHeaderText("SHAPES", 2) +
      Lines({"origin      base.pas:9 const",
             "              app.lpr",
             "                app.lpr:13 ",
             "p           app.lpr:8 var",
             "              app.lpr",
             "                app.lpr:12= app.lpr:13  app.lpr:16 ",
             // Base's Scale is shadowed by Geometry's wherever both are used.
             "scale       base.pas:8 const",
             "            geometry.pas:11 const",
             "              app.lpr",
             "                app.lpr:13 ",
             "              geometry.pas",
             "                geometry.pas:29 ",
             "tpoint      base.pas:12 type",
             "              app.lpr",
             "                app.lpr:8 ",
             "              base.pas",
             "                base.pas:16  base.pas:20 ",
             "              geometry.pas",
             "                geometry.pas:13  geometry.pas:14  geometry.pas:22  geometry.pas:27 ",
             "twice       lib/lib.helpers.pp:9 function",
             "              geometry.pas",
             "                geometry.pas:24 ",
             "              lib/lib.helpers.pp",
             "                lib/lib.helpers.pp:13*",
             // One include file, a declaration of each source that includes it.
             "version     common.inc:2 const",
             "              geometry.pas",
             "                geometry.pas:24 ",
             "            common.inc:2 const",
             "              lib/lib.helpers.pp",
             "                lib/lib.helpers.pp:15 ",
             "x           base.pas:13 field",
             "              base.pas",
             "                base.pas:22=",
             "              geometry.pas",
             "                geometry.pas:24  geometry.pas:29 ",
             "y           base.pas:13 field",
             "              base.pas",
             "                base.pas:23=",
             "              geometry.pas",
             "                geometry.pas:24  geometry.pas:29 "});
  EXPECT_EQ(IndexText(ShapesFacts(), "SHAPES"), expected);
}

// The width decides the wrap, not a count of uses. "u.pas:10=" takes 9 places, from 16 to 25; a
// blank and "u.pas:11 " bring the line to 35 of 36. "u.inc:2 " with its blank would reach 44, so
// it begins the next line.
TEST(ProjectIndexTest, UsesWrapAndPagesBreakAsTheListingsIndexDoes) {
  ProjectFacts facts;
  // u.pas includes u.inc on its line 12.
  facts.sources.push_back(Source("u.pas", {"u.pas", "u.inc"},
                                 {MadeDeclaration("U", DeclKind::Unit, 1, 1),
                                  MadeDeclaration("Count", DeclKind::Var, 1, 3),
                                  MadeDeclaration("RatherLongName", DeclKind::Const, 1, 4)},
                                 {Declares(1, 0), Declares(3, 1), Declares(4, 2), Use(10, -1, 1, RefMark::Assigned),
                                  Use(11, -1, 1), Use(2, -1, 1, RefMark::Used, 2),
                                  Use(3, -1, 1, RefMark::Assigned, 2), Use(13, -1, 1), Use(14, -1, 1)}));
  // These refs name source 0 by its number: one use of U, then two of Count, which give the entry
  // "count" a second group.
  facts.sources.push_back(Source("v.pas", {"v.pas"}, {MadeDeclaration("V", DeclKind::Unit, 1, 1)},
                                 {Declares(1, 0), Use(3, 0, 0), Use(5, 0, 1), Use(6, 0, 1)}));
  // Four columns: a line of the listing's index 12 + 4 * 6 places wide, two uses here.
  const std::string expected = PageHeaderText("UV", 1) +
                               Lines({"count       u.pas:3 var",
                                      "              u.pas",
                                      "                u.pas:10= u.pas:11 ",
                                      "                u.inc:2  u.inc:3=",
                                      "                u.pas:13  u.pas:14 "}) +
                               PageHeaderText("UV", 2) +
                               Lines({"              v.pas",
                                      "                v.pas:5  v.pas:6 ",
                                      "ratherlongname",
                                      "            u.pas:4 const"}) +
                               PageHeaderText("UV", 3) +
                               Lines({"u           u.pas:1 unit",
                                      "              v.pas",
                                      "                v.pas:3 "}) +
                               PageHeaderText("UV", 4) + Lines({"v           v.pas:1 unit"});
  // Pages of five lines, four columns. The first page fills inside "count", whose group for v.pas
  // goes on under the second header without the name repeated. "ratherlongname" begins there with
  // two lines used, which leaves the three an entry needs. Then four are used, so "u" opens page
  // 3, and its three lines leave only two, so "v" opens page 4.
  EXPECT_EQ(IndexText(facts, "UV", 5, 4), expected);
}

TEST(ProjectIndexTest, NamesStandInTheOrderOfTheirKeysOneEntryAKey) {
  ProjectFacts facts;
  // "b_x" is declared first, so the expected order can come only from the sort, not from the order
  // of the facts.
  facts.sources.push_back(Source("a.pas", {"a.pas"},
                                 {MadeDeclaration("b_x", DeclKind::Var, 1, 2),
                                  MadeDeclaration("Ba", DeclKind::Var, 1, 3)},
                                 {}));
  // "Ba" and "BA" give the same key and so one entry, in which the declaration of the earlier
  // source comes first.
  facts.sources.push_back(Source("b.pas", {"b.pas"}, {MadeDeclaration("BA", DeclKind::Const, 1, 1)}, {}));
  // "BA" before "B_X" as upper-cased keys, though "b_x" stands before "ba" as spelled.
  EXPECT_EQ(IndexText(facts, "AB"), PageHeaderText("AB", 1) + Lines({"ba          a.pas:3 var",
                                                                      "            b.pas:1 const",
                                                                      "b_x         a.pas:2 var"}));
}

TEST(ProjectIndexTest, RefsNamingNoDeclarationOfTheProjectAreNoUses) {
  ProjectFacts facts;
  // Beyond the declarations of its own source and of the other, and in no source at all;
  // then the one good use, by its own source's number.
  facts.sources.push_back(Source("a.pas", {"a.pas"}, {MadeDeclaration("A", DeclKind::Unit, 1, 1)},
                                 {Use(2, -1, 1), Use(3, 1, 1), Use(4, 2, 0), Use(5, 0, 0)}));
  // Counted through the whole project, A is declaration 0 and B is 1. The first ref of a.pas, to
  // number 1 of its own source, would land on B if targets were not held to the range of their
  // source, so B must show no uses here.
  facts.sources.push_back(Source("b.pas", {"b.pas"}, {MadeDeclaration("B", DeclKind::Unit, 1, 1)}, {}));
  EXPECT_EQ(IndexText(facts, "AB"), PageHeaderText("AB", 1) + Lines({"a           a.pas:1 unit",
                                                                      "              a.pas",
                                                                      "                a.pas:5 ",
                                                                      "b           b.pas:1 unit"}));
}

// No entry asks for a page in either case, so the header comes from the check at the end of the
// writer's Write, which finds the page number unchanged.
TEST(ProjectIndexTest, AProjectWithoutDeclarationsHasItsPageHeaderAlone) {
  ProjectFacts facts;
  // The unresolved ref shows that refs alone make no entry.
  facts.sources.push_back(Source("empty.pas", {"empty.pas"}, {}, {Unresolved(1)}));
  EXPECT_EQ(IndexText(facts, "EMPTY"), PageHeaderText("EMPTY", 1));
  // Here there is not even a source, so the writer's tables of shown paths are empty too.
  EXPECT_EQ(IndexText(ProjectFacts{}, "NONE"), PageHeaderText("NONE", 1));
}

}  // namespace
}  // namespace vinta
