// The fixture project tests/projects/shapes, each source read by a run of its own with a
// collector as its listeners, then resolved across units: what its README says each use
// resolves to.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "facts/cross_units.h"
#include "facts/facts_collector.h"
#include "facts/name_key.h"
#include "testing/test_machine.h"

namespace vinta {
namespace {

// The fixture's bytes as stored, line ends included. A path that cannot be opened gives an empty
// text, so a missing fixture shows as refs answered "?" below, not as an error here.
std::string Fixture(const std::string& path) {
  std::ifstream file(std::string(VINTA_SOURCE_DIR) + "/tests/projects/shapes/" + path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

/// `path` of the fixture read in FPC, its include file served from memory.
SourceFacts Read(const std::string& path, const std::string& include) {
  ScanHarness h(Fixture(path), Dialect::Fpc);
  // The include file and the listeners must be in place before Scan, as the collector is told the
  // names and declarations while the run goes on.
  h.machine.files.AddFile(include, Fixture("common.inc"));
  FactsCollector collector(h.run.names);
  h.run.declarationListener = &collector;
  h.run.nameFactsListener = &collector;
  h.run.unitListener = &collector;
  h.Scan();
  // Finish comes after Scan: the collector is then full and the count of source lines is final.
  // `path` is the one file listed, so it is file 1 of its refs.
  SourceFacts facts = collector.Finish({path}, h.run.state.sourceLines, "");
  return facts;
}

struct ShapesRead {
  ShapesRead() {
    // A source's place in this list is its number in the project, which SourceRef::targetSource
    // holds: "base.pas" is 1, "geometry.pas" 2.
    for (const char* path : {"app.lpr", "base.pas", "geometry.pas", "lib/lib.helpers.pp", "shapes.pas", "vendor.lib.pas"}) {
      // The source below lib/ gets the same include file under a name that climbs one directory.
      project.sources.push_back(Read(path, std::string(path).starts_with("lib/") ? "../common.inc" : "common.inc"));
    }
    std::vector<std::string> paths;
    for (const SourceFacts& facts : project.sources) paths.push_back(facts.path);
    // `paths` keeps the order of project.sources, so a number the finder gives indexes both. The
    // step "lib" is what lets geometry.pas, in the root, find lib/lib.helpers.pp.
    ResolveAcrossUnits(project, UnitFinder(paths, {"lib"}), 4);
  }
  /// What the `nth` ref named `name` on `line` of the source `path` resolves to: "path:line"
  /// of its declaration, "own" in its own source, "-" unresolved, "?" no such ref.
  std::string TargetOf(const std::string& path, int64_t line, const std::string& name, int nth = 0) const {
    for (const SourceFacts& facts : project.sources) {
      if (facts.path != path) continue;
      for (const SourceRef& ref : facts.refs) {
        // `nth--` stands last, so it counts down only on refs that match in line, file and name:
        // with nth 1 the first match is skipped and the second taken. File 1 leaves out refs of
        // the include file, whose line numbers could be the same.
        if (ref.line != line || ref.file != 1 || facts.keys[static_cast<size_t>(ref.name)] != KeyOf(name) || nth-- > 0) {
          continue;
        }
        // An unresolved ref has targetSource -1 as well, so this test must come before the one for
        // "own".
        if (ref.target < 0) return "-";
        if (ref.targetSource < 0) return "own";
        const SourceFacts& target = project.sources[static_cast<size_t>(ref.targetSource)];
        return target.path + ":" + std::to_string(target.decls[static_cast<size_t>(ref.target)].line);
      }
    }
    // No case below expects "?", so a row with a wrong line or name fails instead of passing as
    // unresolved.
    return "?";
  }
  ProjectFacts project;
};

TEST(CrossUnitsTest, TheShapesProjectReadByItsRunsResolvesAsItsReadmeSays) {
  ShapesRead shapes;
  struct Case {
    const char* path;
    int64_t line;
    const char* name;
    int nth;
    const char* target;
  } cases[] = {
      {"app.lpr", 5, "Base", 0, "base.pas:1"},
      {"app.lpr", 5, "Geometry", 0, "geometry.pas:1"},
      {"app.lpr", 5, "Vendor", 0, "vendor.lib.pas:1"},
      {"app.lpr", 5, "Lib", 0, "vendor.lib.pas:1"},
      {"app.lpr", 5, "Missing", 0, "-"},
      {"app.lpr", 5, "Shapes", 0, "shapes.pas:1"},
      {"app.lpr", 8, "TPoint", 0, "base.pas:12"},
      {"app.lpr", 12, "MakePoint", 0, "base.pas:16"},
      {"app.lpr", 13, "Scale", 0, "geometry.pas:11"},
      {"app.lpr", 13, "Dist", 0, "geometry.pas:13"},
      {"app.lpr", 13, "Origin", 0, "base.pas:9"},
      {"app.lpr", 13, "Area", 0, "own"},
      {"app.lpr", 14, "Vendor", 0, "vendor.lib.pas:1"},
      {"app.lpr", 14, "Lib", 0, "vendor.lib.pas:1"},
      {"app.lpr", 14, "Hello", 0, "vendor.lib.pas:5"},
      {"app.lpr", 15, "Hello", 0, "shapes.pas:7"},
      {"app.lpr", 16, "Geometry", 0, "geometry.pas:1"},
      {"app.lpr", 16, "Describe", 0, "geometry.pas:14"},
      {"app.lpr", 17, "WriteLn", 0, "-"},
      {"app.lpr", 17, "Version", 0, "-"},
      {"geometry.pas", 7, "Base", 0, "base.pas:1"},
      {"geometry.pas", 13, "TPoint", 0, "base.pas:12"},
      {"geometry.pas", 18, "Lib", 0, "lib/lib.helpers.pp:1"},
      {"geometry.pas", 18, "Helpers", 0, "lib/lib.helpers.pp:1"},
      {"geometry.pas", 24, "Twice", 0, "lib/lib.helpers.pp:9"},
      {"geometry.pas", 24, "Version", 0, "own"},
      {"geometry.pas", 24, "Sqrt", 0, "-"},
      {"shapes.pas", 13, "Describe", 0, "geometry.pas:14"},
      {"shapes.pas", 13, "MakePoint", 0, "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shapes.TargetOf(c.path, c.line, c.name, c.nth), c.target) << c.path << ":" << c.line << " " << c.name;
  }
  // WriteLn and Sqrt stay unresolved too, yet the count is 1: names that are no units do not add
  // to it.
  EXPECT_EQ(shapes.project.missingUnits, 1);
  EXPECT_EQ(shapes.project.ambiguousUnits, 0);
}

}  // namespace
}  // namespace vinta
