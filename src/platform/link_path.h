#pragma once
// A path with its symbolic links followed by the tool itself, one component at a time, so
// that the file a link leads to can be named and replaced. The kernel's protection of links
// in sticky directories (protected_symlinks) does not apply to links read so; the walk
// applies it to every link it meets, whether the kernel is set to or not.

#include <string>

namespace vinta {

struct LinkWalk {
  /// The absolute path with no link in it; the last components need not exist.
  std::string path;
  /// A link in a sticky, world-writable directory that belongs neither to the user nor to
  /// the directory's owner was met: the walk stopped there.
  bool foreignLink = false;
  /// Too many links, or one that cannot be read: the walk stopped there.
  bool broken = false;
};

/// Follows the links of `path`, a path of the system ("/" separating).
LinkWalk FollowLinks(const std::string& path);
/// The text of the symbolic link `link`; `readable` false, and the text empty, when it
/// cannot be read whole.
std::string LinkText(const std::string& link, bool& readable);

inline constexpr char kForeignLinkReason[] = "link of another user in a sticky directory";

}  // namespace vinta
