/*
 * Builds the writer that a run's output form calls for, handing it to the caller to own, and
 * supplies a channel that drops what is written to it.
 */
#include "forms/make_form.h"

#include <utility>

#include "forms/html_form.h"
#include "forms/json_form.h"
#include "forms/source_field.h"
#include "forms/tags_form.h"

namespace vinta {

namespace {

class Discarding : public OutputChannel {
 public:
  // Reports success, so a writer that checks the result carries on as if the bytes had gone out.
  bool Write(const char*, size_t) override { return true; }
};

/// The JSON form of a project's source: every record names the source.
class SourceJsonForm : private SourceFieldHolder, public JsonForm {
 public:
  // The holder must stay the first base: bases are built in the order declared, so sourceChannel
  // exists before JsonForm receives it, and projectPath is read before head is moved from.
  SourceJsonForm(const FormRun& run, OutputChannel& target, const std::string& name, FormHead head)
      : SourceFieldHolder(target, head.projectPath), JsonForm(run, sourceChannel, name, std::move(head)) {}
};

}  // namespace

std::unique_ptr<FormWriter> MakeForm(OutputForm form, const FormRun& run, HeapBudget& heap, OutputChannel& target,
                                     const std::string& name, FormHead head) {
  if (form == OutputForm::Html) return std::make_unique<HtmlForm>(run, target, name, std::move(head));
  if (form == OutputForm::Tags) return MakeTagsForm(heap, target, name, head);
  // Reached by every form but Html and Tags, so a project path changes the choice of class for
  // JSON alone.
  if (!head.projectPath.empty()) return std::make_unique<SourceJsonForm>(run, target, name, std::move(head));
  return std::make_unique<JsonForm>(run, target, name, std::move(head));
}

std::unique_ptr<TagsForm> MakeTagsForm(HeapBudget& heap, OutputChannel& target, const std::string& name,
                                       const FormHead& head) {
  return std::make_unique<TagsForm>(target, name, head.sourcePath, TagsPlace{head.directory, head.workingDirectory},
                                    heap);
}

OutputChannel& DiscardingChannel() {
  // Built at the first call and shared by all callers, which is harmless as it holds no state.
  static Discarding discarding;
  return discarding;
}

}  // namespace vinta
