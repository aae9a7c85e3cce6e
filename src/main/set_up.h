#pragma once
// The run set-up: help, the command line into RunSettings, the dialect's reserved words,
// the listing's name and the question before an existing one is replaced, the files, the
// Console banner and the banner page.

#include <cstdint>
#include <string>
#include <vector>

#include "cmdline/option_parser.h"
#include "run/run.h"

namespace vinta {

inline constexpr char kDialectWords[] = "TURBO    PASCAL86 K-ZEP    ZEP8000  ZEP286   FPC      DELPHI   ";
inline constexpr int kDialectWordWidth = 9;
inline constexpr char kFormatWords[] = "LISTING  HTML     JSON     TAGS     SQLITE   ";
/// The extension of the listing's file in each form, in the order of kFormatWords.
inline constexpr const char* kFormExtensions[] = {".VNL", ".HTML", ".JSONL", ".TAGS", ".DB"};
/// Only the two dialects of Object Pascal read declarations.
inline constexpr char kTagsNeedObjectPascal[] = " -FORMAT:TAGS needs -PASCAL:FPC or -PASCAL:DELPHI";
inline constexpr char kSqliteNeedsObjectPascal[] = " -FORMAT:SQLITE needs -PASCAL:FPC or -PASCAL:DELPHI";
/// A database is written beside its name and renamed into place: no stream can take it.
inline constexpr char kDatabaseIsNoStream[] = " -FORMAT:SQLITE writes a database file: name one in place of -";
/// A pipe as the source has no name that a listing's could be made from.
inline constexpr char kPipeNeedsListing[] = " Listing file must be named: the source is a pipe";
/// The environment variable of default options, applied before the command line.
inline constexpr char kDefaultOptionsVariable[] = "VINTA";
inline constexpr char kOverwriteQuestion[] = ", already exists, OVERWRITE (Y/N)?";
/// The Console's line when standard input ends before the question is answered.
inline constexpr char kNoAnswer[] = " No answer (end of input): the listing is kept; -REPLACE:ON replaces it";
inline constexpr char kMessagesWords[] = "VINTA    GNU      ";
/// The parameters' fault when options name no source.
inline constexpr char kNoSourceNamed[] = "no source file named (vinta ? shows the help)";

/// What ends a SEARCH entry that stands for a directory and every directory below it.
inline constexpr char kSearchTreeMark[] = "/**";
/// How much of the title the page headers show.
inline constexpr size_t kTitleWidth = 12;
/// A list of sources in another dialect than FPC and DELPHI.
inline constexpr char kListNeedsObjectPascal[] = " A list of sources (@FILE) needs -PASCAL:FPC or -PASCAL:DELPHI";

/// What the source parameter names.
enum class SourceKind : uint8_t { kFile, kDirectory, kList };

/// The command line, read once: the settings of every run it makes, its parameters as
/// given, and what the source is.
struct CommandLine {
  RunSettings settings;
  OptionDescriptor input;
  OptionDescriptor output;
  OptionDescriptor title;
  /// The directories of SEARCH as given, "DIR/**" among them: each is one step of the unit
  /// finder's search; settings.searchPath holds them for the include search, "DIR/**" as
  /// DIR and every directory below it.
  std::vector<std::string> searchEntries;
  /// The threads that read a project's sources; 0 for the machine's cores.
  int32_t jobs = 0;
  /// A project's run whose output is not a file of its own (the listing parameter empty)
  /// writes it here; with none, nowhere.
  OutputChannel* outputInto = nullptr;
  /// A project's source run again for its page or records: its path in the project and
  /// its outputs' name there (FormHead's); empty in a single run.
  std::string projectPath;
  std::string projectPage;
  SourceKind source = SourceKind::kFile;
};

/// Help, --version, the environment's options and the command line, into a CommandLine; a
/// fault stops the run.
CommandLine ReadCommandLine(Run& run);
/// The run of one source by `line`: its listing's name and the question before an existing
/// one is replaced, the files, the Console banner and the banner page.
void SetUpSource(Run& run, const CommandLine& line);
/// The overwrite question about `name`: Y goes on, any other key ends the run with 0, the
/// end of input with 1.
void AskToReplace(Run& run, const std::string& name);
/// The dialect as the PASCAL option names it: "FPC".
std::string DialectName(Dialect dialect);
/// The Console's first lines: the program, the date and the time, and the page counter.
void WriteConsoleBanner(Run& run);
inline void SetUpRun(Run& run) { SetUpSource(run, ReadCommandLine(run)); }

}  // namespace vinta
