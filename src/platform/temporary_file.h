#pragma once
// Files made to be put in place later, in a directory held open by its descriptor: unnamed
// (O_TMPFILE) where the file system allows it, so that no end of the run can leave one;
// elsewhere named with random letters, and removed through the same descriptor.

#include <string>

namespace vinta {

/// The error number of a failed create: a disk without room, blocks or inodes alike, is a
/// write error.
int CreateErrorOf(int error);
/// A file error for `name` by errno.
[[noreturn]] void RaiseCreateFault(const std::string& name);
/// The directory `directory` opened to work in by its descriptor: renamed or made read-only
/// meanwhile, it stays the same directory. A failure is a file error that names `shown`.
int OpenDirectory(const std::string& directory, const std::string& shown);
/// `pattern` with its trailing X's replaced by random letters.
std::string RandomName(std::string pattern);
/// Creates a new named file in `dir` after `pattern`, open with `access` (O_WRONLY or
/// O_RDWR); the name taken goes to `name`. -1 with errno set when none can be made.
int CreateNamed(int dir, const std::string& pattern, std::string& name, int access);
/// Creates an unnamed file in `dir`, open with `access`; -1 with errno EOPNOTSUPP where the
/// file system has none.
int CreateUnnamed(int dir, int access);
/// Creates a temporary file in `dir`: unnamed where the file system allows it and
/// `namedOnly` is false, else named after `pattern`, the name going to `name` (left empty
/// for an unnamed one). -1 with errno set when none can be made.
int CreateTemporary(int dir, const std::string& pattern, std::string& name, int access,
                    bool namedOnly);
/// The directory of temporary files: TMPDIR, else /tmp.
std::string TemporaryDirectory();
/// Gives the unnamed file `fd` the name `name` in `dir`; false with errno set.
bool LinkUnnamed(int fd, int dir, const std::string& name);
/// Gives the unnamed file `fd` a new name in `dir` after `pattern`: the name, or empty with
/// errno set.
std::string LinkUnderNewName(int fd, int dir, const std::string& pattern);
/// The path that `dir` stands at now, "/" at its end; `known` when it cannot be told.
std::string DirectoryNow(int dir, const std::string& known);

}  // namespace vinta
