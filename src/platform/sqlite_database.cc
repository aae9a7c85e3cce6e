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
    "BEGIN",
};
constexpr char kEndStatement[] = "COMMIT";
constexpr char kNotRegular[] = "is no regular file: a database is written beside it and renamed";
constexpr char kNotRemoved[] = "not removed: ";

class SqliteDatabase : public Database {
 public:
  SqliteDatabase(PlaceBeside place, std::string temporary, std::vector<FileFault>& leftBehind)
      : place_(std::move(place)), temporary_(std::move(temporary)), leftBehind_(&leftBehind) {
    SetTemporaryListing(place_.dir, temporary_.c_str());
  }
  ~SqliteDatabase() override {
    Close();
    if (!temporary_.empty()) Remove();
    ::close(place_.dir);
  }

  void Open() {
    std::string path = place_.directory + temporary_;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) Fail();
    for (const char* statement : kOpeningStatements) Execute(statement);
  }

  int AddTable(const TableShape& shape) override {
    std::string create = "CREATE TABLE " + std::string(shape.name) + " (";
    std::string insert = "INSERT INTO " + std::string(shape.name) + " VALUES (";
    for (size_t i = 0; i < shape.columns.size(); ++i) {
      create.append(i == 0 ? "" : ", ").append(shape.columns[i]);
      insert.append(i == 0 ? "?" : ", ?");
    }
    Execute((create + ")").c_str());
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, (insert + ")").c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
      Fail();
    }
    inserts_.push_back(statement);
    return static_cast<int>(inserts_.size() - 1);
  }

  void AddRow(int table, std::span<const FieldValue> row) override {
    sqlite3_stmt* statement = inserts_[static_cast<size_t>(table)];
    for (size_t i = 0; i < row.size(); ++i) Bind(statement, static_cast<int>(i) + 1, row[i]);
    if (sqlite3_step(statement) != SQLITE_DONE) Fail();
    sqlite3_reset(statement);
  }

  void AddIndex(std::string_view name, std::string_view table, std::string_view columns) override {
    std::string create = "CREATE INDEX " + std::string(name) + " ON " + std::string(table) + " (" +
                         std::string(columns) + ")";
    Execute(create.c_str());
  }

  void Commit() override {
    Execute(kEndStatement);
    if (Close() != SQLITE_OK) RaiseFileFault(kWriteError, place_.shown, kWriteErrorReason);
    InterruptsHeld held;
    if (renameat(place_.dir, temporary_.c_str(), place_.dir, place_.name.c_str()) != 0) {
      RaiseCreateFault(place_.shown);
    }
    Forget();
  }

 private:
  void Bind(sqlite3_stmt* statement, int column, const FieldValue& value) {
    int result = SQLITE_OK;
    if (const auto* number = std::get_if<int64_t>(&value)) {
      result = sqlite3_bind_int64(statement, column, *number);
    } else if (const auto* text = std::get_if<std::string_view>(&value)) {
      // The text stays while the row is added: SQLite need not copy it.
      result = sqlite3_bind_text64(statement, column, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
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
  int Close() {
    for (sqlite3_stmt* statement : inserts_) sqlite3_finalize(statement);
    inserts_.clear();
    sqlite3* db = db_;
    db_ = nullptr;
    return sqlite3_close(db);
  }
  void Forget() {
    temporary_.clear();
    SetTemporaryListing(-1, nullptr);
  }
  /// Removes the temporary file through its directory; one that cannot be removed is named.
  void Remove() {
    if (unlinkat(place_.dir, temporary_.c_str(), 0) != 0 && errno != ENOENT) {
      int error = errno;
      leftBehind_->push_back(FileFault{CreateErrorOf(error),
                                       DirectoryNow(place_.dir, place_.directory) + temporary_,
                                       kNotRemoved + std::string(std::strerror(error))});
    }
    Forget();
  }

  PlaceBeside place_;
  std::string temporary_;  // the temporary file's name until it is renamed into place
  std::vector<FileFault>* leftBehind_;
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> inserts_;  // by table number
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
    int fd = CreateNamed(place.dir, place.pattern, temporary, O_WRONLY);
    if (fd < 0) {
      int error = errno;
      ::close(place.dir);
      errno = error;
      RaiseCreateFault(file.path);
    }
    TakeOverAttributes(fd, place.replaces ? &info : nullptr);
    ::close(fd);
    database = std::make_unique<SqliteDatabase>(std::move(place), std::move(temporary), leftBehind);
  }
  database->Open();
  return database;
}

}  // namespace vinta
