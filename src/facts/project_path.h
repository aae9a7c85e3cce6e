#pragma once
// Paths inside a project as text: "/" between directories ("\" read as "/", since old
// sources spell includes so), "." and "x/.." taken out. Nothing here asks the file system.

#include <string>
#include <string_view>

namespace vinta {

/// `path` with "/" between its names, "." and "x/.." taken out, no "/" at its end; "" for
/// the current directory. A relative path keeps the ".." it begins with.
std::string LexicalPath(std::string_view path);

/// `path` from the directory `root` when it lies below it, lexically; else `path` as given.
std::string PathBelow(std::string_view path, std::string_view root);

/// The directory of a path as LexicalPath gives it: "" for a name at the top.
std::string_view DirectoryOf(std::string_view path);

/// True when the directory `directory` is `top` or lies below it (both lexical paths).
bool WithinDirectory(std::string_view directory, std::string_view top);

}  // namespace vinta
