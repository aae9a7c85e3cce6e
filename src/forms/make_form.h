#pragma once
// The forms of the run and the one that a run writes.

#include <memory>
#include <string>

#include "forms/form_base.h"

namespace vinta {

/// The form `form` (not the listing) of `run`, written to `target` under the name `name`.
std::unique_ptr<FormWriter> MakeForm(OutputForm form, Run& run, OutputChannel& target,
                                     const std::string& name, FormHead head);

/// A channel that takes every byte and keeps none: where the line-printer listing goes
/// while another form is written, so that its pages are still counted on the Console.
OutputChannel& DiscardingChannel();

}  // namespace vinta
