#pragma once
// The SQLite form: a project's facts (a single source is a project of one) as the tables
// files, decls, refs, diagnostics and meta, with the indexes that make "every use of a
// name" and "who assigns it" one query. Kinds and marks are the words the JSON form uses.

#include <cstdint>
#include <string>

#include "facts/project_facts.h"
#include "platform/sqlite_database.h"

namespace vinta {

/// The schema's number in the meta table; it grows with every change of the tables.
inline constexpr int64_t kSqliteSchema = 1;

/// What the meta table tells of the run.
struct SqliteMeta {
  std::string dialect;  // as the PASCAL option names it
  std::string date;     // of the run, as the JSON form gives it: "1991-03-07"
  std::string time;     // "09:05"
};

/// Writes `project` into `database` (which is not committed): the rows first, the indexes
/// after them.
void WriteSqlite(const ProjectFacts& project, const SqliteMeta& meta, Database& database);

}  // namespace vinta
