#include "scan/scanner.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/shown_name.h"
#include "run/fatal_error.h"
#include "scan/block_check.h"
#include "scan/characters.h"
#include "source/source_reader.h"
#include "source/stored_column.h"

// One loop acts on every character of the line being read, a source line or a line of the
// include file: a table gives each byte its class, one switch acts on the class. Names,
// blanks, brackets, colons and semicolons are done in the loop; strings, comments and
// directives read on with NextChar, across lines when they must, and the loop takes up the
// line being read where they stop.

namespace vinta {

namespace {

// ---- what each byte asks of the loop ---------------------------------------------------

enum CharClass : uint8_t {
  kQuiet,       // blank, "," and "!": nothing
  kClears,      // any other: empties the PendingQueue outside brackets
  kName,        // a letter, digit or "_" begins a name
  kDollar,      // "$" begins a name that may be the $INCLUDE directive
  kOpenRound,   // "(" opens a bracket, or a comment before "*"
  kOpenSquare,  // "["
  kClose,       // ")" and "]"
  kColon,       // ":"
  kSemicolon,   // ";"
  kQuote,       // "'" and '"' open a string
  kBrace,       // "{" opens a comment (TURBO)
  kAngle,       // "<" opens a comment before "*" (the other dialects)
  kDash,        // "-" opens a line comment before "-" (the other dialects)
};

using CharClasses = std::array<uint8_t, 256>;

constexpr std::string_view kNameChars = "$0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

constexpr CharClasses MakeClasses(bool turbo) {
  CharClasses classes{};
  classes.fill(kClears);
  for (char c : kNameChars) classes[static_cast<unsigned char>(c)] = kName;
  for (char c : std::string_view(" ,!")) classes[static_cast<unsigned char>(c)] = kQuiet;
  classes['$'] = kDollar;
  classes['('] = kOpenRound;
  classes['['] = kOpenSquare;
  classes[')'] = kClose;
  classes[']'] = kClose;
  classes[':'] = kColon;
  classes[';'] = kSemicolon;
  classes['\''] = kQuote;
  classes['"'] = kQuote;
  if (turbo) {
    classes['{'] = kBrace;
  } else {
    classes['<'] = kAngle;
    classes['-'] = kDash;
  }
  return classes;
}

constexpr CharClasses kTurboClasses = MakeClasses(true);
constexpr CharClasses kOtherClasses = MakeClasses(false);

constexpr std::array<bool, 256> CharSet(std::string_view members) {
  std::array<bool, 256> set{};
  for (char c : members) set[static_cast<unsigned char>(c)] = true;
  return set;
}

constexpr std::array<bool, 256> kIdentifierChars = CharSet(kNameChars);


/// Whether the digits at `line[start]` are followed by a comma, as in a list of numbers;
/// a number alone is read as any name is.
bool BeginsList(const unsigned char* line, int32_t start) {
  while (IsDigit(line[start])) ++start;
  return line[start] == ',';
}

// TURBO writes comments in braces and "(*", with "{$I name}" and "(*$I name *)"; the other
// dialects in "(*", "<*" and "--".
bool IsTurbo(const Run& run) { return run.settings.dialect == Dialect::Turbo; }

/// Whether a "$" followed by `next` may begin an $INCLUDE directive that is honoured.
bool MayOpenInclude(const Run& run, unsigned char next) {
  return (next == 'I' || next == 'i') && run.settings.includeEnabled && !run.state.includeActive;
}

/// How a line is scanned: for the listing alone, for the listing with the record of a
/// replay kept, or with the listener told of every token. The loop is made for each, so
/// that a line neither recorded nor told is scanned without a test for either.
enum class Pass { Plain, Recorded, Told };

// The steps of the loop, in the order of this file.
bool Replayed(Run& run, ScanState& scan);
bool SameShape(const HeldLine& held, const LineMemo& memo);
void ReplayShape(Run& run, ScanState& scan);
void EndReplay(RunState& s, ScanState& scan);
void KeepLine(const RunState& s, ScanState& scan);
template <Pass kPass>
int32_t ReadNameAt(Run& run, ScanState& scan, const unsigned char* line, int32_t start);
template <Pass kPass>
int32_t ReadNumbers(Run& run, ScanState& scan, int32_t start);
struct DollarName {
  bool directive;  // it was the $INCLUDE directive, read to its end
  Found found;
  Reference ref;  // as the table was told it
};
DollarName ReadDollarName(Run& run, ScanState& scan);
/// Tells the listener that the references in places `first` to `last` of the PendingQueue
/// have their final marks.
[[gnu::noinline]] void TellMarksFinal(Run& run, ScanState& scan, int first, int last);
/// Empties the PendingQueue: the marks of its references are final, which a listener is
/// told `kTold`. The listing's run, which has no listener, pays no test for it.
template <bool kTold>
inline void EmptyQueue(Run& run, ScanState& scan) {
  if constexpr (kTold) {
    if (scan.pendingCount != 0) TellMarksFinal(run, scan, 1, scan.pendingCount);
  }
  scan.pendingCount = 0;
}
inline void EmptyQueue(Run& run, ScanState& scan) {
  return run.tokenListener != nullptr ? EmptyQueue<true>(run, scan) : EmptyQueue<false>(run, scan);
}
template <bool kTold>
void ClearIfOutsideBrackets(Run& run, ScanState& scan) {
  if (scan.bracketDepth == 0) EmptyQueue<kTold>(run, scan);
}
void ClearIfOutsideBrackets(Run& run, ScanState& scan);

/// Notes, for the fault listener, where a comment or "$" name that may be an include
/// directive begins; the directive may end on a later line.
void NoteDirectiveStart(Run& run, ScanState& scan) {
  if (run.faults == nullptr) return;
  RunState& s = run.state;
  FaultPlace place = HeldPlace(s, s.Reading().position);
  scan.directiveLine = place.line;
  scan.directiveColumn = place.column;
}

/// Where the directive noted last begins; directives stand in the source.
FaultPlace DirectivePlace(const RunState& s, const ScanState& scan) {
  return FaultPlace{s.sourcePath, scan.directiveLine, scan.directiveColumn};
}
template <bool kTold>
void ActOnColon(Run& run, ScanState& scan, unsigned char next);
template <bool kTold>
void ActOnSemicolon(Run& run, ScanState& scan, int32_t place);
bool ReadOn(Run& run, ScanState& scan, uint8_t charClass);

/// Tells the listener of a token that begins on `line`, or on the current line; no token
/// is open behind it.
void Tell(Run& run, int64_t line, TokenKind kind, int32_t first, int32_t last, int32_t slot = -1) {
  run.tokenListener->OnToken(Token{kind, line, first, last, slot});
}
/// Tells the listener of the token that begins at `first` of the current line and reads on.
void OpenToken(Run& run, TokenKind kind, int32_t first) {
  run.tokenListener->OnTokenOpened(Token{kind, run.state.lineNumber, first, 0, -1});
}
/// Tells the listener that the token opened has ended without being told.
void EndOpenToken(Run& run) { run.tokenListener->OnTokenOpened(Token{TokenKind::Name, 0, 0, 0, -1}); }
void Tell(Run& run, TokenKind kind, int32_t first, int32_t last, int32_t slot = -1) {
  Tell(run, run.state.lineNumber, kind, first, last, slot);
}
/// Tells the listener of the name on `line` from `first` to `last` that the table found as
/// `found`, told of its reference as `ref`.
void TellName(Run& run, int64_t line, int32_t first, int32_t last, const Found& found, const Reference& ref) {
  // Made whole at once: most names are identifiers.
  run.tokenListener->OnToken(
      Token{TokenKind::Name, line, first, last, found.slot, 1, found.recorded, {ref.line, ref.mark, found.held}});
}

// ---- the loop ------------------------------------------------------------------------

/// Acts on `currentChar`, delivered at the reading place of the line being read, and on
/// the characters behind it, until that line is used up, in the pass `kPass`.
template <Pass kPass>
void ScanHeldLine(Run& run, ScanState& scan) {
  LineMemo& memo = scan.memo;
  constexpr bool kTell = kPass == Pass::Told;
  constexpr bool kRecord = kPass == Pass::Recorded;
  RunState& s = run.state;
  const CharClasses& classes = IsTurbo(run) ? kTurboClasses : kOtherClasses;
  HeldLine* held = &s.Reading();
  const unsigned char* line = held->text.data();
  int32_t place = held->position;
  unsigned char c = scan.currentChar;
  // Puts the place and character back for the calls that read on, and takes up the line
  // being read where they stop.
  auto readOn = [&](auto call) {
    if constexpr (kRecord) memo.recording = false;
    held->position = place;
    scan.currentChar = c;
    auto result = call();
    held = &s.Reading();
    line = held->text.data();
    place = held->position;
    c = scan.currentChar;
    return result;
  };
  for (;;) {
    switch (classes[c]) {
      case kName:
        // The character behind the name is the next one acted on. Of the characters
        // that begin a name only the digits come before "A".
        if (!kTell && c <= '9' && BeginsList(line, place)) {
          place = ReadNumbers<kPass>(run, scan, place);
        } else {
          place = ReadNameAt<kPass>(run, scan, line, place);
        }
        c = line[place];
        continue;
      case kQuiet:
        // Runs of blanks end at the latest at the 0 behind the line.
        while (classes[line[place + 1]] == kQuiet) ++place;
        break;
      case kClears:
        ClearIfOutsideBrackets<kTell>(run, scan);
        break;
      case kOpenRound:
        if (line[place + 1] == '*') {
          int32_t first = place;
          int64_t firstLine = s.lineNumber;
          if constexpr (kTell) OpenToken(run, TokenKind::Comment, first);
          readOn([&] { return ReadOn(run, scan, kOpenRound); });
          if constexpr (kTell) Tell(run, firstLine, TokenKind::Comment, first, place);
          break;
        }
        ++scan.bracketDepth;
        if constexpr (kTell) Tell(run, TokenKind::Bracket, place, place);
        break;
      case kOpenSquare:
        ++scan.bracketDepth;
        if constexpr (kTell) Tell(run, TokenKind::Bracket, place, place);
        break;
      case kClose:
        --scan.bracketDepth;
        if constexpr (kTell) Tell(run, TokenKind::Bracket, place, place);
        break;
      case kColon:
        ActOnColon<kTell>(run, scan, line[place + 1]);
        if constexpr (kTell) Tell(run, TokenKind::Colon, place, place);
        break;
      case kSemicolon:
        if constexpr (kRecord) {
          if (scan.beginDepth > 0 && scan.bracketDepth != 0) memo.recording = false;
        }
        ActOnSemicolon<kTell>(run, scan, place);
        if constexpr (kTell) Tell(run, TokenKind::Semicolon, place, place);
        break;
      case kDollar: {
        // "$" directly followed by the rest of its name, and not perhaps "$INCLUDE", is
        // read as any name is: the name is the same.
        if (line[place + 1] != ' ' && !MayOpenInclude(run, line[place + 1])) {
          place = ReadNameAt<kPass>(run, scan, line, place);
          c = line[place];
          continue;
        }
        int32_t first = place;
        int64_t firstLine = s.lineNumber;
        if constexpr (kTell) OpenToken(run, TokenKind::Name, first);
        DollarName name = readOn([&] { return ReadDollarName(run, scan); });
        if constexpr (kTell) TellName(run, firstLine, first, name.directive ? place : place - 1, name.found, name.ref);
        // The character behind the name, which may stand on a later line, is the next
        // one acted on; behind a directive all is done.
        if (name.directive) break;
        continue;
      }
      case kQuote:
      case kBrace:
      case kAngle:
      case kDash: {
        // Strings and comments: the character where they stop is done.
        int32_t first = place;
        int64_t firstLine = s.lineNumber;
        bool quote = classes[c] == kQuote;
        if constexpr (kTell) OpenToken(run, quote ? TokenKind::String : TokenKind::Comment, first);
        bool read = readOn([&] { return ReadOn(run, scan, classes[c]); });
        if constexpr (kTell) {
          if (read) {
            Tell(run, firstLine, quote ? TokenKind::String : TokenKind::Comment, first, place);
          } else {
            EndOpenToken(run);
          }
        }
        break;
      }
      default:
        // Every class has its case: no test of the range (bench case class-switch).
        __builtin_unreachable();
    }
    if (place >= held->length) break;
    c = line[++place];
  }
  held->position = place;
  scan.currentChar = AsciiUpper(c);
  if constexpr (kRecord) {
    if (memo.recording) KeepLine(s, scan);
  }
}

}  // namespace

void ScanSource(Run& run, ScanState& scan) {
  RunState& s = run.state;
  scan.awaitedChar = ' ';
  LineMemo& memo = scan.memo;
  // An include file opened by a directive that runs to the end of the source is not read.
  while (!s.sourceLine.UsedUp() || !run.sourceFile->AtEnd()) {
    scan.currentChar = FetchLine(run, scan.awaitedChar);
    if (run.tokenListener != nullptr) {
      ScanHeldLine<Pass::Told>(run, scan);
    } else if (Replayed(run, scan)) {
      continue;
    } else if (memo.recording) {
      ScanHeldLine<Pass::Recorded>(run, scan);
    } else {
      ScanHeldLine<Pass::Plain>(run, scan);
    }
  }
  // Nothing marks a reference once the source has ended.
  EmptyQueue(run, scan);
  s.sourceLines = s.lineNumber;
}

namespace {

// ---- a source line repeated ------------------------------------------------------------

/// What a reference on this line is recorded with, as the table is told it.
Reference ReferenceHere(const RunState& s, const ScanState& scan);

/// Replays the source line just read when it repeats the line of `memo` in the same
/// state; else lets its scan be recorded, when it was read now, from its start.
bool Replayed(Run& run, ScanState& scan) {
  LineMemo& memo = scan.memo;
  RunState& s = run.state;
  HeldLine& held = s.sourceLine;
  memo.recording = false;
  // A line goes on being scanned after an include file or a comment over lines ends.
  if (s.includeActive || s.lineNumber == memo.lastLine) return false;
  memo.lastLine = s.lineNumber;
  // Only a line as long as the line before, and not short, is replayed or recorded: the
  // lines of a table are, few other lines are (bench cases long-lines-replayed,
  // long-lines-replayed-compiler).
  bool asLong = held.length == memo.lastLength && held.length >= LineMemo::kShortestLine;
  memo.lastLength = held.length;
  if (!asLong || scan.pendingCount != 0) return false;
  bool sameState = memo.usable && held.length == memo.length && scan.bracketDepth == memo.bracketsBefore &&
                   scan.beginDepth == memo.beginDepth;
  if (sameState && std::memcmp(held.text.data() + 1, memo.text.data(), static_cast<size_t>(held.length)) == 0) {
    RefMark mark = ReferenceHere(s, scan).mark;
    for (int32_t i = 0; i < memo.count; ++i) {
      run.table.RecordReference(memo.slots[static_cast<size_t>(i)], s.lineNumber, mark);
    }
    EndReplay(s, scan);
    return true;
  }
  if (sameState && memo.numberCount != 0 && SameShape(held, memo)) {
    ReplayShape(run, scan);
    EndReplay(s, scan);
    return true;
  }
  if (memo.usable) ++memo.misses;
  memo.usable = false;
  memo.recording = memo.misses < LineMemo::kMissesBeforeRest || s.lineNumber % LineMemo::kRestLines == 0;
  if (!memo.recording) return false;
  memo.count = 0;
  memo.bracketsBefore = scan.bracketDepth;
  memo.beginDepth = scan.beginDepth;
  return false;
}

/// True when the source line differs from the line of `memo` in the changing parts of its
/// numbers alone, each still the same kind of number.
bool SameShape(const HeldLine& held, const LineMemo& memo) {
  const unsigned char* now = held.text.data() + 1;
  const unsigned char* was = memo.text.data();
  // The bytes that must stay, a word at a time: a call of memcmp for each stretch between
  // two numbers cost more than the rest of the test.
  for (int32_t k = 0; k < held.length; k += LineMemo::kWord) {
    uint64_t a, b, kept;
    std::memcpy(&a, now + k, LineMemo::kWord);
    std::memcpy(&b, was + k, LineMemo::kWord);
    std::memcpy(&kept, memo.kept.data() + k, LineMemo::kWord);
    if (((a ^ b) & kept) != 0) return false;
  }
  for (int32_t n = 0; n < memo.numberCount; ++n) {
    const LineMemo::Number& number = memo.numbers[static_cast<size_t>(n)];
    // Behind a "$" an I would be the $INCLUDE directive; without one a letter first would
    // be a name, perhaps a reserved word.
    unsigned char lead = now[number.first];
    bool sameKind = number.dollar ? lead != 'I' && lead != 'i' : IsDigit(lead);
    if (!sameKind) return false;
    for (int32_t k = number.first; k < number.end; ++k) {
      if (!kIdentifierChars[now[k]]) return false;
    }
  }
  return true;
}

/// Records the references of a line of the shape of `memo`'s, in the order its scan
/// would: its numbers looked up, its other names from their slots. The line becomes the
/// memo's.
void ReplayShape(Run& run, ScanState& scan) {
  LineMemo& memo = scan.memo;
  RunState& s = run.state;
  const HeldLine& held = s.sourceLine;
  // What a lookup found is not held: no name of the line was when it was recorded.
  const Reference ref = ReferenceHere(s, scan);
  bool allRecorded = true;
  int32_t next = 0;
  for (int32_t i = 0; i < memo.count; ++i) {
    auto at = static_cast<size_t>(i);
    if (next < memo.numberCount && memo.numbers[static_cast<size_t>(next)].name == i) {
      ++next;
      Found found = run.table.LookupNumber(held.text.data() + memo.starts[at], memo.lengths[at], ref);
      allRecorded = allRecorded && found.recorded;
      memo.slots[at] = found.slot;
    } else {
      run.table.RecordReference(memo.slots[at], ref.line, ref.mark);
    }
  }
  // A number dropped from the full table has no slot to replay.
  memo.usable = allRecorded;
  std::memcpy(memo.text.data(), held.text.data() + 1, static_cast<size_t>(held.length));
}

/// Leaves the source line replayed as its scan would: read to its end. The lines in a row
/// recorded for nothing start again from none.
void EndReplay(RunState& s, ScanState& scan) {
  LineMemo& memo = scan.memo;
  memo.misses = 0;
  HeldLine& held = s.sourceLine;
  scan.bracketDepth = memo.bracketsAfter;
  held.position = held.length;
  scan.currentChar = AsciiUpper(held.text[static_cast<size_t>(held.length)]);
}

/// Notes the reference of a name found while the line is recorded; a name that did
/// anything else ends the record.
void RecordName(LineMemo& memo, const Found& found, int32_t start, int32_t length) {
  auto at = static_cast<size_t>(memo.count++);
  memo.slots[at] = found.slot;
  memo.starts[at] = start;
  memo.lengths[at] = length;
  memo.recording = found.recorded && found.held == nullptr;
}

/// Notes the numbers among the names of the line kept in `memo`, in their order.
void NoteNumbers(LineMemo& memo) {
  memo.numberCount = 0;
  auto length = static_cast<size_t>(memo.length);
  std::memset(memo.kept.data(), 0xFF, length);
  std::memset(memo.kept.data() + length, 0, memo.kept.size() - length);
  for (int32_t i = 0; i < memo.count; ++i) {
    auto at = static_cast<size_t>(i);
    // In `text` a place of the held line is one less.
    int32_t first = memo.starts[at] - 1;
    int32_t end = first + memo.lengths[at];
    unsigned char lead = memo.text[static_cast<size_t>(first)];
    bool dollar = lead == '$';
    if (!dollar && !IsDigit(lead)) continue;
    if (dollar) ++first;
    if (first >= end) continue;
    memo.numbers[static_cast<size_t>(memo.numberCount++)] = LineMemo::Number{i, first, end, dollar};
    std::memset(memo.kept.data() + first, 0, static_cast<size_t>(end - first));
  }
}

/// Keeps the record of the source line scanned whole.
void KeepLine(const RunState& s, ScanState& scan) {
  LineMemo& memo = scan.memo;
  const HeldLine& held = s.sourceLine;
  memo.recording = false;
  if (held.position != held.length) return;
  memo.usable = true;
  memo.length = held.length;
  std::memcpy(memo.text.data(), held.text.data() + 1, static_cast<size_t>(held.length));
  memo.bracketsAfter = scan.bracketDepth;
  NoteNumbers(memo);
}

// ---- names --------------------------------------------------------------------------

/// The place of the first character behind the name that begins at `line[start]`. Every
/// held line ends with a blank, so a name always ends in the line it begins in.
int32_t NameEnd(const unsigned char* line, int32_t start) {
  // Two characters a step: half the steps, and the last is told by the pair's first.
  int32_t end = start;
  // Both are tested, without a branch between them.
  auto isName = [line](int32_t place) { return static_cast<int>(kIdentifierChars[line[place]]); };
  while (isName(end) & isName(end + 1)) end += 2;
  return end + isName(end);
}

/// What the table is told of a name read now: a use inside BEGIN..END, which a colon
/// outside brackets may still mark, or a declaration.
Reference ReferenceHere(const RunState& s, const ScanState& scan) {
  bool inBlock = scan.beginDepth != 0;
  return Reference{s.lineNumber, inBlock ? RefMark::Used : RefMark::Declared,
                   inBlock && scan.bracketDepth == 0};
}

/// Reports the PendingQueue full at the name that begins at `start`. Kept out of the
/// holding of every name, which is inlined into the scanner's loop.
[[gnu::noinline]] void ReportQueueFull(Run& run, int32_t start) {
  RunState& s = run.state;
  run.console().WriteLine(kQueueFullMessage);
  if (run.form != nullptr) run.form->OnDiagnostic(DiagnosticKind::Maxq, s.lineNumber, kQueueFullMessage);
  if (run.faults != nullptr) run.faults->OnFault(HeldPlace(s, start), kQueueFullMessage);
}

/// Holds the reference of the name that begins at `start`.
void HoldReference(Run& run, ScanState& scan, RefNode* ref, int32_t start) {
  if (scan.pendingCount < maxq) {
    scan.pendingRefs[static_cast<size_t>(++scan.pendingCount)] = ref;
  } else {
    ReportQueueFull(run, start);
    // The last reference is let go: its mark stays as it is.
    if (run.tokenListener != nullptr) TellMarksFinal(run, scan, maxq, maxq);
    scan.pendingRefs[maxq] = ref;
  }
}

/// Acts on the block word of a reserved word found at `start`; holds the reference of a
/// name that a colon may still mark, or clears the PendingQueue.
template <bool kTold>
[[gnu::always_inline]] inline void ActOnFound(Run& run, ScanState& scan, const Found& found, int32_t start) {
  if (found.word != BlockWord::None) {
    ActOnBlockWord(scan, run.state, run.console(), found.word, run.form.get(), run.faults.get(), start);
  }
  if (found.held != nullptr) {
    HoldReference(run, scan, found.held, start);
  } else {
    ClearIfOutsideBrackets<kTold>(run, scan);
  }
}

/// Records the name without "$" that begins at `line[start]`; returns the place behind it.
// Inlined into the scanner's loop: the call's saving and restoring of registers would be
// a tenth of the work on a name.
template <Pass kPass>
[[gnu::always_inline]] inline int32_t ReadNameAt(Run& run, ScanState& scan, const unsigned char* line, int32_t start) {
  LineMemo& memo = scan.memo;
  int32_t end = NameEnd(line, start);
  int32_t length = end - start;
  Reference ref = ReferenceHere(run.state, scan);
  Found found;
  if (length <= kNameKeyLength) {
    found = run.table.LookupShortName(line + start, length, ref);
  } else {
    // The heap test of a long name's chunks is not replayed.
    if constexpr (kPass == Pass::Recorded) memo.recording = false;
    found = run.table.LookupLongName(line + start, length, ref);
  }
  if constexpr (kPass == Pass::Told) {
    TellName(run, run.state.lineNumber, start, end - 1, found, ref);
  } else if constexpr (kPass == Pass::Recorded) {
    if (memo.recording) RecordName(memo, found, start, length);
  }
  ActOnFound<kPass == Pass::Told>(run, scan, found, start);
  return end;
}

/// Records the names that begin with a digit at `line[start]` and behind it, as ReadNameAt
/// would one by one, as long as only blanks and commas stand between them; returns the
/// place behind the last. Tables are lists of numbers: read so, without the loop's turn
/// for each blank, comma and number, with short numbers found without a hash and lines
/// of them seldom recorded (bench case number-lists). Kept out of the loop: inlined there,
/// it took the loop's registers (bench case number-lists-compiler).
template <Pass kPass>
[[gnu::noinline]] int32_t ReadNumbers(Run& run, ScanState& scan, int32_t start) {
  LineMemo& memo = scan.memo;
  const unsigned char* line = run.state.Reading().text.data();
  // Blanks, commas and digits are of the same classes in every dialect.
  const CharClasses& classes = kTurboClasses;
  // Numbers, blanks and commas change nothing that a reference is recorded with.
  const Reference ref = ReferenceHere(run.state, scan);
  int32_t end;
  for (;;) {
    end = NameEnd(line, start);
    int32_t length = end - start;
    if (length > kNameKeyLength) return ReadNameAt<kPass>(run, scan, line, start);
    Found found = run.table.LookupNumber(line + start, length, ref);
    if constexpr (kPass == Pass::Recorded) {
      if (memo.recording) RecordName(memo, found, start, length);
    }
    // A number is no reserved word; one that may not be held only clears the
    // PendingQueue, which is done once, behind the list.
    if (ref.holdable) ActOnFound<kPass == Pass::Told>(run, scan, found, start);
    // One comma is what stands between the numbers of most lists; a run of blanks and
    // commas ends at the latest at the 0 behind the line.
    int32_t next = end + 1;
    if (line[end] != ',' || !IsDigit(line[next])) {
      next = end;
      while (classes[line[next]] == kQuiet) ++next;
      if (!IsDigit(line[next])) break;
    }
    start = next;
  }
  if (!ref.holdable) ClearIfOutsideBrackets<kPass == Pass::Told>(run, scan);
  return end;
}

constexpr NameKey kIncludeKey = {'$', 'I', 'N', 'C', 'L', 'U', 'D', 'E', ' ', ' ', ' ', ' '};

void DollarIncludeDirective(Run& run, ScanState& scan);

/// Records the name that begins with the "$" in `currentChar`: blanks behind the "$" are
/// dropped, and the name may be the "$INCLUDE" directive. Leaves the character behind the
/// name in `currentChar`.
DollarName ReadDollarName(Run& run, ScanState& scan) {
  RunState& s = run.state;
  SymbolTable& table = run.table;
  int32_t start = s.Reading().position;
  NoteDirectiveStart(run, scan);
  table.AppendNameChar(scan.currentName, '$');
  do {
    NextChar(run, scan);
  } while (scan.currentChar == ' ' && !InputExhausted(run));
  if (kIdentifierChars[scan.currentChar]) {
    HeldLine& held = s.Reading();
    const unsigned char* line = held.text.data();
    int32_t end = NameEnd(line, held.position);
    table.AppendSourceChars(scan.currentName, line + held.position, end - held.position);
    held.position = end;
    scan.currentChar = AsciiUpper(line[end]);
  }
  bool directive = KeysEqual(scan.currentName, kIncludeKey) && run.settings.includeEnabled && !s.includeActive;
  if (directive) DollarIncludeDirective(run, scan);
  Reference ref = ReferenceHere(s, scan);
  Found found = table.LookupName(scan.currentName, SymbolKind::Identifier, ref);
  scan.currentName = kBlankKey;
  if (run.tokenListener != nullptr) {
    ActOnFound<true>(run, scan, found, start);
  } else {
    ActOnFound<false>(run, scan, found, start);
  }
  return DollarName{directive, found, ref};
}

// ---- the PendingQueue, colons and semicolons ----------------------------------------

void TellMarksFinal(Run& run, ScanState& scan, int first, int last) {
  std::array<FinalMark, maxq> marks;
  size_t count = 0;
  for (int i = first; i <= last; ++i) {
    const RefNode* node = scan.pendingRefs[static_cast<size_t>(i)];
    marks[count++] = FinalMark{node, node->Mark()};
  }
  run.tokenListener->OnMarksFinal({marks.data(), count});
}

void ClearIfOutsideBrackets(Run& run, ScanState& scan) {
  if (scan.bracketDepth == 0) EmptyQueue(run, scan);
}

/// A colon outside brackets marks the references in the PendingQueue by the character
/// behind it, and empties the queue.
template <bool kTold>
void ActOnColon(Run& run, ScanState& scan, unsigned char next) {
  if (scan.bracketDepth != 0) return;
  RefMark mark = next == '=' ? RefMark::Assigned : RefMark::Labelled;
  for (int i = 1; i <= scan.pendingCount; ++i) scan.pendingRefs[static_cast<size_t>(i)]->SetMark(mark);
  EmptyQueue<kTold>(run, scan);
}

/// A semicolon ends what the PendingQueue holds and checks the brackets.
template <bool kTold>
void ActOnSemicolon(Run& run, ScanState& scan, int32_t place) {
  RunState& s = run.state;
  // BracketCheck reports only inside BEGIN..END with a bracket open.
  if (scan.beginDepth > 0 && scan.bracketDepth != 0) {
    BracketCheck(scan, s, run.console(), run.form.get(), run.faults.get(), place);
  }
  EmptyQueue<kTold>(run, scan);
}

// ---- strings, comments and directives, which read on with NextChar --------------------

constexpr std::array<bool, 256> kIncludeNameChars = CharSet(".0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

/// The text of an include name is bounded like every path.
constexpr size_t kIncludeNameCapacity = 4095;

void AppendIncludeChar(RunState& s, unsigned char c) {
  if (s.includeName.size() < kIncludeNameCapacity) s.includeName.push_back(static_cast<char>(c));
}

void DollarIncludeDirective(Run& run, ScanState& scan) {
  RunState& s = run.state;
  s.includeName.clear();
  scan.awaitedChar = '(';
  SkipToAwaited(run, scan);
  NextChar(run, scan);
  scan.awaitedChar = ')';
  while (scan.currentChar != ')') {
    if (scan.currentChar != ' ') AppendIncludeChar(s, scan.currentChar);
    NextChar(run, scan);
  }
  if (!s.includeName.empty()) StartInclude(run, scan, IncludeForm::Dollar);
  // The closing bracket is done: a blank stands for it.
  scan.currentChar = ' ';
}

/// Skips to the first "*" directly followed by `closing`.
void StarComment(Run& run, ScanState& scan, unsigned char closing) {
  scan.closingChar = closing;
  do {
    scan.awaitedChar = '*';
    SkipToAwaited(run, scan);
    scan.awaitedChar = scan.closingChar;
    NextChar(run, scan);
  } while (scan.currentChar != scan.awaitedChar);
}

/// The name behind "$I" at the start of a TURBO comment.
void TakeDollarIName(Run& run, ScanState& scan) {
  RunState& s = run.state;
  unsigned char next = PeekChar(s);
  if (scan.currentChar != '$' || (next != 'I' && next != 'i') || !run.settings.includeEnabled ||
      s.includeActive) {
    return;
  }
  NextChar(run, scan);
  NextChar(run, scan);
  while (scan.currentChar == ' ' && !InputExhausted(run)) NextChar(run, scan);
  while (kIncludeNameChars[scan.currentChar]) {
    AppendIncludeChar(s, scan.currentChar);
    NextChar(run, scan);
  }
}

/// Steps past a comment's first character, noting where a directive in it would start;
/// the name of an include file it may hold is taken afresh.
void OpenComment(Run& run, ScanState& scan) {
  NoteDirectiveStart(run, scan);
  run.state.includeName.clear();
  NextChar(run, scan);
}

void ParenStarComment(Run& run, ScanState& scan) {
  RunState& s = run.state;
  OpenComment(run, scan);
  NextChar(run, scan);
  if (IsTurbo(run)) TakeDollarIName(run, scan);
  StarComment(run, scan, ')');
  if (IsTurbo(run) && !s.includeName.empty()) StartInclude(run, scan, IncludeForm::ParenStar);
}

void BraceComment(Run& run, ScanState& scan) {
  RunState& s = run.state;
  OpenComment(run, scan);
  TakeDollarIName(run, scan);
  scan.awaitedChar = '}';
  SkipToAwaited(run, scan);
  if (!s.includeName.empty()) StartInclude(run, scan, IncludeForm::Brace);
}

/// Reads a string or a comment from its first character, `currentChar`, to its end; a
/// "<" or "-" that opens none only clears the PendingQueue. False for those.
bool ReadOn(Run& run, ScanState& scan, uint8_t charClass) {
  RunState& s = run.state;
  switch (charClass) {
    case kOpenRound:
      ParenStarComment(run, scan);
      break;
    case kQuote:
      scan.awaitedChar = scan.currentChar;
      NextChar(run, scan);
      SkipToAwaited(run, scan);
      break;
    case kBrace:
      BraceComment(run, scan);
      break;
    case kAngle:
      if (PeekChar(s) == '*') {
        NextChar(run, scan);
        NextChar(run, scan);
        StarComment(run, scan, '>');
        return true;
      }
      ClearIfOutsideBrackets(run, scan);
      return false;
    case kDash:
      if (PeekChar(s) == '-') {
        // The rest of the line is dropped.
        HeldLine& held = s.Reading();
        held.position = held.length;
        return true;
      }
      ClearIfOutsideBrackets(run, scan);
      return false;
  }
  return true;
}

// ---- include files --------------------------------------------------------------------

/// The include file: the name itself, or, for a relative name not found from the current
/// directory, the name beside the source. It is only read, so it counts as present when it
/// opens for reading as a regular file; it is opened once, by the search.
struct IncludeFile {
  std::string name;  // as the tool names it in its reports
  FoundFile file;
  ReadableFile opened;
};

IncludeFile OpenIncludeFile(Run& run) {
  const std::string& name = run.state.includeName;
  FoundFile file = run.sys.files.Find(name);
  ReadableFile opened = run.sys.files.OpenRegularFile(file);
  if (opened.source != nullptr || name[0] == '/' || name[0] == '\\') return {name, file, std::move(opened)};
  std::string besideSource = DirectoryPart(run.state.inputPath) + name;
  FoundFile beside = run.sys.files.Find(besideSource);
  return {besideSource, beside, run.sys.files.OpenRegularFile(beside)};
}

}  // namespace

void StartInclude(Run& run, ScanState& scan, IncludeForm form) {
  RunState& s = run.state;
  Console& console = run.console();
  const IncludeTexts& texts = TextsOf(form);
  IncludeFile include = OpenIncludeFile(run);
  if (include.opened.source == nullptr) {
    return ReportIncludeFailure(run, texts, s.includeName, 1, s.lineNumber, DirectivePlace(s, scan));
  }
  // Reading the listing would read what this run writes over it.
  if (SameFile(include.file, s.listingFound)) FatalError(run, kFileNameClash);
  if (!run.includeBound.Take(include.opened.size)) {
    return ReportIncludeFailure(run, texts, s.includeName, 1, s.lineNumber, DirectivePlace(s, scan),
                                IncludeRefusal::PastBound);
  }
  console.EndLine();
  console.Write(texts.openBefore);
  console.Write(ShownName(s.includeName));
  console.Write(texts.openAfter);
  console.FlushIfTerminal();
  run.includeFile = std::make_unique<LineReader>(std::move(include.opened.source), include.name);
  s.includeActive = true;
  s.includePath = include.file.path;
  s.includeLineNumber = 0;
  if (run.form != nullptr) run.form->OnIncludeOpened(include.file.path, s.sourceLine.position);
}

}  // namespace vinta
