#include "scan/object_pascal_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/byte_words.h"
#include "decls/declaration_reader.h"
#include "scan/block_stack.h"
#include "scan/characters.h"
#include "scan/directive.h"
#include "scan/include_chain.h"
#include "scan/line_shape.h"
#include "source/stored_column.h"
#include "symbols/object_pascal.h"

// One loop over the line being read, a switch on each byte's class. Comments and DELPHI's
// multi-line strings may run over lines: the loop takes up a line in them where the last
// one stopped. A directive that opens an include file stops the loop; the including file's
// line is taken up behind the directive once the include file has ended.

namespace vinta {

namespace {

enum CharClass : uint8_t {
  kQuiet,       // blanks and ",": nothing
  kOther,       // empties the PendingQueue outside brackets
  kLetter,      // a letter or "_" begins a name
  kDigit,       // begins a number
  kDollar,      // "$1F"
  kAmpersand,   // "&17", "&begin"
  kPercent,     // "%1010"
  kHash,        // "#13", "#$0D": part of a string
  kQuote,       // "'"
  kBrace,       // "{"
  kOpenRound,   // "(", or "(*"
  kOpenSquare,  // "["
  kCloseRound,  // ")"
  kCloseSquare, // "]"
  kColon,
  kSemicolon,
  kSlash,       // "//"
  kEqual,
  kGreater,
  kComma,
};

using CharClasses = std::array<uint8_t, 256>;

constexpr CharClasses MakeClasses(bool highLetters) {
  CharClasses classes{};
  classes.fill(kOther);
  for (int c = 0; c <= ' '; ++c) classes[static_cast<size_t>(c)] = kQuiet;
  for (int c = 'A'; c <= 'Z'; ++c) classes[static_cast<size_t>(c)] = kLetter;
  for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<size_t>(c)] = kLetter;
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<size_t>(c)] = kDigit;
  if (highLetters) {
    for (int c = 128; c < 256; ++c) classes[static_cast<size_t>(c)] = kLetter;
  }
  classes['_'] = kLetter;
  classes[','] = kComma;
  classes['$'] = kDollar;
  classes['&'] = kAmpersand;
  classes['%'] = kPercent;
  classes['#'] = kHash;
  classes['\''] = kQuote;
  classes['{'] = kBrace;
  classes['('] = kOpenRound;
  classes['['] = kOpenSquare;
  classes[')'] = kCloseRound;
  classes[']'] = kCloseSquare;
  classes[':'] = kColon;
  classes[';'] = kSemicolon;
  classes['/'] = kSlash;
  classes['='] = kEqual;
  classes['>'] = kGreater;
  return classes;
}

// DELPHI reads the bytes 128 to 255 as letters (UTF-8 names); in FPC they end a name.
constexpr CharClasses kAsciiClasses = MakeClasses(false);
constexpr CharClasses kHighLetterClasses = MakeClasses(true);


/// The tokens that a structure word looks ahead to.
enum class Tok : uint8_t { Name, Equal, Colon, Semicolon, OpenRound, CloseRound, Greater, Comma, String, Other };

/// The comment open across lines.
struct OpenComment {
  bool open = false;
  bool star = false;       // "(* *)", else "{ }"
  bool directive = false;  // begun by "{$" or "(*$"
  int32_t depth = 0;
  LinePlace at{1, 0, 1, {}};
  int32_t firstColumn = 0;
  std::string text;  // a directive's text behind the "$"
};

class Scanner {
 public:
  explicit Scanner(Run& run)
      : run_(run),
        names_(run.names),
        blocks_(run.console(), run.form.get(), run.faults.get()),
        chain_(run),
        traits_(TraitsOf(run.settings.dialect)),
        classes_(traits_.highBytesAreLetters ? kHighLetterClasses : kAsciiClasses),
        awaited_(*this),
        reader_(run.names, run.declarationListener, run.nameFactsListener, run.unitListener,
                run.tokenListener != nullptr ? &awaited_ : nullptr) {
    blocks_.nestedComments = traits_.nestedComments;
  }

  void ScanAll();

 private:
  /// The place of the token that begins at `start` in the line being read.
  LinePlace Here(size_t start) {
    LinePlace place{file_->number, file_->lineNumber, 1, {}};
    if (run_.faults != nullptr) {
      place.column = StoredColumn(file_->stored, static_cast<int64_t>(start), true);
      place.path = file_->found.path;
    }
    return place;
  }
  void ScanLine();
  void EndOfFile();
  /// Whether the line, read from its start, is of the shape of the line before, which
  /// did no more than reference names in this state, and its references are made so;
  /// else begins to note what its scan does.
  bool ReplayedShape();
  void ReplayShape();
  /// No token is held or awaited, no comment or string is open and nobody is told of
  /// tokens: a line that references names alone does the same in this state.
  bool QuietState() const {
    return run_.tokenListener == nullptr && run_.form == nullptr && !comment_.open && !multiLineString_ &&
           pending_.empty() && PlainNameDue() && !afterOn_ && reader_.Quiet();
  }
  /// What a line of references alone must leave as it found it.
  struct ShapeState {
    int32_t bracketDepth;
    bool inlineVar;
    Behind behind;
    bool operator==(const ShapeState&) const = default;
  };
  ShapeState StateNow() const { return ShapeState{blocks_.bracketDepth, inlineVar_, blocks_.lookahead.behind}; }
  void KeepShape();

  // Tokens.
  size_t ReadName(size_t start, size_t end, bool extend);
  void ActOnName(int32_t index, size_t start, size_t end);
  /// Whether a name without a role may be taken by the short way of ReadName: no
  /// structure word waits for the token behind it and no unit's name is awaited.
  bool PlainNameDue() const {
    const StructureLookahead& ahead = blocks_.lookahead;
    return ahead.pending == Pending::None && !ahead.typeHelper && !unitNameNext_;
  }
  /// References the identifier `index` that stands from `start` to `end` as a use, which
  /// the declaration reader makes a declaration where it is one; a use in statements
  /// outside brackets is held for a colon to mark, any other reference empties the
  /// PendingQueue outside brackets.
  [[gnu::always_inline]] FileRef* ReferenceIdentifier(int32_t index, size_t start, size_t end) {
    bool use = blocks_.InStatements() && !inlineVar_;
    FileRef* ref = names_.AddReference(index, file_->lineNumber, static_cast<uint16_t>(file_->number), RefMark::Used);
    reader_.OnName(index, ref, std::string_view(file_->line.data() + start, end - start),
                   NamePlace{file_->number, file_->lineNumber, static_cast<int32_t>(start + 1)}, Where());
    if (use && blocks_.bracketDepth == 0) {
      // No statement holds that many names before its colon: the ones before are final,
      // so that names without an operator are read in bounded memory.
      if (pending_.size() >= kMostPending) [[unlikely]] EmptyPending();
      pending_.push_back(ref);
      if (afterOn_) onName_ = static_cast<int32_t>(pending_.size() - 1);
    } else {
      ClearPending();
    }
    return ref;
  }
  size_t NumberEnd(size_t start) const;
  size_t StringEnd(size_t start);
  size_t CharCodeEnd(size_t start) const;
  /// Every token but a name becomes the token behind the next one; most meet no
  /// structure word or routine heading before them and no TYPE, and do no more.
  /// `identifier`: a name that is no reserved word.
  void ActOnToken(Tok tok, NameRole role = NameRole::None, bool identifier = false) {
    StructureLookahead& ahead = blocks_.lookahead;
    if (tok != Tok::Name) ahead.behind = tok == Tok::Equal ? Behind::Equal : tok == Tok::Colon ? Behind::Colon : Behind::Other;
    if (ahead.pending == Pending::None && !ahead.typeHelper) return;
    DecideStructure(tok, role, identifier);
  }
  /// A token that lets no colon behind it mark the references held: outside brackets they
  /// are let go.
  void ActOnOperator(Tok tok = Tok::Other) {
    ActOnToken(tok);
    ClearPending();
  }
  void DecideStructure(Tok tok, NameRole role, bool identifier);
  /// Tells, on the token behind a routine's heading word in a body, a routine's heading (a
  /// name: the body's END is missing) from an anonymous method.
  void DecideRoutine(bool identifier);
  void ActOnReserved(NameRole role, size_t start, size_t end);
  bool IsFinalEnd(size_t end) const;
  void Colon(bool assignment);
  void ClearPending() {
    if (blocks_.bracketDepth == 0) EmptyPending();
  }
  void EmptyPending() {
    bool some = !pending_.empty();
    pending_.clear();
    onName_ = -1;
    if (some && !toldHeld_.empty()) [[unlikely]] TellMarksFinal();
  }
  /// Tells the listener the final marks of the references told held that nothing can
  /// mark any more.
  void TellMarksFinal();

  // Comments and directives.
  size_t OpenCommentAt(size_t start, bool star);
  size_t ContinueComment(size_t start);
  void ActOnDirective(const std::string& text);

  BlockPlace Where() const { return BlockPlace{blocks_.Depth(), blocks_.InStatements()}; }
  /// Tells the declaration reader of a symbol it follows, once the blocks have acted on it.
  void Read(Symbol symbol) { reader_.OnSymbol(symbol, Where()); }

  void Tell(TokenKind kind, size_t first, size_t last, int32_t slot = -1) {
    if (run_.tokenListener == nullptr) return;
    run_.tokenListener->OnToken(Token{kind, file_->lineNumber, static_cast<int32_t>(first + 1),
                                      static_cast<int32_t>(last + 1), slot, file_->number});
  }
  /// Tells the name `index` from `first` to `last`, and `ref`, the reference it made when it
  /// is an identifier.
  void TellName(size_t first, size_t last, int32_t index, const FileRef* ref) {
    if (run_.tokenListener != nullptr) [[unlikely]] TellNameToListener(first, last, index, ref);
  }
  void TellNameToListener(size_t first, size_t last, int32_t index, const FileRef* ref);

  Run& run_;
  NameTable& names_;
  BlockStack blocks_;
  IncludeChain chain_;
  const ObjectPascalTraits& traits_;
  const CharClasses& classes_;
  OpenFile* file_ = nullptr;
  bool stopLine_ = false;  // an include file opened: its lines come first

  OpenComment comment_;
  bool multiLineString_ = false;

  // The PendingQueue: references that a colon outside brackets may still mark, oldest
  // first. It holds every name of a statement, up to kMostPending.
  std::vector<FileRef*> pending_;
  static constexpr size_t kMostPending = 4096;
  std::vector<FinalMark> finalMarks_;
  // With a listener: the references the declaration reader may yet make declarations,
  // told when it lets some go, and the references told held and not yet told final, in the
  // order told.
  struct Awaited : AwaitedRefs {
    explicit Awaited(Scanner& scanner) : scanner_(scanner) {}
    void OnLetGo() override {
      if (!scanner_.toldHeld_.empty()) scanner_.TellMarksFinal();
    }
    Scanner& scanner_;
  } awaited_;
  std::vector<const FileRef*> toldHeld_;
  // Past this many held, TellMarksFinal looks them up in stillHeld_.
  static constexpr size_t kFewHeld = 16;
  std::unordered_set<const FileRef*> stillHeld_;
  // The name behind ON, which its colon makes a declaration.
  int32_t onName_ = -1;
  bool afterOn_ = false;
  bool inlineVar_ = false;  // VAR in a statement part: names up to ":=" or ";" are declared
  bool unitNameNext_ = false;
  std::string unitName_;
  // The source's first heading word was PROGRAM: its END. must close a block.
  bool headingSeen_ = false;
  bool program_ = false;
  LinePlace routineAt_{1, 0, 1, {}};  // a routine's heading word in a body
  LineShape shape_;
  ShapeState shapeState_{0, false, Behind::Other};  // before and behind the line kept
  DeclarationReader reader_;
};

// ---- the loop ----------------------------------------------------------------------

void Scanner::ScanAll() {
  // DELPHI's own mode is delphi.
  if (run_.settings.dialect == Dialect::Delphi) reader_.OnObjPasMode();
  chain_.OpenSource();
  while (!chain_.Empty()) {
    file_ = &chain_.Top();
    if (file_->place >= file_->length && !chain_.FetchLine()) {
      EndOfFile();
      if (!chain_.InInclude()) run_.state.sourceLines = file_->lineNumber;
      chain_.Close();
      continue;
    }
    ScanLine();
  }
  // Nothing marks a reference once the source has ended.
  reader_.Finish();
  awaited_.refs.clear();
  EmptyPending();
  if (!toldHeld_.empty()) TellMarksFinal();
}

void Scanner::TellNameToListener(size_t first, size_t last, int32_t index, const FileRef* ref) {
  Token token{TokenKind::Name, file_->lineNumber, static_cast<int32_t>(first + 1), static_cast<int32_t>(last + 1),
              index, file_->number};
  if (ref != nullptr) {
    // Made on this line, and held when it stands last in the PendingQueue or among the
    // names the declaration reader may still make declarations.
    const std::vector<FileRef*>& awaited = awaited_.refs;
    bool held = (!pending_.empty() && pending_.back() == ref) || (!awaited.empty() && awaited.back() == ref);
    if (held) toldHeld_.push_back(ref);
    token.identifier = true;
    token.ref = Token::Ref{file_->lineNumber, ref->mark, held ? ref : nullptr, ref};
  }
  run_.tokenListener->OnToken(token);
}

void Scanner::TellMarksFinal() {
  // Told held, the references that neither a colon nor the declaration reader can still
  // mark. Each is called for when either lets some go, so a long list is looked up by a set.
  finalMarks_.clear();
  const std::vector<FileRef*>& awaited = awaited_.refs;
  bool few = pending_.size() + awaited.size() <= kFewHeld;
  stillHeld_.clear();
  if (!few) {
    stillHeld_.insert(pending_.begin(), pending_.end());
    stillHeld_.insert(awaited.begin(), awaited.end());
  }
  auto held = [&](const FileRef* ref) {
    if (!few) return stillHeld_.count(ref) > 0;
    return std::find(pending_.begin(), pending_.end(), ref) != pending_.end() ||
           std::find(awaited.begin(), awaited.end(), ref) != awaited.end();
  };
  size_t kept = 0;
  for (const FileRef* ref : toldHeld_) {
    if (held(ref)) {
      toldHeld_[kept++] = ref;
    } else {
      finalMarks_.push_back(FinalMark{ref, ref->mark});
    }
  }
  toldHeld_.resize(kept);
  if (!finalMarks_.empty()) run_.tokenListener->OnMarksFinal(finalMarks_);
}

void Scanner::EndOfFile() {
  shape_.Drop();
  if (comment_.open) blocks_.Report(kCommentMessage, DiagnosticKind::Comment, comment_.at);
  if (comment_.open && run_.tokenListener != nullptr) run_.tokenListener->OnTokenOpened(Token{TokenKind::Comment, 0, 0, 0, -1});
  comment_ = OpenComment{};
  multiLineString_ = false;
}

void Scanner::ScanLine() {
  const auto* line = reinterpret_cast<const unsigned char*>(file_->line.data());
  size_t n = file_->length;
  size_t i = file_->place;
  stopLine_ = false;
  if (i != 0) {
    // The rest of a line behind an include file is scanned as it comes.
    shape_.Drop();
  } else if (ReplayedShape()) {
    file_->place = n;
    return;
  }
  if (comment_.open) {
    i = ContinueComment(i);
  } else if (multiLineString_ && i == 0) {
    // The string ends at a line whose first non-blank characters are "'''".
    size_t first = file_->line.find_first_not_of(' ');
    if (file_->line.compare(first, 3, "'''") == 0) {
      multiLineString_ = false;
      i = first + 3;
    } else {
      i = n;
    }
  }
  while (i < n && !stopLine_) {
    unsigned char c = line[i];
    switch (classes_[c]) {
      case kQuiet:
        while (classes_[line[++i]] == kQuiet && i < n) {
        }
        continue;
      case kComma:
        ActOnToken(Tok::Comma);
        Read(Symbol::Comma);
        break;
      case kLetter:
        i = ReadName(i, i + 1, true);
        continue;
      case kDigit:
        // Most numbers are digits alone: NumberEnd reads on only where a point, an
        // exponent or "_" follows them (bench case fpc-plain-numbers). In a list of
        // numbers, "1,2,3", the next one is read here at once, each comma acted on as the
        // loop would (bench case fpc-number-lists).
        for (;;) {
          size_t end = i + 1;
          while (IsDigit(line[end])) ++end;
          unsigned char next = line[end];
          if (next == '.' || next == '_' || (next | 0x20) == 'e') end = NumberEnd(i);
          i = ReadName(i, end, false);
          if (line[i] != ',' || !IsDigit(line[i + 1])) break;
          ActOnToken(Tok::Comma);
          Read(Symbol::Comma);
          ++i;
        }
        continue;
      case kDollar:
        if (IsHexDigit(line[i + 1])) {
          size_t end = i + 1;
          while (IsHexDigit(line[end]) || line[end] == '_') ++end;
          i = ReadName(i, end, false);
          continue;
        }
        ActOnOperator();
        break;
      case kAmpersand:
        if (IsDigit(line[i + 1])) {
          i = ReadName(i, NumberEnd(i + 1), false);
          continue;
        }
        if (classes_[line[i + 1]] == kLetter) {
          // "&begin" is the name &BEGIN, never the reserved word.
          i = ReadName(i, i + 2, true);
          continue;
        }
        ActOnOperator();
        break;
      case kPercent:
        if (line[i + 1] == '0' || line[i + 1] == '1') {
          i = ReadName(i, NumberEnd(i + 1), false);
          continue;
        }
        ActOnOperator();
        break;
      case kHash:
        ActOnToken(Tok::String);
        i = CharCodeEnd(i);
        continue;
      case kQuote:
        i = StringEnd(i);
        continue;
      case kBrace:
        i = OpenCommentAt(i, false);
        continue;
      case kOpenRound:
        if (line[i + 1] == '*') {
          i = OpenCommentAt(i, true);
          continue;
        }
        ActOnToken(Tok::OpenRound);
        ++blocks_.bracketDepth;
        Read(Symbol::OpenRound);
        Tell(TokenKind::Bracket, i, i);
        break;
      case kOpenSquare:
        ActOnToken(Tok::Other);
        ++blocks_.bracketDepth;
        Read(Symbol::OpenSquare);
        Tell(TokenKind::Bracket, i, i);
        break;
      case kCloseRound:
        ActOnToken(Tok::CloseRound);
        --blocks_.bracketDepth;
        Read(Symbol::CloseRound);
        Tell(TokenKind::Bracket, i, i);
        break;
      case kCloseSquare:
        ActOnToken(Tok::Other);
        --blocks_.bracketDepth;
        Read(Symbol::CloseSquare);
        Tell(TokenKind::Bracket, i, i);
        break;
      case kColon:
        Colon(line[i + 1] == '=');
        Tell(TokenKind::Colon, i, i);
        break;
      case kSemicolon:
        ActOnToken(Tok::Semicolon);
        // The place is made only for a report: most semicolons draw none.
        if (blocks_.BracketReportDue()) {
          shape_.Stop();
          blocks_.BracketCheck(Here(i));
        }
        EmptyPending();
        inlineVar_ = false;
        Read(Symbol::Semicolon);
        Tell(TokenKind::Semicolon, i, i);
        break;
      case kSlash:
        if (line[i + 1] == '/') {
          Tell(TokenKind::Comment, i, n - 1);
          i = n;
          continue;
        }
        ActOnOperator();
        break;
      case kEqual:
        ActOnOperator(Tok::Equal);
        Read(Symbol::Equal);
        break;
      case kGreater:
        ActOnOperator(Tok::Greater);
        Read(Symbol::Greater);
        break;
      default:
        ActOnOperator();
        Read(c == '.' ? Symbol::Dot : c == '<' ? Symbol::Less : Symbol::Other);
        break;
    }
    ++i;
  }
  file_->place = stopLine_ ? i : n;
  if (shape_.Noting()) KeepShape();
}

// Inlined into ScanLine, so that a line with no line kept before it costs little (bench
// case fpc-shape-test).
[[gnu::always_inline]] inline bool Scanner::ReplayedShape() {
  if (shape_.Kept() && QuietState() && StateNow() == shapeState_ && shape_.SameShape(file_->line.data(), file_->length)) {
    ReplayShape();
    return true;
  }
  shape_.Begin(file_->length, file_->lineNumber);
  if (shape_.Noting()) {
    if (QuietState()) {
      shapeState_ = StateNow();
    } else {
      shape_.Stop();
    }
  }
  return false;
}

/// Makes the references of the line kept for the line just read, of its shape.
[[gnu::noinline]] void Scanner::ReplayShape() {
  const char* text = file_->line.data();
  auto file = static_cast<uint16_t>(file_->number);
  shape_.Replay(
      text, [&](uint32_t start, uint32_t length) { return names_.Find(text + start, length); },
      [&](int32_t entry, RefMark mark) { names_.AddReference(entry, file_->lineNumber, file, mark); });
}

/// Keeps the line just scanned for the lines of its shape, when it left the state as it
/// found it.
void Scanner::KeepShape() {
  if (stopLine_ || !QuietState() || StateNow() != shapeState_) return shape_.Stop();
  shape_.Keep(file_->line.data(), file_->length);
}

// ---- names, numbers and strings ------------------------------------------------------

/// The place of the first byte from `start` on that is not a letter, digit or "_" (nor, with
/// `highLetters`, a byte above 127). Eight bytes a step, so that a name ends in one or two
/// steps, not at a mispredicted branch behind each byte (bench case name-end-words).
size_t NameEnd(const char* text, size_t start, bool highLetters) {
  for (size_t place = start;; place += 8) {
    uint64_t word;
    std::memcpy(&word, text + place, 8);
    uint64_t low7 = word & ~kHighBits;
    uint64_t folded = low7 | (0x20 * kEachByte);
    uint64_t letters = BytesAtLeast(folded, 'a') & ~BytesAtLeast(folded, 'z' + 1);
    uint64_t digits = BytesAtLeast(low7, '0') & ~BytesAtLeast(low7, '9' + 1);
    uint64_t notUnderscore = low7 ^ ('_' * kEachByte);
    // High bit set in each byte of `notUnderscore` that is not 0.
    uint64_t underscores = ~(((notUnderscore & ~kHighBits) + ~kHighBits) | notUnderscore);
    uint64_t name = (letters | digits | underscores) & kHighBits;
    name = highLetters ? name | (word & kHighBits) : name & ~word;
    uint64_t ends = ~name & kHighBits;
    if (ends != 0) return place + FirstFlagged(ends);
  }
}

/// Reads the name or number from `start`, its characters up to `end` known to belong to it
/// and, with `extend`, the name characters behind them; acts on it and returns the place
/// behind it. Inlined into the loop, an identifier without a role, in no state that it may
/// change, is only referenced here; every other name is acted on by ActOnName (bench case
/// fpc-plain-names).
[[gnu::always_inline]] inline size_t Scanner::ReadName(size_t start, size_t end, bool extend) {
  const char* text = file_->line.data();
  if (extend) end = NameEnd(text, end, traits_.highBytesAreLetters);
  int32_t index = names_.Find(text + start, end - start);
  if (!names_.Entry(index).Plain() || !PlainNameDue()) [[unlikely]] {
    ActOnName(index, start, end);
    return end;
  }
  FileRef* ref = ReferenceIdentifier(index, start, end);
  if (shape_.Noting()) shape_.Note(index, start, end, ref);
  TellName(start, end - 1, index, ref);
  afterOn_ = false;
  blocks_.lookahead.behind = Behind::Other;
  return end;
}

/// Acts on the name `index` that stands from `start` to `end`.
[[gnu::noinline]] void Scanner::ActOnName(int32_t index, size_t start, size_t end) {
  shape_.Stop();
  const std::string& text = file_->line;
  NameEntry& entry = names_.Entry(index);
  ActOnToken(Tok::Name, entry.role, entry.kind != SymbolKind::Keyword);
  const FileRef* ref = nullptr;
  if (entry.kind == SymbolKind::Keyword) {
    ++entry.useCount;
    ClearPending();
    BlockPlace before = Where();
    ActOnReserved(entry.role, start, end);
    reader_.OnWord(index, before, Where());
  } else {
    ref = ReferenceIdentifier(index, start, end);
    if (unitNameNext_ && unitName_.empty()) unitName_ = text.substr(start, end - start);
  }
  // Told once acted on: the name's reference is made, and held when it may wait.
  TellName(start, end - 1, index, ref);
  unitNameNext_ = entry.kind == SymbolKind::Keyword && entry.role == NameRole::UnitName;
  if (unitNameNext_ && !headingSeen_ && !chain_.InInclude()) {
    headingSeen_ = true;
    program_ = names_.Key(index) == "PROGRAM";
  }
  afterOn_ = entry.role == NameRole::On && blocks_.InStatementPart();
  StructureLookahead& ahead = blocks_.lookahead;
  if (entry.role == NameRole::Structure || entry.role == NameRole::ClassStructure) {
    bool behindOf = ahead.behind == Behind::Of;
    // OBJECT behind OF is "procedure of object"; no structure begins inside statements.
    if (ahead.behind != Behind::Other && !(behindOf && names_.Key(index) == "OBJECT") && !blocks_.InStatements()) {
      ahead.pending = Pending::Start;
      ahead.afterColon = ahead.behind == Behind::Colon;
      ahead.isClass = entry.role == NameRole::ClassStructure;
      ahead.forwardable = ahead.isClass || entry.forwardable;
    }
  }
  if (entry.role == NameRole::Of) {
    ahead.behind = Behind::Of;
  } else if (entry.role != NameRole::Packed) {
    ahead.behind = Behind::Other;
  }
}

size_t Scanner::NumberEnd(size_t start) const {
  const std::string& text = file_->line;
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  size_t end = start;
  while (IsDigit(at(end)) || at(end) == '_') ++end;
  // A point belongs to the number only with a digit behind it: "1..10" is 1 and 10.
  if (at(end) == '.' && IsDigit(at(end + 1))) {
    end += 2;
    while (IsDigit(at(end)) || at(end) == '_') ++end;
  }
  if (at(end) == 'E' || at(end) == 'e') {
    size_t exponent = end + 1;
    if (at(exponent) == '+' || at(exponent) == '-') ++exponent;
    if (IsDigit(at(exponent))) {
      end = exponent;
      while (IsDigit(at(end))) ++end;
    }
  }
  return end;
}

/// A string from its quote, with "''" inside, to its closing quote or the end of its line.
size_t Scanner::StringEnd(size_t start) {
  const std::string& text = file_->line;
  ActOnToken(Tok::String);
  if (traits_.multiLineStrings && text.compare(start, 3, "'''") == 0 &&
      text.find_first_not_of(' ', start + 3) >= file_->length) {
    multiLineString_ = true;
    Tell(TokenKind::String, start, file_->length - 1);
    return file_->length;
  }
  size_t end = start + 1;
  for (;;) {
    size_t quote = text.find('\'', end);
    if (quote >= file_->length) {
      end = file_->length;
      break;
    }
    if (text[quote + 1] != '\'') {
      end = quote + 1;
      break;
    }
    end = quote + 2;
  }
  Tell(TokenKind::String, start, end - 1);
  return end;
}

/// "#13" and "#$0D" belong to the string they stand in and are not indexed.
size_t Scanner::CharCodeEnd(size_t start) const {
  const std::string& text = file_->line;
  size_t end = start + 1;
  if (text[end] == '$') {
    ++end;
    while (IsHexDigit(static_cast<unsigned char>(text[end]))) ++end;
  } else {
    while (IsDigit(static_cast<unsigned char>(text[end]))) ++end;
  }
  return end;
}

// ---- the block structure and the marks ------------------------------------------------

/// Lets a structure word seen before decide, on the token behind it, whether it opens a
/// block; and TYPE directly followed by HELPER.
void Scanner::DecideRoutine(bool identifier) {
  StructureLookahead& ahead = blocks_.lookahead;
  ahead.pending = Pending::None;
  if (identifier) {
    blocks_.Abandon(routineAt_);
  } else {
    ahead.anonymousBody = true;
  }
}

void Scanner::DecideStructure(Tok tok, NameRole role, bool identifier) {
  StructureLookahead& ahead = blocks_.lookahead;
  if (ahead.pending == Pending::Routine) return DecideRoutine(identifier);
  if (ahead.typeHelper) {
    ahead.typeHelper = false;
    if (role == NameRole::Helper) blocks_.Open(Block::Structure);
  }
  bool skipped = role == NameRole::ClassModifier || tok == Tok::String;
  switch (ahead.pending) {
    case Pending::None:
    case Pending::Routine:  // decided above
      return;
    case Pending::Start:
      // Behind ":", a word that ">", "," or ";" follows is a generic constraint.
      if ((ahead.afterColon && (tok == Tok::Greater || tok == Tok::Comma || tok == Tok::Semicolon)) ||
          (ahead.isClass && role == NameRole::Of) || (ahead.forwardable && tok == Tok::Semicolon)) {
        ahead.pending = Pending::None;
        return;
      }
      if (ahead.forwardable && skipped) return;
      if (ahead.forwardable && tok == Tok::OpenRound) {
        ahead.pending = Pending::Ancestors;
        ahead.ancestorDepth = blocks_.bracketDepth;
        return;
      }
      break;
    case Pending::Ancestors:
      if (tok == Tok::CloseRound && blocks_.bracketDepth == ahead.ancestorDepth + 1) {
        ahead.pending = Pending::AfterAncestors;
      }
      return;
    case Pending::AfterAncestors:
      if (tok == Tok::Semicolon) {
        ahead.pending = Pending::None;
        return;
      }
      if (skipped) return;
      break;
  }
  ahead.pending = Pending::None;
  blocks_.Open(Block::Structure);
}

/// Whether a "." follows the END that ends at `end`, on its line, behind blanks and
/// comments (`end(*unit*).`).
bool Scanner::IsFinalEnd(size_t end) const {
  const std::string& text = file_->line;
  size_t next = end;
  for (;;) {
    next = text.find_first_not_of(' ', next);
    if (next >= file_->length) return false;
    if (text[next] == '{') {
      next = text.find('}', next);
    } else if (text.compare(next, 2, "(*") == 0) {
      next = text.find("*)", next + 2);
      if (next != std::string::npos) ++next;
    } else {
      return text[next] == '.' && text[next + 1] != '.';
    }
    if (next == std::string::npos) return false;
    ++next;
  }
}

void Scanner::ActOnReserved(NameRole role, size_t start, size_t end) {
  if (blocks_.Finished()) return;
  if (blocks_.InAsm()) {
    // In "jmp @End" and "@End:" the END is a label.
    if (role == NameRole::End && (start == 0 || file_->line[start - 1] != '@')) blocks_.End(Here(start));
    return;
  }
  switch (role) {
    case NameRole::Begin:
      if (blocks_.lookahead.anonymousBody) {
        blocks_.lookahead.anonymousBody = false;
        blocks_.OpenAnonymousBody(blocks_.lookahead.routineDepth);
      } else {
        blocks_.Open(Block::Statement);
      }
      if (blocks_.BracketReportDue()) blocks_.BracketCheck(Here(start));
      break;
    case NameRole::End:
      if (IsFinalEnd(end)) {
        // A unit included under a conditional: its END. closes its own BEGIN at most, and
        // the checks of the including file go on.
        if (chain_.InInclude()) {
          blocks_.IncludedFinalEnd();
          break;
        }
        if (blocks_.BracketReportDue()) blocks_.BracketCheck(Here(start));
        blocks_.FinalEnd(Here(start), program_);
      } else {
        blocks_.End(Here(start));
      }
      break;
    case NameRole::Asm:
      blocks_.Open(Block::Asm);
      break;
    case NameRole::Try:
      blocks_.Open(Block::Try);
      break;
    case NameRole::Repeat:
      blocks_.Open(Block::Repeat);
      break;
    case NameRole::Until:
      blocks_.Until(Here(start));
      break;
    case NameRole::Case:
      if (blocks_.InStatementPart()) blocks_.Open(Block::Case);
      break;
    case NameRole::Initialization:
      blocks_.Open(Block::Section);
      break;
    case NameRole::Finalization:
      blocks_.Finalization();
      break;
    case NameRole::Clause:
    case NameRole::ClosesBrackets:
    case NameRole::Of:
      if (blocks_.BracketReportDue()) blocks_.BracketCheck(Here(start));
      break;
    case NameRole::Type:
      blocks_.lookahead.typeHelper = true;
      break;
    case NameRole::Var:
      if (blocks_.InStatementPart()) inlineVar_ = true;
      break;
    case NameRole::In:
      // "for var X in": the declaration ends, the list is a use.
      inlineVar_ = false;
      break;
    case NameRole::Implementation:
      blocks_.Implementation(Here(start));
      break;
    case NameRole::Routine:
      if (blocks_.InBody()) {
        blocks_.lookahead.pending = Pending::Routine;
        blocks_.lookahead.routineDepth = blocks_.bracketDepth;
        routineAt_ = Here(start);
      }
      break;
    default:
      break;
  }
}

/// A colon outside brackets marks the references held: ":=" as assigned; ":" as labelled,
/// but a case label stays a use and the name of "on E:" is declared.
void Scanner::Colon(bool assignment) {
  ActOnToken(assignment ? Tok::Other : Tok::Colon);
  Read(assignment ? Symbol::Assign : Symbol::Colon);
  // An inline variable's type is part of its declaration.
  if (assignment) inlineVar_ = false;
  if (blocks_.bracketDepth != 0) return;
  RefMark mark = assignment                        ? RefMark::Assigned
                 : blocks_.Innermost(Block::Case) ? RefMark::Used
                                                   : RefMark::Labelled;
  for (size_t i = 0; i < pending_.size(); ++i) {
    RefMark here = !assignment && static_cast<int32_t>(i) == onName_ ? RefMark::Declared : mark;
    pending_[i]->mark = here;
  }
  EmptyPending();
}

// ---- comments and directives -----------------------------------------------------------

size_t Scanner::OpenCommentAt(size_t start, bool star) {
  shape_.Stop();
  size_t body = start + (star ? 2 : 1);
  comment_ = OpenComment{true, star, file_->line[body] == '$', 1, Here(start), static_cast<int32_t>(start), {}};
  // Told while it is open: a form may write the lines it covers before it ends.
  if (run_.tokenListener != nullptr) {
    run_.tokenListener->OnTokenOpened(
        Token{TokenKind::Comment, file_->lineNumber, static_cast<int32_t>(start + 1), 0, -1, file_->number});
  }
  if (comment_.directive) ++body;
  return ContinueComment(body);
}

/// Reads on in the open comment from `start`; at its end acts on a directive and returns
/// the place behind it, else the end of the line.
size_t Scanner::ContinueComment(size_t start) {
  const std::string& text = file_->line;
  bool nested = blocks_.nestedComments;
  char opening = comment_.star ? '(' : '{';
  size_t i = start;
  size_t end = 0;
  for (; i < file_->length; ++i) {
    char c = text[i];
    if (comment_.star ? c == '*' && text[i + 1] == ')' : c == '}') {
      if (--comment_.depth == 0) {
        end = i + (comment_.star ? 2 : 1);
        break;
      }
    } else if (nested && c == opening && (!comment_.star || text[i + 1] == '*')) {
      ++comment_.depth;
      if (comment_.star) ++i;
    }
  }
  if (comment_.directive) {
    size_t last = end == 0 ? file_->length : i;
    comment_.text.append(text, start, last - start);
  }
  if (end == 0) {
    if (comment_.directive) comment_.text.push_back(' ');
    return file_->length;
  }
  comment_.open = false;
  if (run_.tokenListener != nullptr) {
    run_.tokenListener->OnToken(Token{TokenKind::Comment, comment_.at.line, comment_.firstColumn + 1,
                                      static_cast<int32_t>(end), -1, comment_.at.file});
  }
  if (comment_.directive) {
    file_->place = end;
    ActOnDirective(comment_.text);
    if (&chain_.Top() != file_) stopLine_ = true;
  }
  return end;
}

void Scanner::ActOnDirective(const std::string& text) {
  Directive directive = ReadDirective(text);
  switch (directive.kind) {
    case DirectiveKind::Include:
      if (run_.settings.includeEnabled) {
        const LinePlace& at = comment_.at;
        chain_.Include(directive.argument, unitName_, FaultPlace{at.path, at.line, at.column});
      }
      break;
    case DirectiveKind::If:
      blocks_.OpenCondition();
      break;
    case DirectiveKind::Else:
      blocks_.NextBranch();
      break;
    case DirectiveKind::EndIf:
      blocks_.CloseCondition();
      break;
    case DirectiveKind::NestingOn:
    case DirectiveKind::NestingOff:
      // Only a dialect whose comments nest has the modes that switch it.
      if (traits_.nestedComments) blocks_.nestedComments = directive.kind == DirectiveKind::NestingOn;
      if (directive.objPas) reader_.OnObjPasMode();
      break;
    case DirectiveKind::Mode:
      if (directive.objPas) reader_.OnObjPasMode();
      break;
    case DirectiveKind::Other:
      break;
  }
}

}  // namespace

void ScanObjectPascal(Run& run) {
  Scanner scanner(run);
  scanner.ScanAll();
}

}  // namespace vinta
