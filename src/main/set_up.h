#pragma once
// The run set-up: help, the command line into RunSettings, the dialect's reserved words,
// the listing's name and the question before an existing one is replaced, the files, the
// Console banner and the banner page.

#include <string>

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

void SetUpRun(Run& run);

}  // namespace vinta
