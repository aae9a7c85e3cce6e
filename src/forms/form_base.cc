/*
 * Holds the state that the derived forms share while a run is told to them: the files opened, the
 * line that tokens stand in, and the text waiting to be written. Files are tracked in one of two
 * ways: an include is flagged open until it closes, or, where files are listed, open_ is a stack
 * whose top is the file told last. Derived forms append to text_, and WriteOut empties it into the
 * file. Entry names and the code of a line are worked out when first asked for and then kept.
 */
#include "forms/form_base.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "symbols/symbol_table.h"

namespace vinta {

namespace {

/// The characters of names, "$" among them.
constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> chars{};
  for (int c = 0; c < 256; ++c) {
    chars[static_cast<size_t>(c)] = c == '_' || c == '$' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }
  return chars;
}();

}  // namespace

// head is moved from here, so the later members read head_ instead; head_ must stay declared
// before filesListed_ and otherCode_.
FormBase::FormBase(const FormRun& run, OutputChannel& target, const std::string& name, FormHead head)
    : settings_(run.settings), fileSystem_(run.files), index_(run.index), head_(std::move(head)), filesListed_(head_.filesListed), out_(target, name),
      otherCode_(head_.otherCode) {
  // The source takes index 0, so file n stands at files_[n - 1].
  files_.push_back(FormFile{head_.sourcePath, 0, 0});
  if (filesListed_) open_.push_back(OpenText{1, 0, {}, 0});
  // WriteOutSometimes empties the text from one chunk on; the second chunk takes what a single
  // piece adds beyond that before the buffer must grow.
  text_.Room(2 * kTextChunk);
}

void FormBase::OnListedLine(int32_t file, int64_t line, std::string_view text) {
  OpenText& open = open_[EnterFile(file)];
  open.line = line;
  // Only the view is kept, so the caller's text must outlive the tokens told for this line.
  open.text = text;
  FormFile& listed = files_[static_cast<size_t>(file - 1)];
  listed.lines = std::max(listed.lines, line);
}

void FormBase::OnFileOpened(int32_t number, std::string_view path, int32_t fromFile, int64_t fromLine) {
  // With two files known, number 3 adds a record, while number 2 is a file opened again and keeps
  // its first path and directive. New numbers must come without gaps, as the record goes to the
  // next index.
  if (static_cast<size_t>(number) > files_.size()) files_.push_back(FormFile{std::string(path), fromLine, 0, fromFile});
  open_.push_back(OpenText{number, 0, {}, 0});
}

const std::vector<int32_t>& FormBase::SortedNames() {
  // A flag, not a test for an empty list, so that an index without names is asked for once too.
  // Names entered after the first call would be missing.
  if (!namesSorted_) sortedNames_ = index_.IndexOrder();
  namesSorted_ = true;
  return sortedNames_;
}

void FormBase::OnIncludeOpened(std::string_view path, int32_t sourcePlace) {
  // The line count of 0 is what makes IncludeJustOpened true until OnIncludeLine sets it.
  files_.push_back(FormFile{std::string(path), sourceNumber_, 0});
  includeOpen_ = true;
  directivePlace_ = sourcePlace;
}

void FormBase::WriteOut() {
  out_.Write(text_.View());
  // The view just written points into this buffer, so clearing comes after; the capacity stays for
  // the next chunk.
  text_.clear();
  out_.Drain();
}

const std::string& FormBase::EntryName(int32_t slot) {
  // The NameTable has no fixed size: its slots grow by half again beyond the table's.
  auto place = static_cast<size_t>(slot);
  // Where the table is smaller, slot 1000 makes 1000 + 500 + 1 = 1501 places; the 1 keeps slots 0
  // and 1 inside as well. Growing moves the strings, so a reference returned earlier does not
  // outlast it.
  if (place >= entryNames_.size()) entryNames_.resize(std::max(static_cast<size_t>(kTableSlots), place + place / 2 + 1));
  std::string& name = entryNames_[place];
  if (!name.empty()) return name;
  std::string bytes = EntryBytes(slot);
  // A name holds no character that JSON escapes: only bytes above 127 change, to UTF-8.
  AppendJson(name, bytes, TextCode(bytes));
  return name;
}

std::string FormBase::EntryBytes(int32_t slot) const {
  std::string room;
  std::string name(index_.Name(slot, room));
  for (char& c : name) c = AsciiLower(c);
  // Numbers stand right-aligned in their key, names left-aligned.
  size_t first = name.find_first_not_of(' ');
  size_t last = name.find_last_not_of(' ');
  // The key "  42 " has first 2 and last 3 and gives "42"; a key of blanks alone gives an empty
  // name.
  return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}

int32_t FormBase::TokenEnd(const Token& token) const {
  bool comment = token.kind == TokenKind::Comment || token.kind == TokenKind::String;
  if (comment && IncludeJustOpened()) return directivePlace_;
  if (token.kind != TokenKind::Name) return token.last;
  return NameEnd(token, TokenLine());
}

int32_t FormBase::DollarNameEnd(const Token& token, std::string_view line) {
  // By index into the line and a table of name characters (bench case name-char-table).
  auto size = static_cast<int32_t>(line.size());
  int32_t first = token.first;
  if (first < 1 || first > size || line[static_cast<size_t>(first - 1)] != '$') return token.last;
  // Without the cast to unsigned char, a byte above 127 could become a negative index.
  auto nameChar = [&line](int32_t i) { return kNameChars[static_cast<unsigned char>(line[static_cast<size_t>(i)])]; };
  int32_t end = first;  // the index behind the "$"
  while (end < size && line[static_cast<size_t>(end)] == ' ') ++end;
  while (end < size && nameChar(end)) ++end;
  // Blanks behind a "$" alone belong to no name.
  return nameChar(end - 1) ? end : first;
}

void FormBase::CodeLine(int32_t file, int64_t line, std::string_view text) {
  codedFile_ = file;
  codedLine_ = line;
  // A plain line is ASCII: most lines are found so in one pass.
  plain_ = PlainInJson(text);
  // A line that is not plain may still be ASCII, as one with a quotation mark is, so CodeOf
  // decides by its bytes.
  code_ = plain_ ? LineCode::Ascii : CodeOf(text, otherCode_);
}

void FormBase::TellOverflowOnce() {
  if (overflowTold_) return;
  int64_t line = index_.FirstOverflowLine();
  // The flag stays unset here, so a later dropped name asks again.
  if (line == -1) return;
  overflowTold_ = true;
  std::string text(kOverflowWarning);
  AppendNumber(text, line);
  OnDiagnostic(DiagnosticKind::Overflow, line, text);
}

std::string_view Trimmed(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

namespace {

template <class Out>
void AppendDecimal(Out& out, int64_t value) {
  // The longest value, the smallest int64_t, takes 20 characters with its sign, so to_chars cannot
  // run out of room.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<size_t>(result.ptr - digits));
}

}  // namespace

void AppendNumber(std::string& out, int64_t value) { AppendDecimal(out, value); }
void AppendNumber(FormText& out, int64_t value) { AppendDecimal(out, value); }

}  // namespace vinta
