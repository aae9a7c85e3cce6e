/*
 * Checks what a form is told when CrossTargets stands before it. A small made project gives the
 * refs, Told makes the names as a reader would tell them, and Recorder writes down each name that
 * reaches the form as one line of text. Comparing those lines shows which names got a target from
 * another source and which went on unchanged.
 */
#include "forms/cross_targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/made_declaration.h"
#include "testing/made_facts.h"

namespace vinta {
namespace {

/// What the form was told of each name: its place, and its target with its page and path.
struct Recorder : NameFactsListener {
  // Everything is copied into a string at once, since the target is valid only while the form is
  // being told it.
  void OnNameFacts(const NameFacts& facts) override {
    std::string told = std::to_string(facts.line) + ":" + std::to_string(facts.column);
    if (facts.target != nullptr) {
      told += " " + facts.target->name + "@" + std::to_string(facts.target->file) + ":" +
              std::to_string(facts.target->line) + " " + std::string(facts.targetPage) + " " +
              std::string(facts.targetPath);
    }
    names.push_back(told);
  }
  std::vector<std::string> names;
};

/// Source 0 uses; source 1 ("lib/shapes.pas") declares Area in its source and Side in its
/// include file, file 2; source 2 is the same, but its run stopped.
ProjectFacts MadeProject(std::vector<SourceRef> refs) {
  ProjectFacts project;
  SourceFacts user;
  user.path = "app.lpr";
  user.outputStem = "app";
  user.files = {"app.lpr"};
  user.refs = std::move(refs);
  SourceFacts shapes;
  shapes.path = "lib/shapes.pas";
  shapes.outputStem = "lib/shapes";
  shapes.files = {"lib/shapes.pas", "common.inc"};
  shapes.decls = {MadeDeclaration("Area", DeclKind::Function, 1, 7), MadeDeclaration("Side", DeclKind::Const, 2, 3)};
  shapes.ran = true;
  // A full copy of shapes with only `ran` changed, so a ref into it can fail for no other reason.
  SourceFacts stopped = shapes;
  stopped.ran = false;
  // The order gives the numbers the refs use: 0 the user, 1 shapes, 2 the stopped one.
  project.sources = {user, shapes, stopped};
  return project;
}

// Always in file 1 and without page or path, so these show up in a record only when CrossTargets
// adds them.
NameFacts Told(int64_t line, int32_t column, const Declaration* target = nullptr) {
  return NameFacts{nullptr, 1, line, column, {}, nullptr, target};
}

TEST(CrossTargetsTest, AUseResolvedInAnotherSourceIsToldWithItsDeclarationPageAndPath) {
  Declaration local = MadeDeclaration("Local", DeclKind::Var, 1, 2);
  struct Case {
    const char* what;
    std::vector<SourceRef> refs;
    std::vector<NameFacts> told;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"in lockstep",
       {MadeRef(4, 3), MadeRef(4, 9, 1, 0), MadeRef(5, 1, 1, 1)},
       {Told(4, 3), Told(4, 9), Told(5, 1)},
       {"4:3", "4:9 Area@1:7 lib/shapes lib/shapes.pas", "5:1 Side@2:3 lib/shapes common.inc"}},
      {"references told no name are passed over",
       {MadeRef(4, 3), MadeRef(4, 6), MadeRef(4, 7), MadeRef(4, 9, 1, 0)},
       {Told(4, 3), Told(4, 9)},
       {"4:3", "4:9 Area@1:7 lib/shapes lib/shapes.pas"}},
      {"a name with no reference goes on as told, the next one still matched",
       {MadeRef(4, 3), MadeRef(4, 9, 1, 0)},
       {Told(4, 3), Told(4, 5), Told(4, 9)},
       {"4:3", "4:5", "4:9 Area@1:7 lib/shapes lib/shapes.pas"}},
      {"a name told in another file at the same line and column is not the reference",
       {MadeRef(4, 9, 1, 0, 2)},
       {Told(4, 9)},
       {"4:9"}},
      {"a target in the source itself is the one the reader told",
       {MadeRef(4, 3, -1, 0), MadeRef(4, 9, 0, 0)},
       {Told(4, 3, &local), Told(4, 9, &local)},
       {"4:3 Local@1:2  ", "4:9 Local@1:2  "}},
      {"a target the project does not hold is none",
       {MadeRef(4, 3, 3, 0), MadeRef(4, 9, 1, 2)},
       {Told(4, 3), Told(4, 9)},
       {"4:3", "4:9"}},
      {"a source whose run stopped has nothing to lead to", {MadeRef(4, 3, 2, 0)}, {Told(4, 3)}, {"4:3"}},
  };
  for (const Case& c : cases) {
    ProjectFacts project = MadeProject(c.refs);
    Recorder form;
    // CrossTargets keeps references to the project and the form, so both are made first and live
    // as long as it does.
    CrossTargets cross(project, 0, form);
    for (const NameFacts& facts : c.told) cross.OnNameFacts(facts);
    EXPECT_EQ(form.names, c.expected) << c.what;
  }
}

// The three calls take the next place from 0 to 1, then to 2, where no reference is left. The
// third name therefore goes on bare, though two references at its place were there before.
TEST(CrossTargetsTest, AReferenceIsMatchedOnceAndOnlyAhead) {
  // The same name told twice at one place (a file included twice lists its lines again)
  // meets the second of the two references, then none.
  ProjectFacts project = MadeProject({MadeRef(4, 9, 1, 0), MadeRef(4, 9, 1, 1)});
  Recorder form;
  CrossTargets cross(project, 0, form);
  for (int i = 0; i < 3; ++i) cross.OnNameFacts(Told(4, 9));
  EXPECT_EQ(form.names, (std::vector<std::string>{"4:9 Area@1:7 lib/shapes lib/shapes.pas",
                                                  "4:9 Side@2:3 lib/shapes common.inc", "4:9"}));
}

TEST(CrossTargetsTest, ASourceTheProjectDoesNotHoldTellsTheNamesAsTheyCome) {
  ProjectFacts project = MadeProject({MadeRef(4, 9, 1, 0)});
  Recorder form;
  // The project holds three sources, so number 7 gives no refs to match. The name goes on bare
  // even though a ref of source 0 stands at the same place.
  CrossTargets cross(project, 7, form);
  cross.OnNameFacts(Told(4, 9));
  EXPECT_EQ(form.names, std::vector<std::string>{"4:9"});
}

TEST(CrossTargetsTest, ANameFarBeyondItsPlaceInTheFactsIsNotMatched) {
  // The run again parted from the facts: names are not matched to references far ahead.
  std::vector<SourceRef> refs;
  // Fills 200 places before the wanted reference, which lands at index 200. The search from 0
  // looks at 64 references, 0 to 63, and does not reach it.
  for (int32_t column = 1; column <= 200; ++column) refs.push_back(MadeRef(1, column));
  refs.push_back(MadeRef(2, 1, 1, 0));
  ProjectFacts project = MadeProject(refs);
  Recorder form;
  CrossTargets cross(project, 0, form);
  cross.OnNameFacts(Told(2, 1));
  // The target is one that would otherwise be told, Area of source 1, so its absence comes from
  // the distance alone.
  EXPECT_EQ(form.names, std::vector<std::string>{"2:1"});
}

}  // namespace
}  // namespace vinta
