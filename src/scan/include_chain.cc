/*
 * Keeps a stack of the files being read, the source at the bottom and the innermost include on
 * top. OpenSource must come first, since FetchLine and Include work on Top(), which needs a chain
 * that is not empty. FetchLine loads the next line into the top entry, Include pushes the file
 * that Find opened, and Close pops it, so that the entry below goes on at its own place. File
 * numbers outlast the stack, as known_ still holds a file after it is closed.
 */
#include "scan/include_chain.h"

#include <string_view>

#include "platform/shown_name.h"
#include "run/fatal_error.h"
#include "scan/include_texts.h"
#include "source/file_lines.h"
#include "source/source_reader.h"
#include "source/stored_column.h"
#include "symbols/object_pascal.h"

namespace vinta {

namespace {



bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string AsciiUpperText(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
  return upper;
}

/// The directory a SEARCH entry names, ready to have a name joined to it.
std::string AsDirectory(const std::string& entry) {
  // An empty entry stays empty and so means the current directory; with a "/" added it would mean
  // the root.
  return entry.empty() || IsSeparator(entry.back()) ? entry : entry + "/";
}

}  // namespace

void IncludeChain::OpenSource() {
  Run& run = *run_;
  auto source = std::make_unique<OpenFile>();
  // Borrowed from the run, with owned left null; WarnLongLine knows the source by that.
  source->reader = run.sourceFile.get();
  source->path = run.state.sourcePath;
  source->found = run.state.sourceFound;
  source->number = NumberOf(source->found, source->path);
  // FetchLine counts up before it reports, so the first line read is numbered one above this.
  source->lineNumber = run.sys.counterStart.line;
  files_.push_back(std::move(source));
}

bool IncludeChain::FetchLine() {
  Run& run = *run_;
  OpenFile& file = Top();
  if (file.reader->AtEnd()) return false;
  bool control = false;
  bool cut = file.reader->ReadWholeLine(file.line, &control, kHeldLineLimit);
  // Copied before MendListedLine changes the line, because the column of a fault is worked out
  // from the stored text.
  if (run.faults != nullptr) file.stored.assign(control ? file.line : std::string());
  if (control) MendListedLine(run, file.line);
  // Tabs widen a line: the line as held is cut again.
  if (file.line.size() > kHeldLineLimit) {
    file.line.resize(kHeldLineLimit);
    cut = true;
  }
  // Counted before the warning, which names the line by this number.
  ++file.lineNumber;
  if (cut) WarnLongLine(file);
  // Taken before the blank is added, while the zeros wait until the line is listed, to stay out of
  // the listing. A line "ab" has length 2 and is listed as 3 characters.
  file.length = file.line.size();
  file.line.push_back(' ');
  ListFileLine(run, file.number, file.lineNumber, file.line);
  file.line.append(kLineSlack, '\0');
  file.place = 0;
  if (run.form != nullptr) run.form->OnListedLine(file.number, file.lineNumber, std::string_view(file.line).substr(0, file.length + 1));
  return true;
}

void IncludeChain::WarnLongLine(const OpenFile& file) {
  Run& run = *run_;
  // The source is the one file of the chain without a reader of its own.
  std::string text = file.owned == nullptr ? std::string(kLongLineWarning) : kLongIncludeLineWarning + file.name;
  run.console().WriteLine(text);
  if (run.form != nullptr) run.form->OnDiagnostic(DiagnosticKind::LongLine, file.number, file.lineNumber, text);
  // The place is where the cut begins.
  if (run.faults != nullptr) {
    run.faults->OnFault(FaultPlace{file.found.path, file.lineNumber, StoredColumn(file.stored, kHeldLineLimit, true)}, text);
  }
}

void IncludeChain::Close() {
  Run& run = *run_;
  // Asked before the pop: with the source and one include open the size falls from 2 to 1, and the
  // include's end would go unshown.
  bool include = InInclude();
  files_.pop_back();
  if (include) ShowIncludeEnd(run);
}

IncludeChain::Candidate IncludeChain::Find(const std::string& name) {
  Run& run = *run_;
  std::vector<std::string> directories;
  if (!name.empty() && IsSeparator(name[0])) {
    directories.push_back("");
  } else {
    directories.push_back(DirectoryPart(Top().path));
    // A name with a directory part is taken from the directive's directory only.
    if (name.find_first_of("/\\") == std::string::npos) {
      directories.push_back("");
      for (const std::string& entry : run.settings.searchPath) directories.push_back(AsDirectory(entry));
    }
  }
  // The name as it is, then, without an extension, with those of the dialect.
  std::vector<std::string_view> extensions = {""};
  if (ExtensionPart(name).empty()) {
    for (std::string_view extension : TraitsOf(run.settings.dialect).includeExtensions) extensions.push_back(extension);
  }
  Candidate missing;
  // Extensions form the outer loop, so the name as written is tried in every directory before an
  // extension is added. For "defs", a plain defs on the search path wins over one with an
  // extension beside the source.
  for (std::string_view extension : extensions) {
    for (size_t d = 0; d < directories.size(); ++d) {
      // The directive's directory and the current one are the same for a source without
      // a directory part.
      if (d == 1 && directories[0].empty()) continue;
      std::string path = directories[d] + name + std::string(extension);
      FoundFile found = run.sys.files.Find(AsciiUpperText(path), path);
      ReadableFile opened = run.sys.files.OpenRegularFile(found);
      // Hands on the open file and not just its path, so that it need not be opened a second time.
      if (opened.source != nullptr) return Candidate{path, found, std::move(opened)};
    }
  }
  return missing;
}

// Lets Include refuse a file that would include itself, directly or through others, and so repeat
// until the depth limit.
bool IncludeChain::IsOpen(const FoundFile& found) const {
  for (const auto& file : files_) {
    if (SameFile(file->found, found)) return true;
  }
  return false;
}

int32_t IncludeChain::NumberOf(const FoundFile& found, const std::string& path) {
  std::vector<std::string>& paths = run_->state.filePaths;
  for (const KnownFile& known : known_) {
    // Without the test of Exists, files that were not found could match each other and share a
    // number.
    if (found.Exists() && known.device == found.device && known.inode == found.inode) return known.number;
  }
  paths.push_back(path);
  // Taken after the push, so number n belongs to paths[n - 1]. A file opened again keeps its
  // number and the path it was first opened by.
  auto number = static_cast<int32_t>(paths.size());
  known_.push_back(KnownFile{found.device, found.inode, number});
  return number;
}

void IncludeChain::Include(const std::string& name, const std::string& unitName, const FaultPlace& directive) {
  Run& run = *run_;
  Console& console = run.console();
  std::string wanted = name;
  // In unit "crt", "*.inc" becomes "crt.inc". Messages still show the name as the directive wrote
  // it.
  if (!wanted.empty() && wanted[0] == '*') wanted = unitName + wanted.substr(1);
  bool unnamed = wanted.empty() || (name[0] == '*' && unitName.empty());
  Candidate candidate;
  // The size counts the source too: at 32 there are 31 includes and one more may open; at 33 the
  // candidate stays empty and is reported as a failure below.
  if (files_.size() <= kIncludeDepth && !unnamed) candidate = Find(wanted);
  // Reading the listing would read what this run writes over it.
  if (SameFile(candidate.found, run.state.listingFound)) FatalError(run, kFileNameClash);
  // Every form shows as TURBO's braces do.
  const IncludeTexts& texts = TextsOf(IncludeForm::Brace);
  if (candidate.opened.source == nullptr || IsOpen(candidate.found)) {
    return ReportIncludeFailure(run, texts, name, Top().number, Top().lineNumber, directive);
  }
  // Asked only once the file is known to be readable and not already open. Each refusal returns
  // before the push, so the chain stays as it was.
  if (!run.includeBound.Take(candidate.opened.size)) {
    return ReportIncludeFailure(run, texts, name, Top().number, Top().lineNumber, directive, IncludeRefusal::PastBound);
  }
  console.EndLine();
  console.Write(texts.openBefore);
  console.Write(ShownName(name));
  console.Write(texts.openAfter);
  console.FlushIfTerminal();
  auto file = std::make_unique<OpenFile>();
  file->owned = std::make_unique<LineReader>(std::move(candidate.opened.source), candidate.path);
  file->name = name;
  file->reader = file->owned.get();
  file->found = candidate.found;
  file->path = candidate.path;
  file->number = NumberOf(candidate.found, candidate.path);
  // Still valid after the push, which may move the vector's pointers but not the OpenFile behind
  // them.
  const OpenFile& from = Top();
  int32_t number = file->number;
  files_.push_back(std::move(file));
  ListFileName(run, candidate.path);
  if (run.form != nullptr) run.form->OnFileOpened(number, candidate.path, from.number, from.lineNumber);
}

}  // namespace vinta
