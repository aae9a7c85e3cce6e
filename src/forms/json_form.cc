#include "forms/json_form.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "forms/mark_words.h"

namespace vinta {

namespace {

/// A ref record's fields from its file to its column's value.
constexpr std::string_view kFileField = "\",\"file\":";
constexpr std::string_view kLineField = ",\"line\":";
constexpr std::string_view kColumnField = ",\"column\":";
constexpr std::string_view kRecordEnd = "}\n";
constexpr std::string_view kMarkField = ",\"mark\":\"";

/// A ref record's mark field and its end, by RefMark, in a block that is copied whole.
struct MarkTail {
  char text[32];
  size_t size;
};
constexpr MarkTail MakeTail(std::string_view mark) {
  MarkTail tail{};
  std::string_view parts[] = {kMarkField, mark, "\"", kRecordEnd};
  for (std::string_view part : parts) {
    for (char c : part) tail.text[tail.size++] = c;
  }
  return tail;
}
constexpr MarkTail kMarkTails[] = {MakeTail(kMarkWords[0]), MakeTail(kMarkWords[1]), MakeTail(kMarkWords[2]),
                                   MakeTail(kMarkWords[3])};

/// `"file":FILE,"line":LINE,"column":COLUMN` in one piece, without AppendNumber's copies: a
/// resolved use and a declaration each write one.
void AppendPlaceFields(FormText& t, int32_t file, int64_t line, int32_t column) {
  constexpr std::string_view kFile = "\"file\":";
  char* const start = t.Room(kFile.size() + kLineField.size() + kColumnField.size() + kMostWideDigits + 2 * kMostDigits);
  char* p = start;
  auto put = [&p](std::string_view piece) {
    std::memcpy(p, piece.data(), piece.size());
    p += piece.size();
  };
  put(kFile);
  p = PutDecimal(p, static_cast<uint32_t>(file));
  put(kLineField);
  p = PutDecimal(p, static_cast<uint64_t>(line));
  put(kColumnField);
  p = PutDecimal(p, static_cast<uint32_t>(column));
  t.Advance(p);
}

/// `"path":PATH,"line":LINE,"column":COLUMN` of a declaration in another source of a
/// project, `path` the path of its file there. Its column is its place in the line as
/// listed: that source's line is not at hand. The path is read by `code`.
void AppendCrossTarget(FormText& t, std::string_view path, LineCode code, const Declaration& d) {
  t.append("\"path\":\"");
  AppendJson(t, path, code);
  t.push_back('"');
  t.append(kLineField);
  AppendNumber(t, d.line);
  t.append(kColumnField);
  AppendNumber(t, d.column);
}

const char* KindName(DiagnosticKind kind) {
  switch (kind) {
    case DiagnosticKind::BlockStructure:
      return "blockstructure";
    case DiagnosticKind::Bracket:
      return "bracket";
    case DiagnosticKind::Comment:
      return "comment";
    case DiagnosticKind::LongLine:
      return "long-line";
    case DiagnosticKind::Include:
      return "include";
    case DiagnosticKind::Maxq:
      return "maxq";
    case DiagnosticKind::Overflow:
      break;
  }
  return "overflow";
}

}  // namespace

void JsonForm::Begin() {
  FormText& t = text_;
  // The schema's version: 2 since references may carry what their names are.
  t.append("{\"type\":\"header\",\"schema\":2,\"tool\":\"");
  t.append(kToolName);
  t.append("\",\"version\":\"");
  t.append(versionText);
  t.append("\",\"dialect\":\"");
  AppendJson(t, head_.dialect);
  t.append("\",\"title\":\"");
  AppendJsonText(t, settings_.title);
  t.append("\",\"date\":\"");
  t.append(head_.date);
  t.append("\",\"time\":\"");
  t.append(head_.time);
  t.append("\"}\n");
  WriteFileRecord(1, files_.front());
}

void JsonForm::WriteFileRecord(int64_t number, const FormFile& file) {
  FormText& t = text_;
  t.append("{\"type\":\"file\",\"file\":");
  AppendNumber(t, number);
  t.append(",\"path\":\"");
  AppendJsonText(t, file.path);
  t.push_back('"');
  if (file.fromLine > 0) {
    t.append(",\"from_file\":");
    AppendNumber(t, file.fromFile);
    t.append(",\"from_line\":");
    AppendNumber(t, file.fromLine);
  }
  t.append("}\n");
}

void JsonForm::OnIncludeOpened(std::string_view path, int32_t sourcePlace) {
  FormBase::OnIncludeOpened(path, sourcePlace);
  if (!held_.empty()) WriteFinalRefs();
  if (namesTold_) PlaceLineDecls();
  size_t start = text_.size();
  WriteFileRecord(static_cast<int64_t>(files_.size()), files_.back());
  WaitBehindRefs(start);
}

void JsonForm::OnFileOpened(int32_t number, std::string_view path, int32_t fromFile, int64_t fromLine) {
  // A file opened again has a record at each opening, with the place of its directive.
  FormBase::OnFileOpened(number, path, fromFile, fromLine);
  if (!held_.empty()) WriteFinalRefs();
  if (namesTold_) PlaceLineDecls();
  size_t start = text_.size();
  WriteFileRecord(number, FormFile{std::string(path), fromLine, 0, fromFile});
  WaitBehindRefs(start);
}

void JsonForm::WaitBehindRefs(size_t start) {
  if (held_.empty()) return;
  behind_.Append(text_.View().substr(start));
  text_.Truncate(start);
}

void JsonForm::OnMarksFinal(std::span<const FinalMark> marks) {
  // Told in the order they were held, as held_ holds them: each is looked for behind the
  // one before it, and from the first should it not stand there.
  auto find = [this](const void* held, size_t at) {
    while (at < held_.size() && (held_[at].final || held_[at].held != held)) ++at;
    return at;
  };
  size_t next = 0;
  for (const FinalMark& told : marks) {
    size_t at = find(told.held, next);
    if (at == held_.size()) at = find(told.held, 0);
    if (at == held_.size()) continue;
    held_[at].mark = told.mark;
    held_[at].final = true;
    ++finalHeld_;
    next = at + 1;
  }
}

inline void JsonForm::MoveBehind(uint64_t end) {
  while (behind_.Taken() < end) {
    behind_.MoveTo(text_, end);
    WriteOutSometimes();
  }
}

inline bool JsonForm::NextResolved() {
  if (!haveResolved_ && !resolved_.Empty()) ReadResolved();
  return haveResolved_;
}

void JsonForm::WriteFinalRefs(bool all) {
  for (;;) {
    bool resolved = NextResolved();
    if (resolved && (held_.empty() || nextResolved_.at < held_.front().at)) {
      MoveBehind(nextResolved_.at);
      const MarkTail& tail = kMarkTails[static_cast<int>(nextResolved_.mark)];
      text_.append(tail.text, tail.size - kRecordEnd.size());
      haveResolved_ = false;
      continue;
    }
    if (held_.empty()) break;
    const HeldMark& front = held_.front();
    if (!all && !(front.final && front.factsKnown)) break;
    MoveBehind(front.at);
    if (front.decls) {
      MoveLineDecls();
    } else {
      FillHole(front);
    }
    if (front.final) --finalHeld_;
    held_.pop_front();
    ++heldGone_;
  }
  if (held_.empty() && !NextResolved()) return MoveBehind(behind_.Appended());
  // The references waiting for their facts wait in held_ as they are.
  if (finalHeld_ > kMostFinalHeld && !namesTold_) Resolve();
}

void JsonForm::FillHole(const HeldMark& hole) {
  const MarkTail& tail = kMarkTails[static_cast<int>(hole.mark)];
  text_.append(tail.text, tail.size - kRecordEnd.size());
  if (!hole.factsKnown) return;
  TakeFacts(hole.fieldsEnd, nullptr);
  TakeFacts(hole.declEnd, &lineDecls_);
}

void JsonForm::TakeFacts(uint64_t end, SpillQueue* out) {
  while (factsText_.Taken() < end) {
    if (out == nullptr) {
      factsText_.MoveTo(text_, end);
      continue;
    }
    moved_.clear();
    factsText_.MoveTo(moved_, end);
    out->Append(moved_.View());
  }
}

void JsonForm::MoveLineDecls() {
  while (!lineDecls_.Empty()) {
    lineDecls_.MoveTo(text_, lineDecls_.Appended());
    WriteOutSometimes();
  }
}

void JsonForm::PlaceLineDecls() {
  if (held_.empty()) return MoveLineDecls();
  // A place behind another with nothing between them would take nothing.
  if (held_.back().decls) return;
  HeldMark place{nullptr, behind_.Appended(), RefMark::Used, true};
  place.decls = true;
  held_.push_back(place);
  ++finalHeld_;
}

void JsonForm::OnNameFacts(const NameFacts& facts) {
  // Facts are told in the order of the text, as tokens are: they belong to the first
  // reference waiting without them, or else to the token that comes next.
  firstUnknown_ = std::max(firstUnknown_, heldGone_);
  while (firstUnknown_ - heldGone_ < held_.size()) {
    const HeldMark& h = held_[static_cast<size_t>(firstUnknown_ - heldGone_)];
    if (!h.decls && !h.factsKnown) break;
    ++firstUnknown_;
  }
  auto at = static_cast<size_t>(firstUnknown_ - heldGone_);
  if (at == held_.size() || held_[at].named != facts.ref) return early_.Keep(facts);
  HeldMark& hole = held_[at];
  QueueFacts(facts, hole);
  ++firstUnknown_;
}

void JsonForm::QueueFacts(const NameFacts& facts, HeldMark& hole) {
  fieldsText_.clear();
  declText_.clear();
  AppendFacts(facts, hole.column, fieldsText_, declText_);
  factsText_.Append(fieldsText_.View());
  hole.fieldsEnd = factsText_.Appended();
  factsText_.Append(declText_.View());
  hole.declEnd = factsText_.Appended();
  hole.factsKnown = true;
}

void JsonForm::PutNamedRef(const PlacedRef& ref, int32_t slot, std::string_view spelling, int32_t column,
                           const Token::Ref& made) {
  if (ref.file != refFile_ || ref.line != refLine_) {
    PlaceLineDecls();
    refFile_ = ref.file;
    refLine_ = ref.line;
  }
  bool known = early_.Holds(made.named);
  if (known && made.held == nullptr && held_.empty()) {
    AppendRef(ref, slot, spelling, column, 0, 0);
    text_.Truncate(text_.size() - kRecordEnd.size());
    fieldsText_.clear();
    declText_.clear();
    AppendFacts(early_.Facts(), column, fieldsText_, declText_);
    text_.append(fieldsText_.View());
    text_.append(kRecordEnd);
    lineDecls_.Append(declText_.View());
    early_.Drop();
    ++referenceCount_;
    return WriteOutSometimes();
  }
  HeldMark mark{made.held, 0, made.mark, made.held == nullptr};
  mark.named = made.named;
  mark.column = column;
  mark.factsKnown = false;
  if (known) {
    QueueFacts(early_.Facts(), mark);
    early_.Drop();
  }
  if (mark.final) ++finalHeld_;
  WaitRef(ref, slot, spelling, column, 0, 0, true, mark);
}

void JsonForm::AppendFacts(const NameFacts& facts, int32_t column, FormText& fields, FormText& decl) {
  // Names mostly follow one another in one scope: its field is made once for them (a
  // tenth of the FPC JSON run escaped the path of each name's scope afresh).
  if (facts.scope != scope_ || scopeField_.size() == 0) {
    scope_.assign(facts.scope);
    scopeField_.clear();
    scopeField_.append(",\"scope\":\"");
    AppendJsonText(scopeField_, facts.scope);
    scopeField_.push_back('"');
  }
  fields.append(scopeField_.View());
  if (facts.declares != nullptr) {
    const Declaration& d = *facts.declares;
    fields.Pieces({",\"decl\":\"", KindName(d.kind), "\""});
    if (d.body) fields.append(",\"body\":true");
    decl.append("{\"type\":\"decl\",\"name\":\"");
    AppendJsonText(decl, d.name);
    decl.Pieces({"\",\"kind\":\"", KindName(d.kind), "\",\"scope\":\""});
    AppendJsonText(decl, d.scope);
    decl.append("\",");
    AppendPlaceFields(decl, d.file, d.line, column);
    decl.Pieces({",\"body\":", d.body ? "true" : "false", kRecordEnd});
    if (column != d.column) declColumns_[{d.file, d.line, d.column}] = column;
  }
  if (facts.target != nullptr) {
    const Declaration& d = *facts.target;
    fields.append(",\"target\":{");
    if (facts.targetPath.empty()) {
      AppendPlaceFields(fields, d.file, d.line, DeclColumn(d));
    } else {
      AppendCrossTarget(fields, facts.targetPath, TextCode(facts.targetPath), d);
    }
    fields.push_back('}');
  }
}

int32_t JsonForm::DeclColumn(const Declaration& d) const {
  auto found = declColumns_.find({d.file, d.line, d.column});
  return found == declColumns_.end() ? d.column : found->second;
}

void JsonForm::Resolve() {
  std::deque<HeldMark> still;
  finalHeld_ = 0;
  for (const HeldMark& held : held_) {
    // Places go into resolved_ in their order; a later one waits in held_ as it is.
    if (held.at <= lastResolved_ || !held.final || &held == &held_.front()) {
      still.push_back(held);
      if (held.final) ++finalHeld_;
      continue;
    }
    char record[kResolvedSize];
    std::memcpy(record, &held.at, sizeof held.at);
    record[sizeof held.at] = static_cast<char>(held.mark);
    resolved_.Append(std::string_view(record, kResolvedSize));
    lastResolved_ = held.at;
  }
  held_.swap(still);
}

void JsonForm::ReadResolved() {
  resolvedBytes_.clear();
  resolved_.Take(resolvedBytes_, kResolvedSize);
  std::memcpy(&nextResolved_.at, resolvedBytes_.data(), sizeof nextResolved_.at);
  nextResolved_.mark = static_cast<RefMark>(resolvedBytes_.data()[sizeof nextResolved_.at]);
  haveResolved_ = true;
}

// Inlined with WriteRef into the places that tell references (bench case put-ref-inline).
[[gnu::always_inline]] inline void JsonForm::PutRef(const PlacedRef& ref, int32_t slot, std::string_view spelling,
                                                    int32_t column, int32_t includeFile, int64_t includeLine, bool held,
                                                    HeldMark mark) {
  if (!held && held_.empty()) return WriteRef(ref, slot, spelling, column, includeFile, includeLine);
  WaitRef(ref, slot, spelling, column, includeFile, includeLine, held, mark);
}

void JsonForm::WaitRef(const PlacedRef& ref, int32_t slot, std::string_view spelling, int32_t column, int32_t includeFile,
                       int64_t includeLine, bool held, HeldMark mark) {
  size_t start = text_.size();
  size_t field = AppendRef(ref, slot, spelling, column, includeFile, includeLine);
  ++referenceCount_;
  if (held) {
    // The record waits without its mark field, which stands before the include place and
    // the record's end.
    std::string_view record = text_.View();
    const MarkTail& tail = kMarkTails[static_cast<int>(ref.mark)];
    size_t fieldEnd = field + tail.size - kRecordEnd.size();
    // With nothing waiting before it the record's head stays in the form's text, where its
    // mark field will follow it: nothing else is written there while a record waits, and it
    // is not moved out and back (bench case record-head-in-place).
    if (!held_.empty()) behind_.Append(record.substr(start, field - start));
    mark.at = behind_.Appended();
    behind_.Append(record.substr(fieldEnd));
    text_.Truncate(held_.empty() ? field : start);
    held_.push_back(mark);
    return;
  }
  WaitBehindRefs(start);
}

void JsonForm::OnToken(const Token& token) {
  if (!held_.empty()) WriteFinalRefs();
  if (token.kind != TokenKind::Name) return;
  if (token.slot < 0) return TellOverflowOnce();
  if (!token.identifier) return;
  if (filesListed_) return OnListedName(token);
  OnReference(token);
}

void JsonForm::OnReference(const Token& token) {
  // The token's line and its file found once for the token.
  const bool include = InInclude();
  const std::string_view line = TokenLine();
  auto length = static_cast<int32_t>(line.size());
  int32_t first = token.first;
  int32_t last = std::min(NameEnd(token, line), length);
  bool dollarAlone = token.line != SourceNumber() || first < 1 || first > last;
  if (dollarAlone) {
    // A "$" whose name stands on a later line: the name is given where it ends, from the
    // line's start.
    first = 1;
  }
  std::string_view name(line.data() + (first - 1), static_cast<size_t>(std::max(last - first + 1, 0)));
  if (dollarAlone) name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
  // A spelling is written as it stands when it is made of name characters alone, as nearly
  // every one is, or when its whole line stands as it is (found once a line, not a test of
  // each spelling: bench case plain-json-lines); a "$" name may run on over any bytes of
  // its line.
  const LineCode code = TokenLineCode(include, line);
  // A spelling is read by its own bytes, as the index's name is; its column by its line's.
  if (!CodedLinePlain() && !IsNameSpelling(name)) name = Escaped(name, TextCode(name));
  int32_t column = code == LineCode::Utf8 ? ColumnOf(line, first, code) : first;
  int32_t includeFile = include ? static_cast<int32_t>(files_.size()) : 0;
  int64_t includeLine = include ? files_.back().lines : 0;
  if (dollarAlone) {
    dollarSpelling_.clear();
    dollarSpelling_.Pieces({"$", name});
    dollarSpelling_.Room(kLineSlack);  // for WriteRef's block of a spelling
    name = dollarSpelling_.View();
  }
  // A reference that no colon can mark any more is written at once when none waits.
  const Token::Ref& made = token.ref;
  PutRef(PlacedRef{made.line, 1, made.mark}, token.slot, name, column, includeFile, includeLine, made.held != nullptr,
         HeldMark{made.held, 0, made.mark, false});
}

void JsonForm::OnListedName(const Token& token) {
  // A name stands whole in its file's line; its reference was made before it was told.
  std::string_view line = open_[EnterFile(token.file)].text;
  auto first = static_cast<size_t>(token.first - 1);
  std::string_view name = line.substr(std::min(first, line.size()), static_cast<size_t>(token.last - token.first + 1));
  LineCode code = LineCodeAt(token.file, token.line, line);
  if (!IsNameSpelling(name)) name = Escaped(name, TextCode(name));
  const Token::Ref& made = token.ref;
  int32_t column = ColumnOf(line, token.first, code);
  PlacedRef placed{made.line, token.file, made.mark};
  if (namesTold_) return PutNamedRef(placed, token.slot, name, column, made);
  PutRef(placed, token.slot, name, column, 0, 0, made.held != nullptr, HeldMark{made.held, 0, made.mark, false});
}

std::string_view JsonForm::Escaped(std::string_view spelling, LineCode code) {
  escaped_.clear();
  AppendJson(escaped_, spelling, code);
  escaped_.Room(kLineSlack);  // for WriteRef's block of a spelling
  return escaped_.View();
}

bool JsonForm::IsNameSpelling(std::string_view text) {
  for (char c : text) {
    bool nameChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '$';
    if (!nameChar) return false;
  }
  return true;
}

void JsonForm::AppendIncludePlace(int32_t file, int64_t line) {
  FormText& t = text_;
  t.append(",\"include_path\":\"");
  AppendJson(t, files_[static_cast<size_t>(file - 1)].path);
  t.append("\",\"include_line\":");
  AppendNumber(t, line);
}

std::string_view JsonForm::RefOpening(int32_t slot) {
  // Names are made of "$", digits, letters and "_" alone: nothing to escape.
  return refOpenings_.Get(slot, [this, slot](FormText& t) {
    t.Pieces({"{\"type\":\"ref\",\"name\":\"", EntryName(slot), "\",\"spelling\":\""});
  });
}

// Inlined, as WriteRef is, where most records are written (bench case line-fields-inline).
[[gnu::always_inline]] inline std::string_view JsonForm::LineFields(uint32_t file, uint64_t line) {
  if (line != fieldsLine_ || file != fieldsFile_ || fieldsSize_ == 0) {
    fieldsFile_ = file;
    fieldsLine_ = line;
    char* p = fields_.data();
    auto put = [&p](std::string_view piece) {
      std::memcpy(p, piece.data(), piece.size());
      p += piece.size();
    };
    put(kFileField);
    p = PutDecimal(p, file);
    put(kLineField);
    p = PutDecimal(p, line);
    put(kColumnField);
    fieldsSize_ = static_cast<size_t>(p - fields_.data());
  }
  return {fields_.data(), fieldsSize_};
}

[[gnu::always_inline]] inline void JsonForm::WriteRef(const PlacedRef& ref, int32_t slot, std::string_view spelling,
                                                      int32_t column, int32_t includeFile, int64_t includeLine) {
  AppendRef(ref, slot, spelling, column, includeFile, includeLine);
  ++referenceCount_;
  WriteOutSometimes();
}

[[gnu::always_inline]] inline size_t JsonForm::AppendRef(const PlacedRef& node, int32_t slot, std::string_view spelling,
                                                         int32_t column, int32_t includeFile, int64_t includeLine) {
  // The record is written in one piece into room made for it at once, its longer parts in
  // blocks (the opening, the fields of the line, made once a line, and the mark with the
  // record's end), the column without std::to_chars (bench case ref-record-one-piece).
  std::string_view opening = RefOpening(slot);
  std::string_view line = LineFields(static_cast<uint32_t>(node.file), static_cast<uint64_t>(node.line));
  const MarkTail& tail = kMarkTails[static_cast<int>(node.mark)];
  FormText& t = text_;
  char* p = t.Room(opening.size() + spelling.size() + line.size() + kMostDigits + sizeof tail.text + kBlockSlack);
  CopyBlocks(p, opening.data(), opening.size());
  p += opening.size();
  // A spelling stands in a held line, in escaped_ or among the texts of waiting records,
  // each with kLineSlack bytes behind it: a short one is copied in one block of that size
  // (bench cases spelling-block, spelling-block-compiler).
  if (spelling.size() <= static_cast<size_t>(kLineSlack)) {
    std::memcpy(p, spelling.data(), kLineSlack);
  } else {
    CopyPiece(p, spelling.data(), spelling.size());
  }
  p += spelling.size();
  CopyBlocks(p, line.data(), line.size());
  p += line.size();
  p = PutDecimal(p, static_cast<uint32_t>(column));
  std::memcpy(p, tail.text, sizeof tail.text);
  size_t markField = static_cast<size_t>(p - t.data());
  if (includeFile == 0) {
    t.Advance(p + tail.size);
  } else {
    t.Advance(p + tail.size - kRecordEnd.size());
    AppendIncludePlace(includeFile, includeLine);
    t.append(kRecordEnd);
  }
  return markField;
}

void JsonForm::OnDiagnostic(DiagnosticKind kind, int32_t file, int64_t line, std::string_view text) {
  // A reference made before the report comes before it.
  if (!held_.empty()) WriteFinalRefs();
  if (namesTold_) PlaceLineDecls();
  FormText& t = text_;
  size_t start = t.size();
  t.append("{\"type\":\"diagnostic\",\"kind\":\"");
  t.append(KindName(kind));
  t.append("\",\"file\":");
  AppendNumber(t, file);
  t.append(",\"line\":");
  AppendNumber(t, line);
  if (InInclude()) AppendIncludePlace(static_cast<int32_t>(files_.size()), files_.back().lines);
  t.append(",\"text\":\"");
  AppendJsonText(t, text);
  t.append("\"}\n");
  ++diagnosticCount_;
  WaitBehindRefs(start);
  WriteOutSometimes();
}

void JsonForm::End(int64_t sourceLines) {
  NoteSourceLines(sourceLines);
  WriteFinalRefs(true);
  MoveLineDecls();
  FormText& t = text_;
  if (settings_.keywordStats) {
    ForEachKeyword([&t](std::string_view name, int64_t count) {
      t.append("{\"type\":\"keyword\",\"name\":\"");
      t.append(name);
      t.append("\",\"count\":");
      AppendNumber(t, count);
      t.append("}\n");
    });
  }
  int64_t entries = 0;
  ForEachEntry([&](int32_t e) {
    t.append("{\"type\":\"entry\",\"name\":\"");
    t.append(EntryName(e));
    t.append("\",\"refs\":");
    AppendNumber(t, RefCount(e));
    t.append("}\n");
    ++entries;
    WriteOutSometimes();
  });
  t.append("{\"type\":\"end\",\"lines\":");
  AppendNumber(t, SourceLines());
  t.append(",\"files\":");
  AppendNumber(t, static_cast<int64_t>(files_.size()));
  t.append(",\"entries\":");
  AppendNumber(t, entries);
  t.append(",\"refs\":");
  AppendNumber(t, referenceCount_);
  t.append(",\"diagnostics\":");
  AppendNumber(t, diagnosticCount_);
  t.append("}\n");
  WriteOut();
}

}  // namespace vinta
