#include "main/set_up.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "cmdline/option_parser.h"
#include "cmdline/program_options.h"
#include "cmdline/word_list.h"
#include "forms/gnu_messages.h"
#include "forms/make_form.h"
#include "forms/sqlite_run.h"
#include "main/main_program.h"
#include "platform/exit.h"
#include "platform/shown_name.h"
#include "source/page_header.h"
#include "symbols/keyword_tables.h"

namespace vinta {

namespace {

bool HelpRequested(const std::vector<std::string>& arguments) {
  return arguments.empty() || arguments[0] == "?" || arguments[0] == "-?" ||
         arguments[0] == "--help";
}

std::vector<std::string> NonEmptyWords(const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  for (const std::string& word : arguments) {
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

/// PAGELGT and COLUMNS are 16-bit settings; a number outside that range is refused.
int32_t SixteenBitNumber(OptionParser& parser, const OptionDescriptor& option) {
  if (option.number < std::numeric_limits<int16_t>::min() ||
      option.number > std::numeric_limits<int16_t>::max()) {
    parser.ParseFault("Illegal numeric option: -" + option.name + ":" + option.value);
  }
  return option.number;
}

/// The number of GNU in kMessagesWords.
constexpr int kGnuMessages = 2;

constexpr char kDialectNotUnique[] = " Option not unique ";
constexpr char kDialectNotValid[] = " Option not valid ";

/// The number of the word of `words` that the PASCAL, FORMAT or MESSAGES option names;
/// 0 none, -1 several.
int WordOf(const Run& run, const OptionDescriptor& option, std::string_view words) {
  return WordListIndex(option.value, kDialectWordWidth, words, run.sys.tables);
}

/// The same, where a word that names none or several stops the run.
int ChosenWord(Run& run, const OptionDescriptor& option, std::string_view words) {
  int word = WordOf(run, option, words);
  if (word == -1) FatalError(run, kDialectNotUnique);
  if (word == 0) FatalError(run, kDialectNotValid);
  return word;
}

/// The directories of SEARCH, separated by ":" or ";", as typed.
std::vector<std::string> SearchPath(const std::string& value) {
  std::vector<std::string> directories;
  size_t at = 0;
  while (at <= value.size()) {
    size_t end = value.find_first_of(":;", at);
    if (end == std::string::npos) end = value.size();
    if (end > at) directories.push_back(value.substr(at, end - at));
    at = end + 1;
  }
  return directories;
}

bool HasUpperCaseLetter(const std::string& text) {
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

struct ListingName {
  std::string path;      // as the tool knows it, upper case
  std::string createAs;  // the spelling a new file gets
};

/// The extensions of the files a run reads: a listing given one of them would replace a
/// source or an include file.
constexpr const char* kSourceExtensions[] = {".PAS", ".PP", ".P", ".INC", ".LPR", ".DPR", ".DPK"};

bool HasSourceExtension(const Run& run, const std::string& path) {
  std::string extension = run.sys.tables.UpperString(ExtensionPart(path));
  for (const char* source : kSourceExtensions) {
    if (extension == source) return true;
  }
  return false;
}

ListingName DeriveListingName(Run& run, const FoundFile& source, const OptionDescriptor& input,
                              const OptionDescriptor& output) {
  if (output.isSet) {
    if (HasSourceExtension(run, output.value)) FatalError(run, kFileNameClash);
    return {output.value, output.typed};
  }
  if (source.kind == FileKind::kPipe) FatalError(run, kPipeNeedsListing);
  const std::string& inputPath = run.state.inputPath;
  const CaseTables& tables = run.sys.tables;
  std::string listingExtension = kFormExtensions[static_cast<int>(run.settings.form) - 1];
  std::string extension = ExtensionPart(inputPath);
  if (tables.UpperString(extension) == listingExtension) FatalError(run, kFileNameClash);
  std::string stem = inputPath.substr(0, inputPath.size() - extension.size());
  // A new listing looks like its source on disk: prog.pas gives prog.vnl, PROG.PAS PROG.VNL.
  std::string onDisk = source.Exists()         ? source.path
                       : input.typed.empty() ? inputPath
                                             : input.typed;
  std::string diskStem = onDisk.substr(0, onDisk.size() - ExtensionPart(onDisk).size());
  std::string diskExtension = HasUpperCaseLetter(FileNamePart(onDisk)) ? listingExtension
                                                                       : tables.LowerString(listingExtension);
  return {stem + listingExtension, diskStem + diskExtension};
}

/// The listing of a run whose output is not a file of its own: it goes into a channel, or
/// nowhere.
class ChannelListing : public ListingTarget {
 public:
  explicit ChannelListing(OutputChannel* into) : into_(into) {}
  bool Write(const char* data, size_t size) override { return into_ == nullptr || into_->Write(data, size); }
  void Commit() override {}

 private:
  OutputChannel* into_;
};

/// The listing's file: standard output for "-", none for a run without one, else the name
/// found once on disk.
FoundFile FindListing(Run& run, const OptionDescriptor& output, const ListingName& listing) {
  if (output.isSet && output.typed.empty()) return FoundFile{};
  if (output.isSet && output.typed == kStandardStreamWord) return run.sys.files.StandardOutput();
  return run.sys.files.Find(listing.path, listing.createAs);
}

/// The listing as the overwrite question names it: a link with the file that it leads to,
/// which is the file replaced.
std::string ReplacedName(const FoundFile& listing) {
  return listing.linkTarget.empty() ? listing.path : listing.path + " -> " + listing.linkTarget;
}

void AskBeforeOverwrite(Run& run, const FoundFile& listing) {
  // Only a regular file is replaced: a device, a pipe or the standard output is written,
  // and there is nothing to lose.
  if (listing.kind != FileKind::kRegular || listing.standardOutput) return;
  if (!run.sys.tester.FileExists(listing)) return;
  if (run.settings.replaceListing) return;
  AskToReplace(run, ReplacedName(listing));
}

}  // namespace

void AskToReplace(Run& run, const std::string& name) {
  Console& console = run.console();
  // A key typed before the question is no answer to it.
  run.sys.keyboard.DiscardTypedAhead();
  console.Write(ShownName(name));
  console.Write(kOverwriteQuestion);
  console.Flush();
  int answer = run.sys.keyboard.ReadKey();
  // Keys typed ahead of the question must not reach the shell after the run.
  run.sys.keyboard.DiscardTypedAhead();
  if (answer < 0) {
    // A script that meant to replace the listing must not take the old one for success.
    console.EndLine();
    console.WriteLine(kNoAnswer);
    throw ProgramExit{kFatalExitCode};
  }
  if (answer != 'y' && answer != 'Y') throw ProgramExit{0};
}

namespace {

void OpenFiles(Run& run, const FoundFile& source, const FoundFile& listingFile,
               const ListingName& listing, const CommandLine& line) {
  OutputChannel* outputInto = line.outputInto;
  run.sourceFile = std::make_unique<LineReader>(
      run.sys.files.OpenForReading(source, run.state.inputPath), run.state.inputPath);
  // A database is made whole beside its name at the end: it has no listing target.
  bool database = run.settings.form == OutputForm::Sqlite;
  if (!database) {
    run.listingTarget = listingFile.kind == FileKind::kNoDirectory && listingFile.path.empty()
                            ? std::make_unique<ChannelListing>(outputInto)
                            : run.sys.files.CreateListing(listingFile);
  }
  std::string shown = listingFile.standardOutput ? listingFile.path
                      : listing.createAs.empty() ? listing.path
                                                 : listing.createAs;
  if (run.settings.form == OutputForm::Listing) {
    run.listing = std::make_unique<TextWriter>(*run.listingTarget, shown);
    return;
  }
  // The form is written in the listing's place; the listing itself goes nowhere, but its
  // pages still step the Console's page counter as they would.
  run.listing = std::make_unique<TextWriter>(DiscardingChannel(), shown);
  std::string dialect = DialectName(run.settings.dialect);
  // FPC and DELPHI list their include files, and read a line of no other code as Windows-1252.
  bool objectPascal = IsObjectPascal(run.settings.dialect);
  // Paths in a tags file lead from its directory as it stands on disk; one on standard
  // output stands in the current directory.
  FormHead head{source.path,
                dialect,
                objectPascal,
                objectPascal,
                objectPascal ? LineCode::Windows1252 : LineCode::CodePage,
                listingFile.standardOutput ? std::string() : DirectoryPart(listingFile.path),
                run.settings.form == OutputForm::Tags ? run.sys.files.WorkingDirectory() : std::string(),
                std::string(Trimmed(run.state.dateText)),
                std::string(Trimmed(run.state.timeText)),
                line.projectPath,
                line.projectPage};
  if (run.settings.form == OutputForm::Tags) {
    // Tags are made of declarations alone: no token is told.
    std::unique_ptr<TagsForm> tags = MakeTagsForm(run.sys.heap, *run.listingTarget, shown, head);
    run.declarationListener = tags.get();
    run.form = std::move(tags);
    return;
  }
  if (database) {
    auto facts = std::make_unique<SqliteFaults>(run.names, std::move(run.faults));
    run.nameFactsListener = &facts->Collector();
    run.declarationListener = &facts->Collector();
    run.unitListener = &facts->Collector();
    run.form = std::make_unique<SqliteRunForm>(*facts, run.sys.files.CreateDatabase(listingFile), head.sourcePath,
                                               SqliteMeta{head.dialect, head.date, head.time});
    run.faults = std::move(facts);
    return;
  }
  run.form = MakeForm(run.settings.form, FormRun{run.settings, run.sys.files, run.Index()}, run.sys.heap,
                      *run.listingTarget, shown, std::move(head));
  run.tokenListener = run.form.get();
  run.nameFactsListener = run.form->FactsListener();
}

constexpr size_t kTreeMarkLength = std::string_view(kSearchTreeMark).size();

/// The steps of the search path: a directory each, or for "DIR/**" that directory and
/// every directory below it, in path order.
std::vector<std::vector<std::string>> SearchSteps(FileSystem& files, const std::vector<std::string>& entries) {
  std::vector<std::vector<std::string>> steps;
  for (const std::string& entry : entries) {
    if (!std::string_view(entry).ends_with(kSearchTreeMark)) {
      steps.push_back({entry});
      continue;
    }
    // "/**" is the tree of the root directory, whose name ends in its slash.
    std::string prefix = entry.substr(0, entry.size() - kTreeMarkLength + 1);
    std::string root = prefix.size() > 1 ? prefix.substr(0, prefix.size() - 1) : prefix;
    std::vector<std::string> step{root};
    for (const std::string& below : files.ListTree(root).directories) step.push_back(prefix + below);
    steps.push_back(std::move(step));
  }
  return steps;
}

/// A list of sources or a directory is a project's source only in FPC and DELPHI, as the
/// command line's words will choose the dialect; a list in another dialect stops the run.
OptionParser::ProjectSourceTest ProjectSourceTest(Run& run, const OptionParser& parser,
                                                  const std::vector<OptionDescriptor>& options) {
  return [&run, &parser, &options](const std::vector<std::string_view>& optionWords) {
    OptionDescriptor pascal = options[kOptPascal];
    pascal.value = parser.PeekValue(optionWords, options, kOptPascal);
    int word = WordOf(run, pascal, kDialectWords);
    return word > 0 && IsObjectPascal(static_cast<Dialect>(word));
  };
}

SourceKind SourceKindOf(Run& run, Dialect dialect, const OptionDescriptor& input) {
  if (!input.typed.empty() && input.typed.front() == kSourceListMark) {
    if (!IsObjectPascal(dialect)) FatalError(run, kListNeedsObjectPascal);
    return SourceKind::kList;
  }
  if (!IsObjectPascal(dialect)) return SourceKind::kFile;
  return run.sys.files.Find(input.value, input.typed).kind == FileKind::kDirectory ? SourceKind::kDirectory
                                                                                  : SourceKind::kFile;
}

}  // namespace

CommandLine ReadCommandLine(Run& run) {
  Services& sys = run.sys;
  std::vector<std::string> arguments = NonEmptyWords(sys.arguments);
  if (HelpRequested(arguments)) {
    if (sys.showHelp) sys.showHelp();
    throw ProgramExit{0};
  }
  if (arguments[0] == "--version") {
    std::string line = std::string(kProgramName) + versionText + ")\r\n";
    if (sys.standardOutput != nullptr) sys.standardOutput->Write(line.data(), line.size());
    throw ProgramExit{0};
  }

  OptionParser parser(sys.tables, sys.tester, sys.console);
  std::vector<OptionDescriptor> parameters = ProgramParameterTable();
  std::vector<OptionDescriptor> options = ProgramOptionTable();
  std::string defaults = sys.environment.VariableValue(kDefaultOptionsVariable, sys.tables);
  if (!defaults.empty()) {
    // Faults of these values are the environment's, under the parser's first prefix.
    parser.ParseOptionString(defaults, options);
    SixteenBitNumber(parser, options[kOptPagelgt]);
    SixteenBitNumber(parser, options[kOptColumns]);
    for (int word : {WordOf(run, options[kOptPascal], kDialectWords),
                     WordOf(run, options[kOptFormat], kFormatWords),
                     WordOf(run, options[kOptMessages], kMessagesWords)}) {
      if (word <= 0) parser.ParseFault(word == -1 ? kDialectNotUnique : kDialectNotValid);
    }
  }
  parser.SetProjectSourceTest(ProjectSourceTest(run, parser, options));
  parser.ParseCommandLine(arguments, parameters, options);
  if (!parameters[kParamInput].isSet) parser.ParseFault(kNoSourceNamed);

  CommandLine line;
  RunSettings& settings = line.settings;
  settings.includeEnabled = options[kOptInclude].value == "ON";
  settings.keywordStats = options[kOptKeywords].value == "ON";
  settings.banner = options[kOptHeadder].value == "ON";
  settings.pageLength = SixteenBitNumber(parser, options[kOptPagelgt]);
  settings.columns = SixteenBitNumber(parser, options[kOptColumns]);
  settings.trace = options[kOptXray].value == "ON";
  settings.replaceListing = options[kOptReplace].value == "ON";
  line.jobs = options[kOptJobs].number;

  settings.dialect = static_cast<Dialect>(ChosenWord(run, options[kOptPascal], kDialectWords));
  if (IsObjectPascal(settings.dialect)) {
    line.searchEntries = SearchPath(options[kOptSearch].value);
    for (const std::vector<std::string>& step : SearchSteps(sys.files, line.searchEntries)) {
      settings.searchPath.insert(settings.searchPath.end(), step.begin(), step.end());
    }
  }
  settings.form = static_cast<OutputForm>(ChosenWord(run, options[kOptFormat], kFormatWords));
  if (settings.form == OutputForm::Tags && !IsObjectPascal(settings.dialect)) FatalError(run, kTagsNeedObjectPascal);
  if (settings.form == OutputForm::Sqlite && !IsObjectPascal(settings.dialect)) FatalError(run, kSqliteNeedsObjectPascal);
  settings.gnuMessages = ChosenWord(run, options[kOptMessages], kMessagesWords) == kGnuMessages;

  line.input = parameters[kParamInput];
  line.output = parameters[kParamOutput];
  line.title = options[kOptTitle];
  line.source = SourceKindOf(run, settings.dialect, line.input);
  return line;
}

void SetUpSource(Run& run, const CommandLine& line) {
  Services& sys = run.sys;
  RunSettings& settings = run.settings;
  settings = line.settings;
  run.state.linesOnPage = settings.pageLength;
  LoadDialectKeywords(settings.dialect, run.table, run.names);
  if (settings.gnuMessages) run.faults = std::make_unique<GnuMessages>(sys.console);

  const OptionDescriptor& input = line.input;
  const OptionDescriptor& output = line.output;
  if (settings.form == OutputForm::Sqlite && output.isSet && output.typed == kStandardStreamWord) {
    FatalError(run, kDatabaseIsNoStream);
  }
  run.state.inputPath = input.value;
  // Each name is found once; every decision below is taken on what was found.
  FoundFile source = sys.files.Find(input.value, input.typed);
  run.state.sourcePath = source.Exists() ? source.path : input.value;
  run.state.sourceFound = source;
  ListingName listing = DeriveListingName(run, source, input, output);
  FoundFile listingFile = FindListing(run, output, listing);
  // No spelling of the listing may name the source itself, nor may a link lead it to a
  // file that a run reads.
  if (SameFile(listingFile, source) || HasSourceExtension(run, listingFile.linkTarget)) {
    FatalError(run, kFileNameClash);
  }
  run.state.listingPath = listing.path;
  run.state.listingFound = listingFile;
  AskBeforeOverwrite(run, listingFile);
  OpenFiles(run, source, listingFile, listing, line);

  // A listing on standard output keeps the Console on the screen.
  if (!listingFile.standardOutput) sys.console.MoveToStandardOutput();
  WriteConsoleBanner(run);
  if (settings.trace) {
    sys.console.Write("Input path: ");
    sys.console.WriteLine(ShownName(run.state.inputPath));
  }
  const OptionDescriptor& title = line.title;
  if (title.isSet) {
    if (settings.trace) {
      sys.console.Write("option: title ");
      sys.console.WriteLine(title.value.empty() ? std::string(" ") : title.value);
    }
    settings.title = title.value.substr(0, kTitleWidth);
  } else {
    settings.title = ShownName(FileNamePart(run.state.inputPath)).substr(0, kTitleWidth);
  }
  if (settings.banner) BannerPage(run);
  if (run.form != nullptr) run.form->Begin();
  run.state.heapMark = sys.heap.LargestFreeBlock();
}

std::string DialectName(Dialect dialect) {
  std::string name(std::string_view(kDialectWords).substr(
      static_cast<size_t>((static_cast<int>(dialect) - 1) * kDialectWordWidth), kDialectWordWidth));
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

void WriteConsoleBanner(Run& run) {
  Console& console = run.console();
  console.Write(kProgramName);
  console.Write(versionText);
  console.WriteLine(")");
  console.Write("   Date: ");
  console.Write(run.state.dateText);
  console.Write("   Time: ");
  console.Write(run.state.timeText);
  console.Write("   Page:   0");
  console.FlushIfTerminal();
}

}  // namespace vinta
