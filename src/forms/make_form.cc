#include "forms/make_form.h"

#include <utility>

#include "forms/html_form.h"
#include "forms/json_form.h"
#include "forms/tags_form.h"

namespace vinta {

namespace {

class Discarding : public OutputChannel {
 public:
  bool Write(const char*, size_t) override { return true; }
};

}  // namespace

std::unique_ptr<FormWriter> MakeForm(OutputForm form, Run& run, OutputChannel& target,
                                     const std::string& name, FormHead head) {
  if (form == OutputForm::Tags) return MakeTagsForm(run, target, name, head);
  bool namesTold = head.namesTold;
  std::unique_ptr<FormBase> made;
  if (form == OutputForm::Html) {
    made = std::make_unique<HtmlForm>(run, target, name, std::move(head));
  } else {
    made = std::make_unique<JsonForm>(run, target, name, std::move(head));
  }
  if (namesTold) run.nameFactsListener = made.get();
  return made;
}

std::unique_ptr<TagsForm> MakeTagsForm(Run& run, OutputChannel& target, const std::string& name,
                                       const FormHead& head) {
  return std::make_unique<TagsForm>(target, name, head.sourcePath, TagsPlace{head.directory, head.workingDirectory},
                                    run.sys.heap);
}

OutputChannel& DiscardingChannel() {
  static Discarding discarding;
  return discarding;
}

}  // namespace vinta
