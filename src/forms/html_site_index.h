#pragma once
// The front page of a project's HTML site, index.html at the output directory's root: the
// sources by directory, each with its counts and faults and a link to its page, then the
// project's index of declarations, each linked to its page and line with its kind and the
// number of its uses. Beside it the style sheet that every page of the site links.

#include <string>

#include "facts/project_facts.h"
#include "platform/channel.h"

namespace vinta {

/// What the site's pages say of the run beside the facts.
struct SiteHead {
  std::string title;    // the project's name
  std::string dialect;  // as the PASCAL option names it
  /// When the run was listed, as a single run's page shows it.
  std::string date;
  std::string time;
};

/// Writes index.html of `project` to `target`, named `name` in faults.
void WriteSiteIndex(const ProjectFacts& project, const SiteHead& head, OutputChannel& target, const std::string& name);

/// Writes the style sheet of the site's pages, whose page blocks hold `pageLength` lines, to
/// `target`, named `name` in faults.
void WriteSiteStyle(int pageLength, OutputChannel& target, const std::string& name);

}  // namespace vinta
