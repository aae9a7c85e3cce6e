#include "forms/site_paths.h"

#include <gtest/gtest.h>

namespace vinta {
namespace {

TEST(SitePathsTest, APageLinksAnotherFromItsOwnDirectory) {
  struct Case {
    const char* from;
    const char* to;
    const char* href;
  };
  const Case cases[] = {
      {"app", "base", "base.html"},
      {"app", "lib/lib.helpers", "lib/lib.helpers.html"},
      {"lib/lib.helpers", "base", "../base.html"},
      {"lib/a", "lib/b", "b.html"},
      {"rtl/unix/baseunix", "rtl/objpas/classes", "../objpas/classes.html"},
      {"rtl/unix/baseunix", "rtl/unix/sub/x", "sub/x.html"},
      // A directory named as the other page is no shared directory.
      {"lib/a", "lib", "../lib.html"},
      // What a path may hold that a link may not: a scheme's colon, "#", "?", "%", blanks.
      {"app", "c:x", "c%3Ax.html"},
      {"app", "a b/n#1?%", "a%20b/n%231%3F%25.html"},
      {"app", "caf\xC3\xA9", "caf%C3%A9.html"},
      {"app", "q\"<&>", "q%22%3C%26%3E.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(PageHref(c.from, c.to), c.href) << c.from << " " << c.to;
}

TEST(SitePathsTest, TheSharedFilesStandAtTheRoot) {
  EXPECT_EQ(RootHref("app", kSiteStyleName), "vinta.css");
  EXPECT_EQ(RootHref("rtl/unix/baseunix", kSiteIndexName), "../../index.html");
}

TEST(SitePathsTest, ALineAnchorNamesItsFileUnlessItIsTheSource) {
  EXPECT_EQ(LineAnchor(1, 117), "L117");
  EXPECT_EQ(LineAnchor(2, 3), "F2-L3");
}

}  // namespace
}  // namespace vinta
