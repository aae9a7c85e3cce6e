#pragma once
// project.jsonl: a project header; then each source's records as its run again writes them
// with the source named in each (the JSON form with FormHead::projectPath), in source order
// whatever order the runs end in; then a decl record per declaration of the project with
// the number of its uses. Each source's records wait in a scratch file of their own until
// every source before it is appended, so memory stays bounded and the file does not depend
// on the number of threads.

#include <cstdint>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "facts/project_facts.h"
#include "platform/channel.h"
#include "platform/scratch_file.h"
#include "platform/text_writer.h"

namespace vinta {

/// A channel that appends to a scratch file: where a source's records go.
class ScratchChannel : public OutputChannel {
 public:
  explicit ScratchChannel(ScratchFile& file) : file_(file) {}
  bool Write(const char* data, size_t size) override { return file_.Append(data, size); }

 private:
  ScratchFile& file_;
};

/// What the header says beside the facts: as a single run's header says it.
struct ProjectJsonHead {
  std::string dialect;  // as the PASCAL option names it
  std::string date;
  std::string time;
};

class ProjectJson {
 public:
  /// How many parts may wait for their turn: each holds its scratch file open, and the
  /// sources that end while an earlier one still runs may be many.
  static constexpr size_t kMostWaiting = 256;

  /// Writes to `target`, named `name` in faults; at most `mostWaiting` parts wait.
  ProjectJson(const ProjectFacts& project, ProjectJsonHead head, OutputChannel& target, const std::string& name,
              size_t mostWaiting = kMostWaiting);

  /// Writes the project header.
  void Begin();
  /// Takes the records of source `number`, written to `part` (null for a source that has
  /// none: its run stopped): appended at once when every source before it is, else when
  /// the last of those is. Each source is handed once; runs may hand theirs at once. A
  /// part more than the most waiting ahead of the next to append waits here for its turn
  /// to come near: the sources are to be run in their order, each handing its part.
  void AddPart(int32_t number, std::unique_ptr<ScratchFile> part);
  /// Appends what still waits and writes a decl record per declaration, with its uses.
  void End();

 private:
  /// Appends the records of `part`; a failed read is a file error.
  void Append(ScratchFile& part);
  /// Appends `part`, the next source's, and the parts waiting behind it without a gap.
  void AppendFrom(std::unique_ptr<ScratchFile> part);
  void WriteDecls();

  const ProjectFacts& project_;
  const ProjectJsonHead head_;
  TextWriter out_;
  const size_t mostWaiting_;
  std::mutex appending_;
  std::condition_variable appended_;
  /// The parts handed before their turn, by source number.
  std::map<int32_t, std::unique_ptr<ScratchFile>> waiting_;
  int32_t next_ = 0;  // the number of the next source to append
  bool failed_ = false;  // an append failed: nothing more is appended
};

}  // namespace vinta
