#pragma once
// A database held in memory, for the tests of what writes one: its tables with their
// columns and rows, its indexes, and whether it was committed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sqlite_database.h"

namespace vinta {

/// A value as the memory database holds it: NULL, a number or a text.
using HeldValue = std::variant<std::monostate, int64_t, std::string>;

struct HeldTable {
  std::string name;
  std::vector<std::string> columns;  // the names alone: "id", "path"
  std::vector<std::vector<HeldValue>> rows;
  /// Rows added after an index was made on the table.
  int64_t rowsAfterIndex = 0;
};

class MemoryDatabase : public Database {
 public:
  /// `onCommit` is told the database when it is committed.
  explicit MemoryDatabase(std::function<void(const MemoryDatabase&)> onCommit = {}) : onCommit_(std::move(onCommit)) {}

  int AddTable(const TableShape& shape) override;
  /// A row of another width than its table's is refused as a write fault.
  void AddRow(int table, std::span<const FieldValue> row) override;
  void AddIndex(const IndexShape& index) override;
  void Commit() override;

  /// The table `name`; null when there is none.
  const HeldTable* Table(std::string_view name) const;
  /// Column `column` of table `table`, a value a row; empty when either is missing.
  std::vector<HeldValue> Column(std::string_view table, std::string_view column) const;
  /// Each index as "NAME ON TABLE (COLUMNS)", " WHERE CONDITION" behind it for one of some
  /// rows, in the order made.
  const std::vector<std::string>& Indexes() const { return indexes_; }
  bool Committed() const { return committed_; }

 private:
  std::vector<HeldTable> tables_;
  std::vector<std::string> indexes_;
  bool committed_ = false;
  std::function<void(const MemoryDatabase&)> onCommit_;
};

}  // namespace vinta
