#pragma once
// One tags file for a whole project, in its output directory: every source's declarations,
// sorted and written as the tags form of a single run writes them.

#include <string>
#include <string_view>

#include "facts/project_facts.h"
#include "forms/tag_paths.h"
#include "platform/channel.h"
#include "platform/heap.h"

namespace vinta {

/// The name of the project's tags file in its output directory.
inline constexpr std::string_view kProjectTagsName = "tags";

/// The path, as the run opened it, of the file that the facts name `path`: a path below the
/// project's directory `projectRoot` ("rtl/", "" for the current one) is named from there;
/// an absolute one, or one that climbs above the root, as opened.
std::string OpenedPath(std::string_view path, std::string_view projectRoot);

/// Writes the tags of `project` to `target`, named `name` in faults, its paths from
/// `place`'s directory; every declaration is charged to `heap`.
void WriteProjectTags(const ProjectFacts& project, std::string_view projectRoot, const TagsPlace& place,
                      HeapBudget& heap, OutputChannel& target, const std::string& name);

}  // namespace vinta
