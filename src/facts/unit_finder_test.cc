/*
 * Checks where UnitFinder finds units, with one list of source paths and two sets of search steps.
 * The first test runs a table of using directories and unit names through three steps, the second
 * takes the whole tree as a single step. Expected numbers are places in the list, so a new path
 * belongs at its end.
 */
#include "facts/unit_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vinta {
namespace {

const std::vector<std::string> kSources = {
    "app.lpr",              // 0
    "base.pas",             // 1
    "pkg/base.pas",         // 2
    "Vendor.Lib.PAS",       // 3
    "lib/lib.helpers.pp",   // 4
    "other/lib.helpers.pp", // 5
    "rtl/unix/system.pp",   // 6
    "rtl/win/system.pp",    // 7
    "rtl/inc/objpas.pp",    // 8
    "rtl/heaptrc.pp",       // 9
    "rtlx/extra.pp",        // 10
    "twin.pas",             // 11
    "twin.pp",              // 12
    "tools/tool.p",         // 13
    "tools/gui.dpr",        // 14
};

// "extra" is missing because rtlx only begins like rtl and is not below it. "base" from pkg finds
// pkg/base.pas alone, though the root has one too: the using directory is asked first and settles
// it.
TEST(UnitFinderTest, TheUsingSourcesDirectoryComesFirstThenEachStepInOrder) {
  // The steps are spelled in different ways, with a leading "./" and a trailing "/", and must
  // still match the plain directories of the sources.
  UnitFinder finder(kSources, {"lib", "./rtl/**", "other/"});
  struct Case {
    const char* from;
    const char* unit;
    UnitStatus status;
    int32_t source;
  } cases[] = {
      {"", "base", UnitStatus::Found, 1},
      {"pkg", "Base", UnitStatus::Found, 2},
      // The root is no step of its own: only a source there finds it first.
      {"lib", "base", UnitStatus::Missing, -1},
      {"", "Lib.Helpers", UnitStatus::Found, 4},
      {"other", "lib.helpers", UnitStatus::Found, 5},
      // Two below one "/**" step are one step's two candidates.
      {"", "System", UnitStatus::Ambiguous, -1},
      {"rtl/unix", "SYSTEM", UnitStatus::Found, 6},
      {"", "ObjPas", UnitStatus::Found, 8},
      {"", "heaptrc", UnitStatus::Found, 9},
      {"", "extra", UnitStatus::Missing, -1},
      {"", "vendor.lib", UnitStatus::Found, 3},
      {"lib", "VENDOR.LIB", UnitStatus::Missing, -1},
      {"", "twin", UnitStatus::Ambiguous, -1},
      // Programs are no units.
      {"", "app", UnitStatus::Missing, -1},
      {"tools", "tool", UnitStatus::Missing, -1},
      {"tools", "gui", UnitStatus::Missing, -1},
      {"", "Nowhere", UnitStatus::Missing, -1},
      {"", "lib", UnitStatus::Missing, -1},
  };
  for (const Case& c : cases) {
    FoundUnit found = finder.Find(c.from, c.unit);
    EXPECT_EQ(found.status, c.status) << c.unit << " from '" << c.from << "'";
    // The number is checked for failures too: it must be -1 when the unit is ambiguous or missing.
    EXPECT_EQ(found.source, c.source) << c.unit << " from '" << c.from << "'";
  }
}

TEST(UnitFinderTest, AStepOfEveryDirectoryFromTheRootHoldsTheRootToo) {
  UnitFinder finder(kSources, {"**"});
  // The directory lib has no base, so the step decides, and it holds both base.pas and
  // pkg/base.pas.
  EXPECT_EQ(finder.Find("lib", "base").status, UnitStatus::Ambiguous);
  FoundUnit extra = finder.Find("lib", "extra");
  EXPECT_EQ(extra.status, UnitStatus::Found);
  EXPECT_EQ(extra.source, 10);
  // Vendor.Lib.PAS stands in the root itself, which "**" must take in along with the directories
  // below.
  FoundUnit vendor = finder.Find("rtl/inc", "Vendor.Lib");
  EXPECT_EQ(vendor.status, UnitStatus::Found);
  EXPECT_EQ(vendor.source, 3);
}

}  // namespace
}  // namespace vinta
