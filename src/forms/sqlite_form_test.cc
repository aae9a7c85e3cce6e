/*
 * Builds a project of two units by hand, writes it with WriteSqlite into an in-memory database and
 * compares the tables with expected rows. The builders use each source's own numbers: files from
 * 1, names, scopes and declarations from 0. The writer turns them into ids counted from 1 across
 * the project, so the expected numbers depend on the order of the sources and of their entries.
 */
#include "forms/sqlite_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/made_declaration.h"
#include "testing/memory_database.h"

namespace vinta {
namespace {

const HeldValue kNullValue = std::monostate{};

HeldValue N(int64_t number) { return number; }
HeldValue T(std::string text) { return text; }

// The reference lies in the first scope of its source. An index of -1 is stored as NULL, except in
// targetSource, where it means the reference's own source.
SourceRef Ref(int32_t name, int32_t file, int64_t line, int32_t column, RefMark mark, int32_t declares = -1,
              int32_t target = -1, int32_t targetSource = -1) {
  SourceRef ref;
  ref.name = name;
  ref.file = file;
  ref.line = line;
  ref.column = column;
  ref.mark = mark;
  ref.scope = 0;
  ref.declares = declares;
  ref.target = target;
  ref.targetSource = targetSource;
  return ref;
}

Declaration Decl(const char* name, DeclKind kind, const char* scope, int32_t file, int64_t line, int32_t column,
                 bool body = false) {
  Declaration d = MadeDeclaration(name, kind, file, line);
  d.scope = scope;
  d.column = column;
  d.body = body;
  return d;
}

// Two units: shapes uses geometry's TPoint, and both include common.inc.
ProjectFacts TwoUnits() {
  SourceFacts geometry;
  geometry.path = "geometry.pas";
  geometry.files = {"geometry.pas", "common.inc"};
  // Ids follow this order, source by source: these get 1 to 3, the two of shapes 4 and 5. Origin's
  // file number 2 is common.inc, counted from 1 in the list above.
  geometry.decls = {Decl("Geometry", DeclKind::Unit, "", 1, 1, 6), Decl("TPoint", DeclKind::Type, "Geometry", 1, 4, 3),
                    Decl("Origin", DeclKind::Var, "Geometry", 2, 1, 1)};
  geometry.names = {"Geometry", "TPoint", "Origin"};
  geometry.keys = {"GEOMETRY", "TPOINT", "ORIGIN"};
  geometry.scopes = {"Geometry"};
  geometry.refs = {Ref(0, 1, 1, 6, RefMark::Declared, 0), Ref(1, 1, 4, 3, RefMark::Declared, 1),
                   Ref(2, 2, 1, 1, RefMark::Declared, 2), Ref(2, 1, 9, 3, RefMark::Assigned, -1, 2)};
  SourceFacts shapes;
  shapes.path = "shapes.pas";
  shapes.files = {"shapes.pas", "common.inc"};
  shapes.decls = {Decl("Shapes", DeclKind::Unit, "", 1, 1, 6), Decl("Draw", DeclKind::Procedure, "Shapes", 1, 7, 11, true)};
  shapes.names = {"Shapes", "tpoint", "Draw", "Missing"};
  shapes.keys = {"SHAPES", "TPOINT", "DRAW", "MISSING"};
  shapes.scopes = {"Shapes.Draw"};
  // Draw is declaration 1 here, so its id is 4 + 1 = 5. The third reference has target 1 in source
  // 0, which is TPoint: 1 + 1 = 2.
  shapes.refs = {Ref(0, 1, 1, 6, RefMark::Declared, 0), Ref(2, 1, 7, 11, RefMark::Declared, 1),
                 Ref(1, 1, 8, 5, RefMark::Used, -1, 1, 0), Ref(3, 2, 3, 2, RefMark::Labelled)};
  shapes.faults = {SourceFault{"common.inc", "shapes", 3, 7, "Comment not closed"}};
  ProjectFacts project;
  // A targetSource is an index into this list, so geometry has to stay first.
  project.sources = {geometry, shapes};
  return project;
}

MemoryDatabase Written(const ProjectFacts& project) {
  MemoryDatabase database;
  WriteSqlite(project, SqliteMeta{"FPC", "1991-03-07", "09:05"}, database);
  return database;
}

TEST(SqliteFormTest, FilesAreOneRowEachThoughTwoSourcesIncludeOne) {
  MemoryDatabase db = Written(TwoUnits());
  // Files get their ids before any declaration is written: geometry's list gives 1 and 2, then
  // shapes.pas gives 3 and its common.inc finds 2 again.
  EXPECT_EQ(db.Column("files", "id"), (std::vector<HeldValue>{N(1), N(2), N(3)}));
  EXPECT_EQ(db.Column("files", "path"),
            (std::vector<HeldValue>{T("geometry.pas"), T("common.inc"), T("shapes.pas")}));
}

TEST(SqliteFormTest, DeclarationsAreNumberedAcrossTheProjectWithTheirKindsAsWords) {
  MemoryDatabase db = Written(TwoUnits());
  const HeldTable* decls = db.Table("decls");
  ASSERT_NE(decls, nullptr);
  EXPECT_EQ(decls->columns,
            (std::vector<std::string>{"id", "name", "kind", "scope", "file", "line", "column", "body", "source"}));
  // Draw's file number 1 is shapes.pas, hence id 3. The last column is the id of the source's own
  // file: Origin has 1 there though it stands in file 2.
  std::vector<std::vector<HeldValue>> expected = {
      {N(1), T("Geometry"), T("unit"), N(1), N(1), N(1), N(6), N(0), N(1)},
      {N(2), T("TPoint"), T("type"), N(2), N(1), N(4), N(3), N(0), N(1)},
      {N(3), T("Origin"), T("var"), N(2), N(2), N(1), N(1), N(0), N(1)},
      {N(4), T("Shapes"), T("unit"), N(1), N(3), N(1), N(6), N(0), N(3)},
      {N(5), T("Draw"), T("procedure"), N(3), N(3), N(7), N(11), N(1), N(3)},
  };
  EXPECT_EQ(decls->rows, expected);
}

TEST(SqliteFormTest, EachScopePathIsOneRowThatDeclarationsAndRefsName) {
  MemoryDatabase db = Written(TwoUnits());
  EXPECT_EQ(db.Column("scopes", "id"), (std::vector<HeldValue>{N(1), N(2), N(3), N(4)}));
  // Paths are numbered as they are first met, a source's declarations before its references:
  // Shapes comes with the declaration of Draw, and Shapes.Draw only with the references behind it.
  EXPECT_EQ(db.Column("scopes", "path"), (std::vector<HeldValue>{T(""), T("Geometry"), T("Shapes"), T("Shapes.Draw")}));
}

TEST(SqliteFormTest, RefsNameWhatTheyDeclareAndWhatTheyResolveToOrNull) {
  MemoryDatabase db = Written(TwoUnits());
  const HeldTable* refs = db.Table("refs");
  ASSERT_NE(refs, nullptr);
  EXPECT_EQ(refs->columns,
            (std::vector<std::string>{"name", "file", "line", "column", "mark", "scope", "decl", "target", "source"}));
  std::vector<std::vector<HeldValue>> expected = {
      {T("Geometry"), N(1), N(1), N(6), T("declared"), N(2), N(1), kNullValue, N(1)},
      {T("TPoint"), N(1), N(4), N(3), T("declared"), N(2), N(2), kNullValue, N(1)},
      {T("Origin"), N(2), N(1), N(1), T("declared"), N(2), N(3), kNullValue, N(1)},
      // resolved in its own source
      {T("Origin"), N(1), N(9), N(3), T("assigned"), N(2), kNullValue, N(3), N(1)},
      {T("Shapes"), N(3), N(1), N(6), T("declared"), N(4), N(4), kNullValue, N(3)},
      {T("Draw"), N(3), N(7), N(11), T("declared"), N(4), N(5), kNullValue, N(3)},
      // resolved in the other source: geometry's second declaration, by its first spelling here
      {T("tpoint"), N(3), N(8), N(5), T("used"), N(4), kNullValue, N(2), N(3)},
      // unresolved, in the shared include file
      {T("Missing"), N(2), N(3), N(2), T("labelled"), N(4), kNullValue, kNullValue, N(3)},
  };
  EXPECT_EQ(refs->rows, expected);
}

TEST(SqliteFormTest, FaultsStandAtTheirFileAndSourceAndTheMetaRowNamesTheRun) {
  ProjectFacts project = TwoUnits();
  project.sources[0].faults = {SourceFault{"/elsewhere/other.inc", "geometry", 2, 1, "Include file not found"}};
  MemoryDatabase db = Written(project);
  // The unlisted path gets 4, behind the three listed files, although geometry's faults are
  // written before the rows of shapes.
  std::vector<std::vector<HeldValue>> faults = {
      {N(4), N(2), N(1), T("Include file not found"), N(1)},
      {N(2), N(3), N(7), T("Comment not closed"), N(3)},
  };
  ASSERT_NE(db.Table("diagnostics"), nullptr);
  EXPECT_EQ(db.Table("diagnostics")->rows, faults);
  // A faulty file that the run did not list is a file all the same.
  EXPECT_EQ(db.Column("files", "path").back(), T("/elsewhere/other.inc"));
  ASSERT_NE(db.Table("meta"), nullptr);
  EXPECT_EQ(db.Table("meta")->rows, (std::vector<std::vector<HeldValue>>{
                                        {T("VINTA"), T("1.1"), N(kSqliteSchema), T("FPC"), T("1991-03-07"), T("09:05")}}));
}

TEST(SqliteFormTest, IndexesIgnoreCaseAndAreMadeAfterEveryRow) {
  MemoryDatabase db = Written(TwoUnits());
  // The list is compared whole and in order, so an index added, dropped or moved in the writer has
  // to be changed here too.
  EXPECT_EQ(db.Indexes(), (std::vector<std::string>{"decls_name ON decls (name COLLATE NOCASE)",
                                                    "decls_source ON decls (source)",
                                                    "scopes_path ON scopes (path COLLATE NOCASE)",
                                                    "refs_name ON refs (name COLLATE NOCASE)",
                                                    "refs_target ON refs (target) WHERE target IS NOT NULL",
                                                    "diagnostics_file ON diagnostics (file)"}));
  for (const char* table : {"files", "scopes", "decls", "refs", "diagnostics"}) {
    ASSERT_NE(db.Table(table), nullptr) << table;
    EXPECT_EQ(db.Table(table)->rowsAfterIndex, 0) << table;
  }
  // The form leaves the commit to its run: a failed run must leave no database.
  EXPECT_FALSE(db.Committed());
}

TEST(SqliteFormTest, HostileNamesAreDataWhole) {
  // The explicit length 10 keeps the bytes behind the NUL; built from the literal alone, the
  // string would end after "nul".
  const std::string hostile[] = {"x'); DROP TABLE refs; --", std::string("nul\0inside", 10), "\"quoted\"", ""};
  ProjectFacts project = TwoUnits();
  SourceFacts& shapes = project.sources[1];
  // Changing the path is enough, though the files list keeps the old name: the writer takes a
  // source's first file from its path and reads the list from the second entry on.
  shapes.path = hostile[0];
  shapes.names[3] = hostile[1];
  // Only the references use this list. Declarations carry their own scope text, so Shapes keeps
  // its row and this path is still the last one added.
  shapes.scopes[0] = hostile[2];
  shapes.faults[0].text = hostile[3];
  MemoryDatabase db = Written(project);
  EXPECT_EQ(db.Column("files", "path")[2], T(hostile[0]));
  EXPECT_EQ(db.Column("refs", "name").back(), T(hostile[1]));
  EXPECT_EQ(db.Column("scopes", "path").back(), T(hostile[2]));
  EXPECT_EQ(db.Column("diagnostics", "text").back(), T(hostile[3]));
}

TEST(SqliteFormTest, AnEmptyProjectHasItsTablesAndNoRows) {
  MemoryDatabase db = Written(ProjectFacts{});
  // The meta table is left out because it gets its row whatever the project holds. The scopes
  // table is empty too, since the path for references without a scope is added only while a source
  // is written.
  for (const char* table : {"files", "scopes", "decls", "refs", "diagnostics"}) {
    ASSERT_NE(db.Table(table), nullptr) << table;
    EXPECT_TRUE(db.Table(table)->rows.empty()) << table;
  }
}

}  // namespace
}  // namespace vinta
