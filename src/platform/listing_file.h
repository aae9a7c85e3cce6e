#pragma once
// The listing on disk: a regular file is written to a temporary file beside it and put in
// place when complete; a device, a pipe or the tool's standard output is written directly,
// a standard output that is a regular file only at the end; a block device, a directory and
// a link to nothing are refused.
//
// The temporary file is unnamed (O_TMPFILE) where the file system allows it, so that no end
// of the run can leave it; elsewhere it is named, and removed through the descriptor of its
// directory, which a rename or a change of mode of the directory does not take away.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/exit.h"
#include "platform/file_system.h"

namespace vinta {

/// How the temporary listing is made.
enum class TemporaryFiles : uint8_t {
  kUnnamedWherePossible,
  kNamedOnly,  // as on a file system without unnamed files
};

/// Opens the listing `file` as found; a refusal is a file error. A temporary file that
/// cannot be removed is added to `leftBehind`, which must outlive the listing.
std::unique_ptr<ListingTarget> OpenListingFile(
    const FoundFile& file, std::vector<FileFault>& leftBehind,
    TemporaryFiles temporaries = TemporaryFiles::kUnnamedWherePossible);

/// The temporary name beside `target` (".NAME.XXXXXX", the X's for random letters), its
/// file name cut so that it fits `nameLimit` bytes however long the listing's name is.
std::string TemporaryNameFor(const std::string& target, size_t nameLimit);

}  // namespace vinta
