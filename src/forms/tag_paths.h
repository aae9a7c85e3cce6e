#pragma once
// The file field of a tags file: a file's path as an editor finds it from the tags file's
// directory, and the field's text with what the format cannot hold escaped.

#include <string>
#include <string_view>

namespace vinta {

/// Where paths are taken from: the directory of the tags file ("" for the current one) and
/// the current directory as an absolute path ("" when it is not known).
struct TagsPlace {
  std::string tagsDirectory;
  std::string workingDirectory;
};

/// `path`, as the run opened it (from the current directory, or absolute; "\" separating as
/// "/" does), from the tags file's directory: "." and "x/.." taken out by the text, as an
/// editor joins the two. Absolute when the two share nothing but the root; as opened,
/// "/" separating, when the current directory is needed and not known.
std::string PathFromTags(std::string_view path, const TagsPlace& place);

/// `text` with a tab, a line end, any other control character and "\" escaped as the
/// extended tags format escapes a field's value ("\t", "\n", "\r", "\\", "\x1B"), appended
/// to `out`. Pascal names hold none of them; a path may.
void AppendTagField(std::string& out, std::string_view text);

}  // namespace vinta
