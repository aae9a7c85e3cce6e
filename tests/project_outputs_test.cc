// A project's JSON Lines end to end: the built vinta on a copy of the fixture project, its
// project.jsonl read back: the header, each source's records naming it, the targets across
// sources, and a decl record per declaration with its uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "form_checks.h"
#include "scratch.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using namespace vinta::testing_files;

class ProjectOutputs : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    fs::copy(fs::path(VINTA_SOURCE_DIR) / "tests/projects/shapes", Path("shapes"), fs::copy_options::recursive);
  }
  /// The records of project.jsonl of the fixture.
  std::vector<std::string> ProjectRecords() {
    Launch launch;
    launch.environment.push_back({"SOURCE_DATE_EPOCH", kFixedDate});
    EXPECT_EQ(Run({"shapes", "out", "-PASCAL:FPC", "-SEARCH:shapes/lib", "-FORMAT:JSON"}, launch), 0) << Out() << Err();
    return Records(ReadFile(Path("out/project.jsonl")));
  }
};

/// The value of the field `name` in `record`, as it stands there (a string with its quotes).
std::string Field(const std::string& record, const std::string& name) {
  std::string key = "\"" + name + "\":";
  size_t at = record.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  size_t end = record[at] == '"' ? record.find('"', at + 1) + 1 : record.find_first_of(",}", at);
  return record.substr(at, end - at);
}

TEST_F(ProjectOutputs, EveryRecordNamesItsSourceAndTheSourcesStandInTheirOrder) {
  std::vector<std::string> records = ProjectRecords();
  ASSERT_GT(records.size(), 50u);
  EXPECT_EQ(records[0],
            "{\"type\":\"project\",\"schema\":2,\"tool\":\"VINTA\",\"version\":\"1.1\",\"dialect\":\"FPC\","
            "\"sources\":6,\"date\":\"1991-03-07\",\"time\":\"09:05\"}");
  std::vector<std::string> headers;
  for (size_t i = 1; i < records.size(); ++i) {
    const std::string& record = records[i];
    // Behind the type: {"type":"ref","source":"app.lpr",...
    size_t type = record.find('"', 9);
    ASSERT_EQ(record.compare(type, 11, "\",\"source\":"), 0) << record;
    if (Field(record, "type") == "\"header\"") headers.push_back(Field(record, "source"));
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"\"app.lpr\"", "\"base.pas\"", "\"geometry.pas\"", "\"lib/lib.helpers.pp\"",
                                               "\"shapes.pas\"", "\"vendor.lib.pas\""}));
}

TEST_F(ProjectOutputs, AUseResolvedInAnotherSourceGivesItsDeclarationsPathLineAndColumn) {
  std::vector<std::string> records = ProjectRecords();
  struct Case {
    const char* source;
    const char* line;
    const char* spelling;
    const char* target;
  };
  // As the fixture's README resolves them: Geometry's Scale shadows Base's.
  const Case cases[] = {
      {"app.lpr", "13", "Scale", "{\"path\":\"geometry.pas\",\"line\":11,\"column\":3}"},
      {"app.lpr", "12", "MakePoint", "{\"path\":\"base.pas\",\"line\":16,\"column\":10}"},
      {"geometry.pas", "24", "Twice", "{\"path\":\"lib/lib.helpers.pp\",\"line\":9,\"column\":10}"},
  };
  for (const Case& c : cases) {
    std::string target;
    for (const std::string& record : OfType(records, "ref")) {
      if (Field(record, "source") == "\"" + std::string(c.source) + "\"" && Field(record, "line") == c.line &&
          Field(record, "spelling") == "\"" + std::string(c.spelling) + "\"") {
        size_t at = record.find("\"target\":");
        if (at != std::string::npos) target = record.substr(at + 9, record.find('}', at) - at - 8);
      }
    }
    EXPECT_EQ(target, c.target) << c.source << ":" << c.line << " " << c.spelling;
  }
}

TEST_F(ProjectOutputs, EachDeclarationOfTheProjectHasADeclRecordWithItsUses) {
  std::vector<std::string> records = ProjectRecords();
  std::vector<std::string> decls;
  for (const std::string& record : OfType(records, "decl")) {
    if (Field(record, "uses").empty()) continue;  // a source's own decl record
    decls.push_back(Field(record, "source") + " " + Field(record, "name") + " " + Field(record, "path") + ":" +
                    Field(record, "line") + " " + Field(record, "uses"));
  }
  ASSERT_EQ(decls.size(), 40u);
  // The project's decl records come last, in the order of the sources.
  EXPECT_EQ(Field(records.back(), "source"), "\"vendor.lib.pas\"");
  EXPECT_FALSE(Field(records.back(), "uses").empty());
  for (const char* expected : {
           "\"base.pas\" \"Scale\" \"base.pas\":8 0",  // shadowed by Geometry's for every user
           "\"geometry.pas\" \"Scale\" \"geometry.pas\":11 2",
           "\"base.pas\" \"MakePoint\" \"base.pas\":16 1",
           "\"lib/lib.helpers.pp\" \"Twice\" \"lib/lib.helpers.pp\":9 1",
           // The include file both units read: a declaration of each.
           "\"geometry.pas\" \"Version\" \"common.inc\":2 1",
           "\"lib/lib.helpers.pp\" \"Version\" \"common.inc\":2 1",
       }) {
    EXPECT_NE(std::find(decls.begin(), decls.end(), expected), decls.end()) << expected;
  }
}

}  // namespace
