#pragma once
// The walk of a directory tree on disk: what PosixFileSystem::ListTree answers.

#include <string>

#include "platform/file_system.h"

namespace vinta {

/// Every regular file and directory below `root`, by the rules of TreeListing.
TreeListing WalkTree(const std::string& root);

}  // namespace vinta
