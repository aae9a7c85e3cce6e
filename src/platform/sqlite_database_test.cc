/*
 * Writes small databases through OpenSqliteDatabase into a fresh directory and judges them from
 * outside: Query reopens out.db with the plain SQLite API, Names lists what stands in the
 * directory, and Read fetches an old file's bytes. Target sets the scene and WithTwoThings fills a
 * database without committing it, so that a test can end it by a commit, by destruction or by a
 * signal. The files are judged only after that end, as until then a temporary file stands beside
 * the target.
 */
#include "platform/sqlite_database.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/cleanup.h"

namespace vinta {
namespace {

namespace fs = std::filesystem;

// The primary key makes a repeated id a constraint fault, and NOCASE on the name lets 'ALPHA'
// match "Alpha"; tests below rest on both.
constexpr std::string_view kColumns[] = {"id INTEGER PRIMARY KEY", "name TEXT COLLATE NOCASE", "size INTEGER"};
constexpr TableShape kThings{"things", kColumns};
constexpr char kOld[] = "an old file, no database\n";

std::set<std::string> Names(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Each row of `query` on the database at `path`, its columns joined by "|", a NULL as
/// "NULL" and a text with its length, so that a NUL inside it shows.
std::vector<std::string> Query(const fs::path& path, const char* query) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  // Read-only without the create flag, so a missing out.db is reported instead of being made by
  // the check itself.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, so it is closed here too; closing a
    // null one does nothing.
    sqlite3_close(db);
    return {"cannot open"};
  }
  sqlite3_stmt* statement = nullptr;
  // A query that does not compile yields its error message as the only row; the statement stays
  // null, which skips the loop, and finalizing null does nothing.
  if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) != SQLITE_OK) rows.push_back(sqlite3_errmsg(db));
  while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      if (c > 0) row += "|";
      if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
        row += "NULL";
      } else if (sqlite3_column_type(statement, c) == SQLITE_TEXT) {
        // The text is fetched before its byte count, so the count is that of the UTF-8 form.
        // Taking the length from SQLite keeps a NUL inside: the three bytes a, NUL, b become a row
        // part of five bytes ending in "/3".
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        row += std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, c))) + "/" +
               std::to_string(sqlite3_column_bytes(statement, c));
      } else {
        row += std::to_string(sqlite3_column_int64(statement, c));
      }
    }
    rows.push_back(row);
  }
  // The statement goes first: sqlite3_close refuses a connection that still has one.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

class SqliteDatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vinta-sqlite-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own buffer,
    // and the pattern is the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The owner's rights are put back first, since a directory without them could not be emptied.
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }
  /// The database out.db as found, with an old file in its place when `old`.
  FoundFile Target(bool old) const {
    // The stream is a temporary, closed at the end of this statement, so the old content is on
    // file before the database is opened.
    if (old) std::ofstream(dir_ / "out.db", std::ios::binary) << kOld;
    return FoundFile{(dir_ / "out.db").string(), old ? FileKind::kRegular : FileKind::kMissing};
  }
  // Returns the database still uncommitted. The texts are literals and so outlive this function,
  // as the rows may not yet have been sent to the file when it returns.
  std::unique_ptr<Database> WithTwoThings(bool old) {
    std::unique_ptr<Database> db = OpenSqliteDatabase(Target(old), leftBehind_);
    int things = db->AddTable(kThings);
    const FieldValue first[] = {int64_t{1}, std::string_view("Alpha"), int64_t{10}};
    const FieldValue second[] = {int64_t{2}, std::string_view("beta"), std::monostate{}};
    db->AddRow(things, first);
    db->AddRow(things, second);
    db->AddIndex({"things_name", "things", "name COLLATE NOCASE"});
    return db;
  }

  fs::path dir_;
  // Held by the fixture so that it outlives the databases, which are locals of the tests.
  std::vector<FileFault> leftBehind_;
};

struct WriteCase {
  const char* label;
  bool old;        // an old file stands at the name
  bool moved;      // the directory is renamed while the database is written
  bool committed;  // else the database is given up
};

// GoogleTest finds this by its name and prints the label of a failing case instead of the raw
// bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.label; }

class DatabaseWrite : public SqliteDatabaseTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(DatabaseWrite, LeavesTheDatabaseOrTheOldFileAndNothingElse) {
  const WriteCase& c = GetParam();
  std::unique_ptr<Database> db = WithTwoThings(c.old);
  // The temporary file beside the target, and no journal.
  EXPECT_EQ(Names(dir_).size(), c.old ? 2u : 1u);
  fs::path directory = dir_;
  // From here the path the database was opened with no longer exists, so the commit or the
  // clean-up can succeed only by following the directory itself.
  if (c.moved) {
    directory = dir_.string() + "-moved";
    fs::rename(dir_, directory);
  }
  if (c.committed) db->Commit();
  // Destroyed before the directory is listed, because a database given up removes its temporary
  // file only then.
  db.reset();
  // Moved back so that dir_ names the directory again, for the checks below and for TearDown.
  if (c.moved) fs::rename(directory, dir_);
  std::set<std::string> expected;
  // A new database given up must leave an empty directory; in the other cases exactly one file
  // remains.
  if (c.old || c.committed) expected.insert("out.db");
  EXPECT_EQ(Names(dir_), expected);
  if (c.committed) {
    EXPECT_EQ(Query(dir_ / "out.db", "SELECT id, name, size FROM things ORDER BY id"),
              (std::vector<std::string>{"1|Alpha/5|10", "2|beta/4|NULL"}));
  } else if (c.old) {
    EXPECT_EQ(Read(dir_ / "out.db"), kOld);
  }
  EXPECT_TRUE(leftBehind_.empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, DatabaseWrite,
                         testing::Values(WriteCase{"New", false, false, true},
                                         WriteCase{"Replacing", true, false, true},
                                         WriteCase{"GivenUp", true, false, false},
                                         WriteCase{"NewGivenUp", false, false, false},
                                         WriteCase{"InARenamedDirectory", true, true, true},
                                         WriteCase{"GivenUpInARenamedDirectory", true, true, false}),
                         [](const testing::TestParamInfo<WriteCase>& info) { return info.param.label; });

TEST_F(SqliteDatabaseTest, ANameIsFoundIgnoringCaseThroughItsIndex) {
  // The temporary database is destroyed at the end of this statement, so it is closed before the
  // queries.
  WithTwoThings(false)->Commit();
  EXPECT_EQ(Query(dir_ / "out.db", "SELECT id FROM things WHERE name = 'ALPHA'"), std::vector<std::string>{"1"});
  // One row means a one-step plan. The index covers the query because each of its entries carries
  // the rowid, which is what id is here.
  EXPECT_EQ(Query(dir_ / "out.db", "EXPLAIN QUERY PLAN SELECT id FROM things WHERE name = 'BETA'").size(), 1u);
  EXPECT_NE(Query(dir_ / "out.db", "EXPLAIN QUERY PLAN SELECT id FROM things WHERE name = 'BETA'")[0].find(
                "USING COVERING INDEX things_name"),
            std::string::npos);
}

TEST_F(SqliteDatabaseTest, TextsAreBoundAsDataWithQuotesAndNuls) {
  std::unique_ptr<Database> db = OpenSqliteDatabase(Target(false), leftBehind_);
  int things = db->AddTable(kThings);
  // The length 3 is given because a string built from the bare literal would end at the NUL. The
  // array must live until Commit, as the rows only view its texts.
  const std::string hostile[] = {"x'); DROP TABLE things; --", std::string("a\0b", 3), "\"?\"", ""};
  int64_t id = 0;
  // By reference: a view of a copy made for each turn would dangle before the commit.
  for (const std::string& text : hostile) {
    const FieldValue row[] = {++id, std::string_view(text), std::monostate{}};
    db->AddRow(things, row);
  }
  // A view of nothing is the empty text too, not NULL.
  const FieldValue nothing[] = {++id, std::string_view(), std::monostate{}};
  db->AddRow(things, nothing);
  db->Commit();
  // The first text comes back whole with its 26 bytes, so its quote ended nothing; a NULL in place
  // of either empty text would show as "NULL", not "/0".
  EXPECT_EQ(Query(dir_ / "out.db", "SELECT name FROM things ORDER BY id"),
            (std::vector<std::string>{"x'); DROP TABLE things; --/26", std::string("a\0b/3", 5), "\"?\"/3", "/0", "/0"}));
}

TEST_F(SqliteDatabaseTest, RowsBeyondABatchAreAllAddedInOrder) {
  std::unique_ptr<Database> db = OpenSqliteDatabase(Target(false), leftBehind_);
  int things = db->AddTable(kThings);
  std::vector<std::string> names;
  // All names are made before the first view is taken, since a growing vector moves its strings
  // and would leave earlier views dangling.
  for (int i = 0; i < 37; ++i) names.push_back("n" + std::to_string(i));
  for (int i = 0; i < 37; ++i) {
    const FieldValue row[] = {int64_t{i + 1}, std::string_view(names[static_cast<size_t>(i)]), int64_t{i}};
    db->AddRow(things, row);
  }
  db->Commit();
  // The sizes run from 0 to 36, and 36 * 37 / 2 is 666, so a row lost or added twice would show.
  EXPECT_EQ(Query(dir_ / "out.db", "SELECT count(*), sum(size), min(id), max(id) FROM things"),
            std::vector<std::string>{"37|666|1|37"});
  // Checks that each id kept its own name: id 5 must pair with "n4", matched as 'N4' by NOCASE.
  // The list has 9 one-digit and 28 two-digit ids and 36 commas, 9 + 56 + 36 = 101 bytes.
  EXPECT_EQ(Query(dir_ / "out.db", "SELECT group_concat(id) FROM (SELECT id FROM things WHERE name = 'N' || (id - 1) ORDER BY rowid)"),
            std::vector<std::string>{"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,"
                                     "33,34,35,36,37/101"});
}

TEST_F(SqliteDatabaseTest, AFailedRowIsAWriteErrorAndLeavesNoFile) {
  std::unique_ptr<Database> db = OpenSqliteDatabase(Target(true), leftBehind_);
  int things = db->AddTable(kThings);
  const FieldValue row[] = {int64_t{1}, std::string_view("same"), int64_t{0}};
  db->AddRow(things, row);
  // Both rows are added outside the try, so a fault raised here instead of by the commit would
  // fail the test.
  db->AddRow(things, row);
  try {
    db->Commit();
    ADD_FAILURE() << "a second row of the same id was taken";
  } catch (const FileFault& fault) {
    EXPECT_EQ(fault.code, kWriteError);
    // The fault names the target the caller asked for, not the temporary file.
    EXPECT_EQ(fault.name, (dir_ / "out.db").string());
    EXPECT_EQ(fault.reason, "UNIQUE constraint failed: things.id");
  }
  db.reset();
  EXPECT_EQ(Names(dir_), std::set<std::string>{"out.db"});
  EXPECT_EQ(Read(dir_ / "out.db"), kOld);
}

TEST_F(SqliteDatabaseTest, TheNewFileTakesTheModeOfTheOneItReplaces) {
  FoundFile target = Target(true);
  // Set by chmod, which the umask does not touch, so the mode expected below is exact.
  ASSERT_EQ(chmod(target.path.c_str(), 0640), 0);
  std::unique_ptr<Database> db = OpenSqliteDatabase(target, leftBehind_);
  db->Commit();
  struct stat info;
  ASSERT_EQ(stat(target.path.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permission bits with setuid, setgid and
  // sticky.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(SqliteDatabaseTest, ADirectoryOrAStreamIsRefused) {
  fs::create_directory(dir_ / "sub");
  struct Refused {
    FoundFile file;
    int code;
  };
  // The fault must come from the opening itself; no table is added. The listing after the loop
  // shows that no refusal left a temporary file.
  for (const Refused& refused : {Refused{FoundFile{(dir_ / "sub").string(), FileKind::kDirectory}, kAccessDenied},
                                 Refused{FoundFile{"/dev/null", FileKind::kStream}, kAccessDenied},
                                 Refused{FoundFile{(dir_ / "no/out.db").string(), FileKind::kNoDirectory}, kPathNotFound}}) {
    try {
      OpenSqliteDatabase(refused.file, leftBehind_);
      ADD_FAILURE() << refused.file.path << " was taken";
    } catch (const FileFault& fault) {
      EXPECT_EQ(fault.code, refused.code) << refused.file.path;
    }
  }
  EXPECT_EQ(Names(dir_), std::set<std::string>{"sub"});
}

TEST_F(SqliteDatabaseTest, AnInterruptLeavesTheOldFileAlone) {
  // Empties the stdio buffers, so that the child gets no copy of pending output to print a second
  // time.
  fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallInterruptHandlers();
    std::unique_ptr<Database> db = WithTwoThings(true);
    // The signal strikes with rows added and nothing committed, the moment when a temporary file
    // exists.
    raise(SIGTERM);
    // Reached only if the handler returns. Status 0 then fails the check in the parent, and the
    // child never runs on into the other tests.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The handler must end the run by an exit with 128 + 15 = 143; a death by the signal itself
  // would fail WIFEXITED.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  EXPECT_EQ(Names(dir_), std::set<std::string>{"out.db"});
  EXPECT_EQ(Read(dir_ / "out.db"), kOld);
}

}  // namespace
}  // namespace vinta
