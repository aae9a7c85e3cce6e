#include "platform/sqlite_database.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/cleanup.h"
#include "platform/listing_file.h"
#include "platform/temporary_file.h"

namespace vinta {

namespace {

// The database is written once and thrown away whole on failure: no journal to roll
// back with, no waiting for the disk, one transaction for every row.
constexpr const char* kOpeningStatements[] = {
    "PRAGMA journal_mode=OFF",
    "PRAGMA synchronous=OFF",
    "PRAGMA locking_mode=EXCLUSIVE",
    // Helpers sort the rows for an index: 2 M references indexed by name in 0.8 s, not 1.1.
    "PRAGMA threads=4",
    "BEGIN",
};
// Rows are inserted this many a statement: 2 M references in 0.6 s, not 1.0 one by one.
constexpr size_t kRowsABatch = 16;
constexpr char kEndStatement[] = "COMMIT";
constexpr char kNotRegular[] = "is no regular file: a database is written beside it and renamed";

class SqliteDatabase : public Database {
 public:
  SqliteDatabase(PlaceBeside place, std::string temporary, std::vector<FileFault>& leftBehind)
      : place_(std::move(place)), temporary_(std::move(temporary)), leftBehind_(&leftBehind) {
    slot_ = RememberTemporaryListing(place_.dir, temporary_.c_str());
  }
  ~SqliteDatabase() override {
    Close();
    if (!temporary_.empty()) {
      RemoveBeside(place_, temporary_, *leftBehind_);
      Forget();
    }
    ::close(place_.dir);
  }

  void Open() {
    // Counting every allocation takes a lock each time (8 % of the indexes' time on 6 M
    // references); it can only be turned off before the library's first use.
    static const int counted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)counted;
    std::string path = place_.directory + temporary_;
    // One thread uses the connection: it takes no lock of its own for each call (4 % of a
    // project's database).
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) Fail();
    for (const char* statement : kOpeningStatements) Execute(statement);
  }

  int AddTable(const TableShape& shape) override {
    std::string create = "CREATE TABLE " + std::string(shape.name) + " (";
    std::string row = "(";
    for (size_t i = 0; i < shape.columns.size(); ++i) {
      create.append(i == 0 ? "" : ", ").append(shape.columns[i]);
      row.append(i == 0 ? "?" : ", ?");
    }
    Execute((create + ")").c_str());
    row += ")";
    std::string insert = "INSERT INTO " + std::string(shape.name) + " VALUES ";
    std::string batch = insert + row;
    for (size_t i = 1; i < kRowsABatch; ++i) batch += ", " + row;
    // Held before they are prepared, so that a failure finalizes what was.
    Insert& added = inserts_.emplace_back(Insert{nullptr, nullptr, shape.columns.size(), {}});
    added.one = Prepare(insert + row);
    added.batch = Prepare(batch);
    return static_cast<int>(inserts_.size() - 1);
  }

  void AddRow(int table, std::span<const FieldValue> row) override {
    Insert& insert = inserts_[static_cast<size_t>(table)];
    insert.waiting.insert(insert.waiting.end(), row.begin(), row.end());
    if (insert.waiting.size() == insert.columns * kRowsABatch) Step(insert.batch, insert.waiting);
  }

  void AddIndex(const IndexShape& index) override {
    Flush();
    std::string create = "CREATE INDEX " + std::string(index.name) + " ON " + std::string(index.table) + " (" +
                         std::string(index.columns) + ")";
    if (!index.where.empty()) create += " WHERE " + std::string(index.where);
    Execute(create.c_str());
  }

  void Commit() override {
    Flush();
    Execute(kEndStatement);
    if (Close() != SQLITE_OK) RaiseFileFault(kWriteError, place_.shown, kWriteErrorReason);
    InterruptsHeld held;
    if (renameat(place_.dir, temporary_.c_str(), place_.dir, place_.name.c_str()) != 0) {
      RaiseCreateFault(place_.shown);
    }
    Forget();
  }

 private:
  /// A table's inserts: of one row, and of kRowsABatch rows; the rows waiting for the
  /// latter, their values in a row.
  struct Insert {
    sqlite3_stmt* one;
    sqlite3_stmt* batch;
    size_t columns;
    std::vector<FieldValue> waiting;
  };

  sqlite3_stmt* Prepare(const std::string& insert) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, insert.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      Fail();
    }
    return statement;
  }
  /// Inserts `values` through `statement`, which takes them all.
  void Step(sqlite3_stmt* statement, std::vector<FieldValue>& values) {
    for (size_t i = 0; i < values.size(); ++i) Bind(statement, static_cast<int>(i) + 1, values[i]);
    if (sqlite3_step(statement) != SQLITE_DONE) Fail();
    sqlite3_reset(statement);
    values.clear();
  }
  /// Inserts the rows still waiting, one by one.
  void Flush() {
    for (Insert& insert : inserts_) {
      std::vector<FieldValue> row;
      for (size_t at = 0; at < insert.waiting.size(); at += insert.columns) {
        row.assign(insert.waiting.begin() + static_cast<std::ptrdiff_t>(at),
                   insert.waiting.begin() + static_cast<std::ptrdiff_t>(at + insert.columns));
        Step(insert.one, row);
      }
      insert.waiting.clear();
    }
  }
  void Bind(sqlite3_stmt* statement, int column, const FieldValue& value) {
    int result = SQLITE_OK;
    if (const auto* number = std::get_if<int64_t>(&value)) {
      result = sqlite3_bind_int64(statement, column, *number);
    } else if (const auto* text = std::get_if<std::string_view>(&value)) {
      // The text stays until the commit: SQLite need not copy it. An empty view may point
      // nowhere, which SQLite would take for NULL.
      result = sqlite3_bind_text64(statement, column, text->empty() ? "" : text->data(), text->size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    } else {
      result = sqlite3_bind_null(statement, column);
    }
    if (result != SQLITE_OK) Fail();
  }
  void Execute(const char* statement) {
    if (sqlite3_exec(db_, statement, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
  }
  /// SQLite's reason as a write error of the database.
  [[noreturn]] void Fail() {
    std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : kWriteErrorReason;
    RaiseFileFault(kWriteError, place_.shown, reason);
  }
  /// The temporary file is no more the interrupt handlers' to remove.
  void Forget() {
    temporary_.clear();
    ForgetTemporaryListing(slot_);
    slot_ = -1;
  }
  int Close() {
    for (const Insert& insert : inserts_) {
      sqlite3_finalize(insert.one);
      sqlite3_finalize(insert.batch);
    }
    inserts_.clear();
    sqlite3* db = db_;
    db_ = nullptr;
    return sqlite3_close(db);
  }

  PlaceBeside place_;
  std::string temporary_;  // the temporary file's name until it is renamed into place
  int slot_ = -1;          // where the interrupt cleanup remembers it
  std::vector<FileFault>* leftBehind_;
  sqlite3* db_ = nullptr;
  std::vector<Insert> inserts_;  // by table number
};

}  // namespace

std::unique_ptr<Database> OpenSqliteDatabase(const FoundFile& file, std::vector<FileFault>& leftBehind) {
  RefuseUnwritable(file);
  if (file.standardOutput || file.kind == FileKind::kStream || file.kind == FileKind::kPipe) {
    RaiseFileFault(kAccessDenied, file.path, kNotRegular);
  }
  struct stat info;
  PlaceBeside place = FindPlaceBeside(file, info);
  std::unique_ptr<SqliteDatabase> database;
  {
    std::string temporary;
    InterruptsHeld held;
    // SQLite opens its file by name: the temporary file must have one.
    ::close(CreateBeside(place, info, temporary, true));
    database = std::make_unique<SqliteDatabase>(std::move(place), std::move(temporary), leftBehind);
  }
  database->Open();
  return database;
}

}  // namespace vinta
