#pragma once
// The listing on disk: a regular file is written to a temporary file beside it and renamed
// into place when complete; a device, a pipe or the tool's standard output is written
// directly; a block device, a directory and a link to nothing are refused.

#include <memory>

#include "platform/file_system.h"

namespace vinta {

/// Opens the listing `file` as found; a refusal is a file error.
std::unique_ptr<ListingTarget> OpenListingFile(const FoundFile& file);

/// The temporary name beside `target` (".NAME.XXXXXX" for mkstemp), its file name cut so
/// that it fits `nameLimit` bytes however long the listing's name is.
std::string TemporaryNameFor(const std::string& target, size_t nameLimit);

}  // namespace vinta
