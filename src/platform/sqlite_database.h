#pragma once
// A database written once from start to end: its tables made, their rows added, its
// indexes made after the rows, and the whole put in place by Commit(), or nothing at all.
// The forms write through the Database; the SQLite file behind it is this folder's alone.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/exit.h"
#include "platform/file_system.h"

namespace vinta {

/// One column's value of a row: NULL, a number or a text, which must stay valid until
/// the database is committed or destroyed (rows are sent to the file in batches).
using FieldValue = std::variant<std::monostate, int64_t, std::string_view>;

/// A table: its name and its columns as SQL declares them ("id INTEGER PRIMARY KEY").
struct TableShape {
  std::string_view name;
  std::span<const std::string_view> columns;
};

/// An index: its name, its table, its columns ("name COLLATE NOCASE") and, for an index
/// of some rows only, the condition they meet ("target IS NOT NULL").
struct IndexShape {
  std::string_view name;
  std::string_view table;
  std::string_view columns;
  std::string_view where = {};
};

class Database {
 public:
  virtual ~Database() = default;
  /// Makes the table `shape`; the number returned names it to AddRow.
  virtual int AddTable(const TableShape& shape) = 0;
  /// Adds a row to `table`, one value a column in the order of its shape. The values are
  /// data, never SQL; a fault may be raised by a later row, an index or the commit.
  virtual void AddRow(int table, std::span<const FieldValue> row) = 0;
  /// Makes the index `index` of the rows added.
  virtual void AddIndex(const IndexShape& index) = 0;
  /// Ends the writing and puts the database in place; a failure is a file error. A
  /// database destroyed without it leaves the old file as it was.
  virtual void Commit() = 0;
};

/// A new SQLite database for `file`, a regular file or a missing one: written in a
/// temporary file beside it, which the interrupt handlers and a failed run remove, and
/// renamed over it by Commit(). A refusal is a file error; a temporary file that cannot
/// be removed is added to `leftBehind`, which must outlive the database.
std::unique_ptr<Database> OpenSqliteDatabase(const FoundFile& file, std::vector<FileFault>& leftBehind);

}  // namespace vinta
