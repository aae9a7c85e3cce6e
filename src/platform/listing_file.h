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
#include <string>
#include <vector>

#include "platform/exit.h"
#include "platform/file_system.h"

struct stat;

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

/// Where a file is written beside its target before it is put in place.
struct PlaceBeside {
  int dir;                // the target's directory, open by its descriptor
  std::string directory;  // as known, "/" at its end
  std::string name;       // of the target inside it
  std::string pattern;    // of the temporary name
  std::string shown;      // what the messages call the target
  bool replaces;          // a regular file stands at the name
};

/// Refuses, as a file error, a target that no file can be written at: a missing
/// directory, a link to nothing or of another user, a directory, a block device.
void RefuseUnwritable(const FoundFile& file);
/// The place beside `file`, its links followed, with its directory open; `info` is the
/// replaced file's when `replaces`. A refusal is a file error.
PlaceBeside FindPlaceBeside(const FoundFile& file, struct ::stat& info);
/// The new file `fd` takes the mode of the file it replaces (`old`, or null for none),
/// and its owner and group where the tool may set them.
void TakeOverAttributes(int fd, const struct ::stat* old);

/// Creates the temporary file of `place` (unnamed where the file system allows it and
/// `namedOnly` is false; its name, if any, to `temporary`), with the attributes of the file
/// it replaces, `info`. A failure closes the directory and is a file error.
int CreateBeside(const PlaceBeside& place, const struct ::stat& info, std::string& temporary, bool namedOnly);
/// Removes the temporary file `temporary` of `place` through its directory, wherever that
/// stands now; one that cannot be removed is added to `leftBehind`.
void RemoveBeside(const PlaceBeside& place, const std::string& temporary, std::vector<FileFault>& leftBehind);

/// The temporary name beside `target` (".NAME.XXXXXX", the X's for random letters), its
/// file name cut so that it fits `nameLimit` bytes however long the listing's name is.
std::string TemporaryNameFor(const std::string& target, size_t nameLimit);

}  // namespace vinta
