/*
 * Drives the form over an in-memory database and checks the rows it leaves. The fixture plays the
 * run: a test opens files on the form, tells names, declarations and faults through SqliteFaults,
 * then calls End, whose commit hands the database to a callback that keeps it in `committed`. Rows
 * are therefore read only after End.
 */
#include "forms/sqlite_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/gnu_messages.h"
#include "testing/made_declaration.h"
#include "testing/memory_database.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

/// A single run's SQLite form over a table of its own, its database kept when committed.
struct SqliteRunning {
  // Members are built in the order they are declared, not in the order of this list: the console
  // before the table, the table before the faults, the faults before the form. The callback holds
  // `this`, so the fixture must stay where it was made.
  explicit SqliteRunning(bool gnu = false)
      : faults(table, gnu ? std::make_unique<GnuMessages>(console) : nullptr),
        form(faults, std::make_unique<MemoryDatabase>([this](const MemoryDatabase& db) { committed = db; }),
             "src/unit.pas", SqliteMeta{"DELPHI", "1991-03-07", "09:05"}) {
    table.Clear();
  }
  /// Tells `name` at line 1, column `column`, of file `file`, as the reader tells a use.
  FileRef& Tell(std::string name, int32_t file, int32_t column) {
    FileRef& ref = refs.emplace_back(FileRef{1, static_cast<uint16_t>(file), RefMark::Used});
    name.append(8, '\0');  // readable bytes behind the name, as a listed line has
    NameFacts facts{&ref, file, 1, column, "Unit", nullptr, nullptr};
    // The eight zero bytes are left out of the lookup: "Other" is sought by its 5 bytes, not by
    // 13.
    facts.index = table.Find(name.data(), name.size() - 8);
    faults.Collector().OnNameFacts(facts);
    return ref;
  }
  std::vector<HeldValue> Column(const char* table, const char* column) const { return committed.Column(table, column); }

  StringChannel screen;
  StringChannel out;
  Console console{screen, out};
  HeapBudget heap;
  NameTable table{console, heap};
  // Room for eight names a test: a ninth Tell would move the vector, and both the pointers in the
  // facts and the references Tell returned would dangle.
  std::vector<FileRef> refs = [] {
    std::vector<FileRef> v;
    v.reserve(8);  // the facts point into it
    return v;
  }();
  MemoryDatabase committed;
  SqliteFaults faults;
  SqliteRunForm form;
};

TEST(SqliteRunFormTest, TheRunsFilesDeclarationsAndFaultsAreItsDatabaseAtTheEnd) {
  SqliteRunning run;
  run.form.Begin();
  run.form.OnFileOpened(2, "src/inc/a.inc", 1, 3);
  run.faults.Collector().OnDeclaration(MadeDeclaration("TShape", DeclKind::Type, 2, 1));
  // A file opened again keeps its number and its path.
  run.form.OnFileOpened(2, "src/INC/A.INC", 1, 9);
  run.faults.OnFault(FaultPlace{"src/inc/a.inc", 4, 7}, "??? error in bracket structure");
  EXPECT_FALSE(run.committed.Committed());
  run.form.End(12);
  EXPECT_TRUE(run.committed.Committed());
  EXPECT_EQ(run.Column("files", "path"), (std::vector<HeldValue>{"src/unit.pas", "src/inc/a.inc"}));
  EXPECT_EQ(run.Column("decls", "file"), std::vector<HeldValue>{int64_t{2}});
  // The fault gave a path and no number, so the 2 has to come from matching that path with the
  // run's files.
  EXPECT_EQ(run.Column("diagnostics", "file"), std::vector<HeldValue>{int64_t{2}});
  EXPECT_EQ(run.Column("diagnostics", "column"), std::vector<HeldValue>{int64_t{7}});
  EXPECT_EQ(run.Column("meta", "dialect"), std::vector<HeldValue>{"DELPHI"});
}

TEST(SqliteRunFormTest, AMarkMadeFinalAfterTheNameWasToldIsTheOneStored) {
  SqliteRunning run;
  FileRef& assigned = run.Tell("Current", 1, 3);
  run.Tell("Other", 1, 14);
  // The ":=" behind the name is read after the name was told.
  assigned.mark = RefMark::Assigned;
  run.form.End(1);
  // The facts hold a pointer to the mark, which is read only at the end; a copy taken when the
  // name was told would give "used" twice.
  EXPECT_EQ(run.Column("refs", "mark"), (std::vector<HeldValue>{"assigned", "used"}));
}

struct FaultsCase {
  const char* label;
  bool gnu;
  bool anyWritten;  // after one fault
  const char* screen;
};

void PrintTo(const FaultsCase& c, std::ostream* out) { *out << c.label; }

class SqliteRunFaults : public testing::TestWithParam<FaultsCase> {};

TEST_P(SqliteRunFaults, GoToTheDatabaseAndToTheMessagesAndFailTheRunOnlyThroughThem) {
  SqliteRunning run(GetParam().gnu);
  run.faults.OnFault(FaultPlace{"src/unit.pas", 2, 5}, "??? error in blockstructure");
  // Without a messages listener the answer is false, although the collector has the fault.
  EXPECT_EQ(run.faults.AnyWritten(), GetParam().anyWritten);
  run.console.Flush();
  EXPECT_EQ(run.screen.text, GetParam().screen);
  run.form.End(2);
  EXPECT_EQ(run.Column("diagnostics", "text"), std::vector<HeldValue>{"??? error in blockstructure"});
}

INSTANTIATE_TEST_SUITE_P(
    SqliteRunFormTest, SqliteRunFaults,
    testing::Values(FaultsCase{"DatabaseAlone", false, false, ""},
                    FaultsCase{"GnuMessagesToo", true, true, "src/unit.pas:2:5: warning: error in blockstructure\n"}),
    [](const testing::TestParamInfo<FaultsCase>& info) { return info.param.label; });

}  // namespace
}  // namespace vinta
