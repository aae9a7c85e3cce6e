#pragma once
// project.jsonl: a project header; then each source's records as its run again writes them
// with the source named in each (the JSON form with FormHead::projectPath), appended in
// source order as the runs deliver them; then a decl record per declaration of the project
// with the number of its uses.

#include <string>

#include "facts/project_facts.h"
#include "platform/channel.h"
#include "platform/scratch_file.h"
#include "platform/text_writer.h"

namespace vinta {

/// What the header says beside the facts: as a single run's header says it.
struct ProjectJsonHead {
  std::string dialect;  // as the PASCAL option names it
  std::string date;
  std::string time;
};

class ProjectJson {
 public:
  /// Writes to `target`, named `name` in faults.
  ProjectJson(const ProjectFacts& project, ProjectJsonHead head, OutputChannel& target, const std::string& name);

  /// Writes the project header.
  void Begin();
  /// Appends the records of the next source, all that `part` holds; a failed read is a
  /// file error.
  void AppendPart(ScratchFile& part);
  /// Writes a decl record per declaration, with its uses, and everything out.
  void End();

 private:
  void WriteDecls();

  const ProjectFacts& project_;
  const ProjectJsonHead head_;
  TextWriter out_;
};

}  // namespace vinta
