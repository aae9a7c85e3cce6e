/*
 * Gathers a run in memory and touches the database only in End: faults go to the collector through
 * SqliteFaults, paths to paths_, and End joins the two into one source, writes it and commits.
 */
#include "forms/sqlite_run.h"

#include <utility>

namespace vinta {

void SqliteFaults::OnFault(const FaultPlace& place, std::string_view text) {
  collector_.OnFault(place, text);
  if (messages_ != nullptr) messages_->OnFault(place, text);
}

SqliteRunForm::SqliteRunForm(SqliteFaults& facts, std::unique_ptr<Database> database, std::string_view sourcePath,
                             SqliteMeta meta)
    : facts_(facts), database_(std::move(database)), meta_(std::move(meta)), paths_{std::string(sourcePath)} {}

void SqliteRunForm::OnFileOpened(int32_t number, std::string_view path, int32_t, int64_t) {
  // A file opened again keeps its number.
  if (static_cast<size_t>(number) > paths_.size()) paths_.resize(static_cast<size_t>(number));
  // Numbers start at 1. The first path told stays, and a number skipped leaves an empty one.
  if (paths_[static_cast<size_t>(number) - 1].empty()) paths_[static_cast<size_t>(number) - 1] = path;
}

void SqliteRunForm::End(int64_t sourceLines) {
  ProjectFacts project;
  // One source: its paths stay as the run opened them.
  project.sources.push_back(facts_.Collector().Finish(paths_, sourceLines, {}));
  project.sources.back().ran = true;
  WriteSqlite(project, meta_, *database_);
  // Last, so that a throw while writing leaves nothing committed.
  database_->Commit();
}

}  // namespace vinta
