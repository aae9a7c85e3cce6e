// -FORMAT:SQLITE run by the built vinta on tests/sqlite/, its database opened through
// libsqlite3: the manual page's example queries (taken from doc/vinta.1 itself) and what
// they answer, the database left in place or not at all, and hostile names kept as data.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "facts/project_facts.h"
#include "forms/sqlite_form.h"
#include "platform/sqlite_database.h"
#include "scratch.h"

namespace vinta::testing_files {
namespace {

const char kFixture[] = VINTA_SOURCE_DIR "/tests/sqlite";
const char kManual[] = VINTA_SOURCE_DIR "/doc/vinta.1";

/// The manual's example queries: the blocks of its SQLITE section, its escapes undone.
std::vector<std::string> ManualQueries() {
  std::ifstream manual(kManual);
  std::vector<std::string> queries;
  bool inSection = false, inExample = false;
  for (std::string line; std::getline(manual, line);) {
    if (line.rfind(".SH ", 0) == 0) inSection = line == ".SH THE SQLITE FORM";
    if (!inSection) continue;
    if (line == ".EX") {
      inExample = true;
      queries.emplace_back();
    } else if (line == ".EE") {
      inExample = false;
    } else if (inExample) {
      for (auto [escape, plain] : {std::pair{"\\(aq", "'"}, {"\\-", "-"}, {"\\e", "\\"}}) {
        for (size_t at; (at = line.find(escape)) != std::string::npos;) line.replace(at, std::string(escape).size(), plain);
      }
      queries.back() += line + "\n";
    }
  }
  return queries;
}

/// Each row of `query` on the database at `path`, its columns joined by "|", NULL as "NULL".
std::vector<std::string> Query(const fs::path& path, const std::string& query) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return {"cannot open " + path.string()};
  }
  std::vector<std::string> rows;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) rows.push_back(sqlite3_errmsg(db));
  while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      if (c > 0) row += "|";
      const unsigned char* text = sqlite3_column_text(statement, c);
      row += text == nullptr ? "NULL"
                             : std::string(reinterpret_cast<const char*>(text),
                                           static_cast<size_t>(sqlite3_column_bytes(statement, c)));
    }
    rows.push_back(row);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

class SqliteForm : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    for (const char* name : {"modules.pas", "modules.inc"}) {
      fs::copy_file(fs::path(kFixture) / name, Path(name));
    }
  }
  int List(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"modules.pas", "-PASCAL:FPC", "-FORMAT:SQLITE"};
    args.insert(args.end(), more.begin(), more.end());
    Launch launch;
    launch.cwd = Path("").string();
    return Run(args, launch);
  }
};

TEST_F(SqliteForm, TheManualsQueriesAnswerOnItsUnit) {
  ASSERT_EQ(List(), 0) << Err();
  std::vector<std::string> queries = ManualQueries();
  ASSERT_EQ(queries.size(), 5u);
  fs::path db = Path("modules.db");
  // every use of TModule
  EXPECT_EQ(Query(db, queries[0]), (std::vector<std::string>{"modules.inc|1|20|used", "modules.pas|8|3|declared",
                                                             "modules.pas|13|19|used", "modules.pas|15|20|used",
                                                             "modules.pas|22|20|used"}));
  // who assigns current_module
  EXPECT_EQ(Query(db, queries[1]),
            (std::vector<std::string>{"modules.pas|24|Modules.Enter", "modules.pas|31|Modules.Leave"}));
  // the declarations of unit Modules
  EXPECT_EQ(Query(db, queries[2]),
            (std::vector<std::string>{"type|TModule|8", "var|current_module|13", "procedure|Enter|15",
                                      "procedure|Leave|16", "procedure|Trace|1", "procedure|Enter|22",
                                      "procedure|Leave|28"}));
  // one source uses no other's declarations
  EXPECT_EQ(Query(db, queries[3]), std::vector<std::string>{});
  // the faults of modules.inc
  EXPECT_EQ(Query(db, queries[4]),
            std::vector<std::string>{"3|19|??? error in bracket structure, detected at line:    2:3"});
}

TEST_F(SqliteForm, TheQueriesOfNamesGoThroughTheirIndexes) {
  ASSERT_EQ(List(), 0) << Err();
  std::vector<std::string> queries = ManualQueries();
  ASSERT_EQ(queries.size(), 5u);
  // By the manual's query: the index it must find its rows through.
  const char* indexes[] = {"refs_name", "refs_name", "decls_name", "refs_target"};
  for (size_t q = 0; q < std::size(indexes); ++q) {
    std::string plan;
    for (const std::string& step : Query(Path("modules.db"), "EXPLAIN QUERY PLAN " + queries[q])) plan += step + "\n";
    EXPECT_NE(plan.find(std::string("INDEX ") + indexes[q]), std::string::npos) << queries[q] << plan;
  }
}

TEST_F(SqliteForm, ARunThatStopsLeavesTheOldDatabaseAndNoOtherFile) {
  WriteFile(Path("modules.db"), "old database");
  // The include file is the database itself: a clash found in the middle of the run.
  WriteFile(Path("modules.inc"), "{$I modules.db}\n");
  EXPECT_EQ(List({"-REPLACE:ON"}), 1);
  EXPECT_NE(Out().find("FileName Clash"), std::string::npos) << Out();
  EXPECT_EQ(ReadFile(Path("modules.db")), "old database");
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

TEST_F(SqliteForm, ACompleteRunReplacesTheOldDatabase) {
  WriteFile(Path("modules.db"), "old database");
  ASSERT_EQ(List({"-REPLACE:ON"}), 0) << Err();
  EXPECT_EQ(Query(Path("modules.db"), "SELECT tool, schema, dialect, date, time FROM meta"),
            std::vector<std::string>{"VINTA|1|FPC|1991-03-07|09:05"});
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

TEST_F(SqliteForm, ASourceNamedWithQuotesIsStoredAsItsName) {
  const std::string hostile = "it's \"x\"; drop table files; --.pas";
  fs::rename(Path("modules.pas"), Path(hostile));
  Launch launch;
  launch.cwd = Path("").string();
  ASSERT_EQ(Run({hostile, "-PASCAL:FPC", "-FORMAT:SQLITE"}, launch), 0) << Err();
  fs::path db = Path("it's \"x\"; drop table files; --.db");
  EXPECT_EQ(Query(db, "SELECT path FROM files ORDER BY id"), (std::vector<std::string>{hostile, "modules.inc"}));
}

TEST_F(SqliteForm, AProjectIsOneDatabaseThatTheManualsQueriesAnswerAcrossUnits) {
  fs::copy(VINTA_SOURCE_DIR "/tests/projects/shapes", Path("shapes"), fs::copy_options::recursive);
  Launch launch;
  launch.cwd = Path("").string();
  for (int pass = 0; pass < 2; ++pass) {
    // The second run replaces the first's database.
    ASSERT_EQ(Run({"shapes", "out", "-PASCAL:FPC", "-SEARCH:shapes/lib", "-FORMAT:SQLITE", "-REPLACE:ON"}, launch), 0)
        << Out() << Err();
  }
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Path("out"))) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{".vinta", "vinta.db"}));
  fs::path db = Path("out/vinta.db");
  std::vector<std::string> queries = ManualQueries();
  ASSERT_EQ(queries.size(), 5u);
  // The sources that use unit Base's declarations; shapes.pas uses Geometry alone.
  EXPECT_EQ(Query(db, queries[3]), (std::vector<std::string>{"app.lpr", "geometry.pas"}));
  // common.inc, which two units include, is one file; its Version is declared in each.
  EXPECT_EQ(Query(db, "SELECT count(*) FROM files WHERE path = 'common.inc'"), std::vector<std::string>{"1"});
  EXPECT_EQ(Query(db, "SELECT count(*) FROM decls AS d JOIN files AS f ON f.id = d.file WHERE f.path = 'common.inc'"),
            std::vector<std::string>{"2"});
  // In app.lpr Vendor.Lib.Hello resolves in Vendor.Lib, a plain Hello in Shapes, the unit
  // named after Vendor.Lib.
  EXPECT_EQ(Query(db, "SELECT r.line, t.path FROM refs AS r JOIN decls AS d ON d.id = r.target "
                      "JOIN files AS t ON t.id = d.file JOIN files AS u ON u.id = r.file "
                      "WHERE u.path = 'app.lpr' AND r.name = 'Hello' ORDER BY r.line"),
            (std::vector<std::string>{"14|vendor.lib.pas", "15|shapes.pas"}));
  EXPECT_EQ(Query(db, "SELECT dialect, date, time FROM meta"), std::vector<std::string>{"FPC|1991-03-07|09:05"});
}

/// Two units as a project's facts: app uses Base's TPoint; both read one include file.
ProjectFacts TwoUnits() {
  auto decl = [](const char* name, DeclKind kind, const char* scope, int64_t line) {
    Declaration d;
    d.name = name;
    d.kind = kind;
    d.scope = scope;
    d.line = line;
    d.column = 1;
    return d;
  };
  auto ref = [](int32_t name, int64_t line, RefMark mark, int32_t declares, int32_t target, int32_t targetSource) {
    SourceRef r;
    r.name = name;
    r.line = line;
    r.column = 1;
    r.scope = 0;
    r.mark = mark;
    r.declares = declares;
    r.target = target;
    r.targetSource = targetSource;
    return r;
  };
  SourceFacts base;
  base.path = "base.pas";
  base.files = {"base.pas", "common.inc"};
  base.decls = {decl("Base", DeclKind::Unit, "", 1), decl("TPoint", DeclKind::Type, "Base", 3)};
  base.names = {"Base", "TPoint"};
  base.scopes = {"Base"};
  base.refs = {ref(0, 1, RefMark::Declared, 0, -1, -1), ref(1, 3, RefMark::Declared, 1, -1, -1)};
  SourceFacts app;
  app.path = "app.pas";
  app.files = {"app.pas", "common.inc"};
  app.decls = {decl("App", DeclKind::Unit, "", 1)};
  app.names = {"App", "TPOINT", "BASE"};
  app.scopes = {"App"};
  app.refs = {ref(0, 1, RefMark::Declared, 0, -1, -1), ref(2, 2, RefMark::Used, -1, 0, 1),
              ref(1, 4, RefMark::Used, -1, 1, 1)};
  ProjectFacts project;
  project.sources = {app, base};
  return project;
}

TEST_F(SqliteForm, TheManualsQueryOfAUnitsUsersAnswersOnAProject) {
  std::vector<FileFault> leftBehind;
  ProjectFacts project = TwoUnits();
  std::unique_ptr<Database> db = OpenSqliteDatabase(FoundFile{Path("vinta.db").string(), FileKind::kMissing}, leftBehind);
  WriteSqlite(project, SqliteMeta{"FPC", "1991-03-07", "09:05"}, *db);
  db->Commit();
  EXPECT_EQ(Query(Path("vinta.db"), ManualQueries().at(3)), std::vector<std::string>{"app.pas"});
  EXPECT_EQ(Query(Path("vinta.db"), "SELECT path FROM files ORDER BY id"),
            (std::vector<std::string>{"app.pas", "common.inc", "base.pas"}));
}

}  // namespace
}  // namespace vinta::testing_files
