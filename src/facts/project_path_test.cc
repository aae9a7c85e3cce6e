/*
 * Checks the lexical path functions on tables of literal cases, with no file system behind them,
 * so the paths need not exist.
 */
#include "facts/project_path.h"

#include <gtest/gtest.h>

namespace vinta {
namespace {

// Covers roots with and without a trailing "/", backslashes, "." and ".." on either side, and the
// two special roots "" and "/". A path outside the root must come back unchanged, ".." included,
// and so must the root itself.
TEST(ProjectPathTest, AFileBelowTheRootIsNamedFromItAnyOtherAsGiven) {
  struct Case {
    const char* path;
    const char* root;
    const char* named;
  } cases[] = {
      {"/p/shapes/geometry.pas", "/p/shapes/", "geometry.pas"},
      {"/p/shapes/geometry.pas", "/p/shapes", "geometry.pas"},
      {"/p/shapes/lib/../common.inc", "/p/shapes/", "common.inc"},
      {"/p/shapes/./lib/lib.helpers.pp", "/p/./shapes/", "lib/lib.helpers.pp"},
      {"shapes\\lib\\..\\common.inc", "shapes/", "common.inc"},
      {"shapes/x.pas", "./shapes/", "x.pas"},
      {"lib/x.pas", "", "lib/x.pas"},
      {"./lib/x.pas", "./", "lib/x.pas"},
      {"/usr/x.pas", "/", "usr/x.pas"},
      // Not below the root: as opened.
      {"/p/shapesplus/x.pas", "/p/shapes/", "/p/shapesplus/x.pas"},
      {"/p/shapes/../inc/x.inc", "/p/shapes/", "/p/shapes/../inc/x.inc"},
      {"../inc/x.inc", "", "../inc/x.inc"},
      {"/inc/x.inc", "", "/inc/x.inc"},
      {"/p/shapes", "/p/shapes/", "/p/shapes"},
  };
  for (const Case& c : cases) EXPECT_EQ(PathBelow(c.path, c.root), c.named) << c.path << " below " << c.root;
}

// The pair "rtlx" and "rtl" shows that a common prefix is not enough: a "/" has to follow it.
TEST(ProjectPathTest, ADirectoryHoldsItselfAndWhatLiesBelowItOnly) {
  struct Case {
    const char* directory;
    const char* top;
    bool within;
  } cases[] = {
      {"rtl", "rtl", true},         {"rtl/unix", "rtl", true},   {"rtlx", "rtl", false},
      {"", "rtl", false},           {"rtl", "", true},           {"", "", true},
      {"../rtl", "", false},        {"rtl/unix/x", "rtl/unix", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WithinDirectory(c.directory, c.top), c.within) << c.directory << " in " << c.top;
  EXPECT_EQ(DirectoryOf("rtl/unix/baseunix.pp"), "rtl/unix");
  EXPECT_EQ(DirectoryOf("app.lpr"), "");
  // A doubled or trailing "/" yields empty names, which are dropped.
  EXPECT_EQ(LexicalPath("./rtl//unix/"), "rtl/unix");
  EXPECT_EQ(LexicalPath("."), "");
  EXPECT_EQ(LexicalPath("a/../../b"), "../b");
  // An absolute path cannot climb above its root, so this ".." vanishes, while the relative one
  // before it stays.
  EXPECT_EQ(LexicalPath("/../b"), "/b");
}

}  // namespace
}  // namespace vinta
