#pragma once
// The forms of the run and the one that a run writes.

#include <memory>
#include <string>

#include "forms/form_base.h"
#include "forms/tags_form.h"

namespace vinta {

/// The form `form` (not the listing) of `run`, written to `target` under the name `name`.
std::unique_ptr<FormWriter> MakeForm(OutputForm form, const FormRun& run, HeapBudget& heap, OutputChannel& target,
                                     const std::string& name, FormHead head);

/// The tags form, which is told the declarations beside what every form is told; its
/// entries are bounded by `heap`.
std::unique_ptr<TagsForm> MakeTagsForm(HeapBudget& heap, OutputChannel& target, const std::string& name,
                                       const FormHead& head);

/// A channel that takes every byte and keeps none: where the line-printer listing goes
/// while another form is written, so that its pages are still counted on the Console.
OutputChannel& DiscardingChannel();

}  // namespace vinta
