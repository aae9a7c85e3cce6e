#pragma once
// A single run's SQLite form: the run's facts gathered as it goes, its faults too, and at
// its end written as a project of one source into the database, which is then put in place.
// The tokens and lines of the run are no part of it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "facts/facts_collector.h"
#include "forms/sqlite_form.h"
#include "forms/textless_form.h"
#include "platform/sqlite_database.h"
#include "run/fault_listener.h"

namespace vinta {

/// The run's faults told to the facts and to the messages the run writes for build tools,
/// if any. It is the run's fault listener, and outlives the form.
class SqliteFaults : public FaultListener {
 public:
  /// `messages` is the run's own listener, or null.
  SqliteFaults(const NameTable& names, std::unique_ptr<FaultListener> messages)
      : collector_(names), messages_(std::move(messages)) {}

  void OnFault(const FaultPlace& place, std::string_view text) override;
  /// As the messages' listener answers: a fault in the database fails no run.
  bool AnyWritten() const override { return messages_ != nullptr && messages_->AnyWritten(); }
  FactsCollector& Collector() { return collector_; }

 private:
  FactsCollector collector_;
  std::unique_ptr<FaultListener> messages_;
};

// Faults come with their columns through the fault listener, not as the form's diagnostics.
class SqliteRunForm : public TextlessForm {
 public:
  /// The run's facts come from `facts`; `sourcePath` is file 1.
  SqliteRunForm(SqliteFaults& facts, std::unique_ptr<Database> database, std::string_view sourcePath,
                SqliteMeta meta);

  void OnFileOpened(int32_t number, std::string_view path, int32_t fromFile, int64_t fromLine) override;
  /// Writes the facts and puts the database in place.
  void End(int64_t sourceLines) override;

 private:
  SqliteFaults& facts_;
  std::unique_ptr<Database> database_;
  SqliteMeta meta_;
  std::vector<std::string> paths_;  // by file number - 1
};

}  // namespace vinta
