/*
 * Tables are kept in a vector, and the number AddTable returns is the table's position there,
 * which AddRow takes to find it again. Values are copied into owned variants, so a row does not
 * depend on the caller's text after the call. Commit sets a flag and passes the whole database to
 * the callback given at construction.
 */
#include "testing/memory_database.h"

#include <algorithm>

namespace vinta {

int MemoryDatabase::AddTable(const TableShape& shape) {
  HeldTable table{std::string(shape.name), {}, {}};
  // Keeps what stands before the first blank, so "id INTEGER" becomes "id"; without a blank, find
  // returns npos and the whole text is kept.
  for (std::string_view column : shape.columns) table.columns.emplace_back(column.substr(0, column.find(' ')));
  tables_.push_back(std::move(table));
  return static_cast<int>(tables_.size() - 1);
}

void MemoryDatabase::AddRow(int table, std::span<const FieldValue> row) {
  HeldTable& held = tables_.at(static_cast<size_t>(table));
  if (row.size() != held.columns.size()) RaiseFileFault(kWriteError, held.name, "row of the wrong width");
  std::vector<HeldValue> values;
  for (const FieldValue& value : row) {
    if (const auto* number = std::get_if<int64_t>(&value)) {
      values.emplace_back(*number);
    } else if (const auto* text = std::get_if<std::string_view>(&value)) {
      values.emplace_back(std::string(*text));
    } else {
      values.emplace_back(std::monostate{});
    }
  }
  held.rows.push_back(std::move(values));
  // The blank before ON and the bracket after the name delimit it, so an index on "files" is not
  // counted for a table "file".
  std::string on = " ON " + held.name + " (";
  if (std::any_of(indexes_.begin(), indexes_.end(), [&](const std::string& index) { return index.find(on) != std::string::npos; })) {
    ++held.rowsAfterIndex;
  }
}

void MemoryDatabase::AddIndex(const IndexShape& index) {
  std::string made = std::string(index.name) + " ON " + std::string(index.table) + " (" + std::string(index.columns) + ")";
  if (!index.where.empty()) made += " WHERE " + std::string(index.where);
  indexes_.push_back(made);
}

void MemoryDatabase::Commit() {
  // Set before the callback runs, so that a copy taken there already reads as committed.
  committed_ = true;
  if (onCommit_) onCommit_(*this);
}

const HeldTable* MemoryDatabase::Table(std::string_view name) const {
  for (const HeldTable& table : tables_) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

std::vector<HeldValue> MemoryDatabase::Column(std::string_view table, std::string_view column) const {
  const HeldTable* held = Table(table);
  if (held == nullptr) return {};
  auto at = std::find(held->columns.begin(), held->columns.end(), column);
  if (at == held->columns.end()) return {};
  auto index = static_cast<size_t>(at - held->columns.begin());
  std::vector<HeldValue> values;
  for (const auto& row : held->rows) values.push_back(row[index]);
  return values;
}

}  // namespace vinta
