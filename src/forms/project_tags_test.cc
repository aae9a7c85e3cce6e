/*
 * Checks how paths are opened from a project's root and what tags a project of two sources gets.
 * Both sources read an include file that declares Version, and this drives the choice between
 * declarations at one place. The first tags test has them share the file; the second renames it in
 * one source, so that both declarations are told.
 */
#include "forms/project_tags.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/made_declaration.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

TEST(ProjectTagsTest, AFilesPathIsOpenedFromTheProjectsDirectoryUnlessItStandsElsewhere) {
  struct Case {
    const char* path;
    const char* root;
    const char* opened;
  };
  // A root gets a slash only where it lacks one, and an empty root adds nothing. In "..x/a.pp" the
  // first three bytes are "..x" and not "../", so it is an ordinary name below the root.
  const Case cases[] = {
      {"lib/a.pp", "shapes", "shapes/lib/a.pp"},
      {"lib/a.pp", "shapes/", "shapes/lib/a.pp"},
      {"lib/a.pp", "/src/shapes/", "/src/shapes/lib/a.pp"},
      {"lib/a.pp", "", "lib/a.pp"},
      {"/usr/include/x.inc", "shapes/", "/usr/include/x.inc"},
      {"../inc/x.inc", "shapes/", "../inc/x.inc"},
      {"..x/a.pp", "shapes/", "shapes/..x/a.pp"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenedPath(c.path, c.root), c.opened) << c.path << " " << c.root;
}

/// The shapes project's Geometry and Lib.Helpers, both of which include common.inc.
ProjectFacts MadeProject() {
  SourceFacts geometry;
  geometry.path = "geometry.pas";
  geometry.files = {"geometry.pas", "common.inc"};
  geometry.decls = {MadeDeclaration("Geometry", DeclKind::Unit, 1, 1),
                    MadeDeclaration("Scale", DeclKind::Const, 1, 11),
                    MadeDeclaration("Version", DeclKind::Const, 2, 2, OwnerKind::Unit, "", true),
                    MadeDeclaration("Dist", DeclKind::Function, 1, 13)};
  SourceFacts helpers;
  helpers.path = "lib/lib.helpers.pp";
  helpers.files = {"lib/lib.helpers.pp", "common.inc"};
  helpers.decls = {MadeDeclaration("Lib.Helpers", DeclKind::Unit, 1, 1),
                   MadeDeclaration("Version", DeclKind::Const, 2, 2),
                   MadeDeclaration("Twice", DeclKind::Function, 1, 9),
                   MadeDeclaration("N", DeclKind::Parameter, 1, 9, OwnerKind::Routine, "Lib.Helpers.Twice")};
  // These are the two Versions. File, line and column together make a place, so with unlike
  // columns they would be two places and both be told.
  for (SourceDecl* d : {&geometry.decls[2], &helpers.decls[1]}) d->column = 3;
  ProjectFacts project;
  project.sources = {geometry, helpers};
  return project;
}

// Geometry comes first and claims the place of Version with its implementation declaration; that
// of Lib.Helpers, not in an implementation, then replaces it. The expected line therefore has no
// "file:" field. Paths climb out of shapes.vinta/ and go down into shapes/.
TEST(ProjectTagsTest, EverySourcesDeclarationsStandInOneFileFromItsDirectory) {
  ProjectFacts project = MadeProject();
  StringChannel out;
  HeapBudget heap;
  WriteProjectTags(project, "shapes/", TagsPlace{"shapes.vinta/", "/home/u"}, heap, out, "shapes.vinta/tags");
  // Sorted by name folded to upper case; the shared include's declaration once, as the
  // source that reads it in its interface has it, though another read it first.
  EXPECT_EQ(out.text,
            "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
            "!_TAG_FILE_SORTED\t2\t/0=unsorted, 1=sorted, 2=foldcase/\n"
            "Dist\t../shapes/geometry.pas\t13;\"\tkind:function\n"
            "Geometry\t../shapes/geometry.pas\t1;\"\tkind:unit\n"
            "Lib.Helpers\t../shapes/lib/lib.helpers.pp\t1;\"\tkind:unit\n"
            "N\t../shapes/lib/lib.helpers.pp\t9;\"\tkind:parameter\tfunction:Lib.Helpers.Twice\n"
            "Scale\t../shapes/geometry.pas\t11;\"\tkind:const\n"
            "Twice\t../shapes/lib/lib.helpers.pp\t9;\"\tkind:function\n"
            "Version\t../shapes/common.inc\t2;\"\tkind:const\n");
}

TEST(ProjectTagsTest, AFileNamedAlikeInTwoDirectoriesIsTwoFiles) {
  ProjectFacts project = MadeProject();
  // Now common.inc and lib/common.inc are two paths with a number each, and neither is shared, so
  // no choice is made between the Versions.
  project.sources[1].files[1] = "lib/common.inc";
  StringChannel out;
  HeapBudget heap;
  WriteProjectTags(project, "", TagsPlace{"out/", ""}, heap, out, "out/tags");
  // Both lines must stand next to each other in this order; only the one from Geometry's
  // implementation carries "file:".
  EXPECT_NE(out.text.find("Version\t../common.inc\t2;\"\tkind:const\tfile:\n"
                          "Version\t../lib/common.inc\t2;\"\tkind:const\n"),
            std::string::npos)
      << out.text;
}

}  // namespace
}  // namespace vinta
