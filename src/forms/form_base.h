#pragma once
// What the HTML and the JSON form share: their text, gathered and written to the listing's
// file; the include files opened and where a token stands; an index entry's name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_text.h"
#include "forms/text_code.h"
#include "platform/file_system.h"
#include "platform/text_writer.h"
#include "run/form_writer.h"
#include "run/name_facts_listener.h"
#include "run/run_settings.h"
#include "symbols/index_source.h"

namespace vinta {

/// What a form reads of its run beside what it is told: the settings, the file system its
/// spill files go to, and what the run knows of its names.
struct FormRun {
  const RunSettings& settings;
  FileSystem& files;
  const IndexSource& index;
};

/// What the set-up tells a form beside the run itself.
struct FormHead {
  std::string sourcePath;  // as found on disk
  std::string dialect;     // as the PASCAL option names it
  /// Include files are listed where they are included: lines, tokens and references are
  /// told with their file, and files opened again keep their number.
  bool filesListed = false;
  /// The facts of each name are told (NameFactsListener): its scope, what it declares and
  /// the declaration a use resolves to.
  bool namesTold = false;
  /// How a line that is neither ASCII nor UTF-8 is read.
  LineCode otherCode = LineCode::CodePage;
  /// Where the form's file stands, "/" ending it; empty for the current directory.
  std::string directory = {};
  /// The current directory as an absolute path, where a form needs it; else empty.
  std::string workingDirectory = {};
  /// When the run was listed, as the page headers show it, without the blanks behind.
  std::string date = {};
  std::string time = {};
  /// In a project, the source's path in it and its outputs' name there ("lib/helpers.pp",
  /// "lib/helpers"): every JSON record names the source, and the page links the site's
  /// shared style sheet and other pages from its own directory. Both empty in a single run.
  std::string projectPath = {};
  std::string projectPage = {};
};

/// A file of the run: number 1 is the source, then each include file in the order opened
/// (in FPC and DELPHI in the order first opened: a file opened again keeps its number).
struct FormFile {
  std::string path;
  int64_t fromLine = 0;  // the line of its directive; 0 for the source
  int64_t lines = 0;     // lines read
  int32_t fromFile = 1;  // the file of its directive
};

/// The date or time text of the run without the blanks behind it.
std::string_view Trimmed(std::string_view text);

class FormBase : public FormWriter, public NameFactsListener {
 public:
  FormBase(const FormRun& run, OutputChannel& target, const std::string& name, FormHead head);
  NameFactsListener* FactsListener() override { return head_.namesTold ? this : nullptr; }

  void OnSourceLine(std::string_view text, int64_t number) override {
    sourceText_ = text;
    sourceNumber_ = number;
  }
  void OnIncludeLine(std::string_view text, int64_t number) override {
    includeText_ = text;
    files_.back().lines = number;
  }
  void OnIncludeOpened(std::string_view path, int32_t sourcePlace) override;
  void OnIncludeClosed() override { includeOpen_ = false; }
  void OnListedLine(int32_t file, int64_t line, std::string_view text) override;
  void OnFileOpened(int32_t number, std::string_view path, int32_t fromFile, int64_t fromLine) override;

 protected:
  /// Writes `text_` out when it has grown; everything once the form ends.
  void WriteOutSometimes() {
    if (text_.size() >= kTextChunk) WriteOut();
  }
  void WriteOut();
  /// The name of the form's file, as a fault names it.
  const std::string& FormName() const { return out_.Name(); }

  /// The index's text of the identifier in `slot`: its name in small letters, without the
  /// blanks that pad it.
  const std::string& EntryName(int32_t slot);
  /// The bytes of that name: the key in small letters, read by TextCode.
  std::string EntryBytes(int32_t slot) const;
  /// Calls `visit(slot)` for each identifier, in the order of the index.
  template <class Visit>
  void ForEachEntry(Visit&& visit);
  /// Calls `visit(const PlacedRef&)` for each reference of the identifier in `slot`, first
  /// to last; in dialects 1 to 5 each stands in file 1.
  template <class Visit>
  void ForEachRef(int32_t slot, Visit&& visit) const {
    ForEachPlacedRef(index_, slot, visit);
  }
  /// The number of references of the identifier in `slot`, as the index counts them.
  int64_t RefCount(int32_t slot) const { return index_.RefCount(slot); }
  /// Calls `visit(name, count)` for each reserved word used, in the order of its table.
  template <class Visit>
  void ForEachKeyword(Visit&& visit) const;
  /// The lines of the source, once the form is told its end.
  int64_t SourceLines() const { return filesListed_ ? files_.front().lines : sourceLines_; }
  /// Dialects 1 to 5: the number of the source line read last.
  int64_t SourceNumber() const { return sourceNumber_; }
  /// Notes the source's lines that End is told.
  void NoteSourceLines(int64_t lines) { sourceLines_ = lines; }
  /// How `text`, not a whole line (a name, a title, a path), is read by its own bytes: as
  /// the lines of the dialect are. A name has this one reading wherever it stands.
  LineCode TextCode(std::string_view text) const { return CodeOf(text, otherCode_); }
  /// `text`, not a line of a file, escaped for the page or for a record.
  void AppendHtmlText(FormText& t, std::string_view text) const { AppendHtml(t, text, TextCode(text)); }
  void AppendJsonText(FormText& t, std::string_view text) const { AppendJson(t, text, TextCode(text)); }
  /// The code of a line of the dialect that is not UTF-8.
  LineCode OtherCode() const { return otherCode_; }
  /// True while the tokens told stand in the include file: it is open and a line of it was
  /// read (the directive that opens it stands in the source line).
  bool InInclude() const { return includeOpen_ && files_.back().lines > 0; }
  /// True right after a directive opened the include file: no line of it was read yet.
  bool IncludeJustOpened() const {
    return includeOpen_ && files_.back().lines == 0;
  }
  /// The last place of `token` in TokenLine(). The scanner tells a directive that opens
  /// its include file with the place it reached in that file's line: a comment ends where
  /// the source line was left, a name behind a "$" where its characters end.
  int32_t TokenEnd(const Token& token) const;
  /// TokenEnd of a name token that stands in `line`, the held line of its tokens.
  static int32_t NameEnd(const Token& token, std::string_view line) {
    // Most names begin with no "$".
    bool plain = token.first >= 1 && token.first <= static_cast<int32_t>(line.size()) &&
                 line[static_cast<size_t>(token.first - 1)] != '$';
    return plain ? token.last : DollarNameEnd(token, line);
  }
  static int32_t DollarNameEnd(const Token& token, std::string_view line);
  /// Tells the form, at the first name that the full table drops, of the overflow.
  void TellOverflowOnce();
  /// The line that tokens told now stand in.
  std::string_view TokenLine() const { return InInclude() ? includeText_ : sourceText_; }
  /// The code of `text`, the held line that tokens told now stand in (the include file's
  /// when `include`), found once a line.
  LineCode TokenLineCode(bool include, std::string_view text) {
    int32_t file = include ? static_cast<int32_t>(files_.size()) : 1;
    int64_t line = include ? files_.back().lines : sourceNumber_;
    return LineCodeAt(file, line, text);
  }
  /// The code of `text`, line `line` of file `file`, found once a line.
  LineCode LineCodeAt(int32_t file, int64_t line, std::string_view text) {
    if (file != codedFile_ || line != codedLine_) CodeLine(file, line, text);
    return code_;
  }
  void CodeLine(int32_t file, int64_t line, std::string_view text);
  /// True when the line last asked about in TokenLineCode stands for itself inside a JSON
  /// string: every part of it is written as it is.
  bool CodedLinePlain() const { return plain_; }

  /// FPC and DELPHI: a file open in the chain of includes, and its line listed last.
  struct OpenText {
    int32_t file;
    int64_t line;
    std::string_view text;  // as OnListedLine told it
    int64_t listed;         // the count of lines the form had listed with it (HTML)
  };
  /// The depth in open_ of `file`, whose token or line is told: the files above it have
  /// ended.
  size_t EnterFile(int32_t file) {
    while (open_.size() > 1 && open_.back().file != file) open_.pop_back();
    return open_.size() - 1;
  }
  const RunSettings& settings_;
  FileSystem& fileSystem_;
  /// What the run knows of its names.
  const IndexSource& index_;
  FormHead head_;
  FormText text_;
  /// Dialects 1 to 5: one a file opened; FPC and DELPHI: one a file number, in its order.
  std::vector<FormFile> files_;
  /// Include files are listed: see FormHead.
  const bool filesListed_;
  std::vector<OpenText> open_;
  /// Dialects 1 to 5: the include file last opened is open.
  bool includeOpen_ = false;
  int64_t diagnosticCount_ = 0;
  int64_t referenceCount_ = 0;

 private:
  // Dialects 1 to 5: the lines told last, the source line's number, the place the source
  // line was left at when the include file opened, and the source's lines at the end.
  std::string_view sourceText_;
  std::string_view includeText_;
  int64_t sourceNumber_ = 0;
  int32_t directivePlace_ = 1;
  int64_t sourceLines_ = 0;
  // Above the TextWriter's buffer, so that the text goes to the file without being copied
  // into it first: that copy was a tenth of an HTML run.
  static constexpr size_t kTextChunk = size_t{1} << 20;

  /// The identifiers in the order of the index, asked for once.
  const std::vector<int32_t>& SortedNames();

  TextWriter out_;
  const LineCode otherCode_;  // of a line that is not UTF-8
  std::vector<std::string> entryNames_;
  std::vector<int32_t> sortedNames_;
  bool namesSorted_ = false;
  // The code of the line last asked about: its file's number and line.
  bool overflowTold_ = false;
  int32_t codedFile_ = -1;
  int64_t codedLine_ = -1;
  LineCode code_ = LineCode::Ascii;
  bool plain_ = true;
};

template <class Visit>
void FormBase::ForEachEntry(Visit&& visit) {
  for (int32_t e : SortedNames()) visit(e);
}

template <class Visit>
void FormBase::ForEachKeyword(Visit&& visit) const {
  for (const KeywordCount& keyword : index_.UsedKeywords()) visit(Trimmed(keyword.name), keyword.count);
}

/// `value` in decimal appended to `out`.
void AppendNumber(std::string& out, int64_t value);
void AppendNumber(FormText& out, int64_t value);

}  // namespace vinta
