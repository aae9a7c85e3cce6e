#pragma once
// How a run ends early. Only main() catches these; everything that must be undone on the
// way out (the temporary listing, the terminal mode) is undone by the owners' destructors.

#include <string>

namespace vinta {

/// Ends the program with `code`; the message, if any, has already been written.
struct ProgramExit {
  int code;
};

/// The error numbers of the "Runtime error N" report; each is also the exit code.
enum FileErrorCode : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kReadError = 100,
  kWriteError = 101,
  kFileNotOpen = 103,
};

/// A failing open, read, write or close of a text file.
struct FileFault {
  int code;
  std::string name;
  std::string reason;
};

/// How the reports name the tool's own streams.
inline constexpr char kStandardOutputName[] = "standard output";
inline constexpr char kStandardErrorName[] = "standard error";
inline constexpr char kWriteErrorReason[] = "write error";
inline constexpr char kReadErrorReason[] = "read error";
inline constexpr char kIsADirectoryReason[] = "is a directory";
inline constexpr char kPathNotFoundReason[] = "path not found";
inline constexpr char kFileNotFoundReason[] = "file not found";
inline constexpr char kNoDirectoriesReason[] = "no directories can be made here";

/// Exit code of every fatal stop that the program itself reports.
inline constexpr int kFatalExitCode = 1;
/// Exit code of a complete run whose faults were written as messages for build tools.
inline constexpr int kFaultsWrittenExitCode = 4;

[[noreturn]] void RaiseFileFault(int code, std::string name, std::string reason);

/// "Runtime error N: NAME: reason", without a line end.
std::string RuntimeErrorText(const FileFault& fault);

}  // namespace vinta
