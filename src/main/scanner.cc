#include "main/scanner.h"

#include <string_view>

#include "source/source_reader.h"
#include "symbols/block_check.h"

namespace vinta {

namespace {

struct CommentForms {
  bool braces;        // "{" to "}", with "{$I name}"
  bool dollarI;       // "(*$I name *)"
  bool angleStars;    // "<*" to "*>"
  bool doubleDash;    // "--" to the end of the line
};

CommentForms FormsOf(Dialect dialect) {
  if (dialect == Dialect::Turbo) return {true, true, false, false};
  return {false, false, true, true};
}

constexpr std::array<bool, 256> CharSet(std::string_view members) {
  std::array<bool, 256> set{};
  for (char c : members) set[static_cast<unsigned char>(c)] = true;
  return set;
}

constexpr std::array<bool, 256> kIncludeNameChars =
    CharSet(".0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

constexpr NameKey kIncludeKey = {'$', 'I', 'N', 'C', 'L', 'U', 'D', 'E', ' ', ' ', ' ', ' '};

/// The text of an include name is bounded like every path.
constexpr size_t kIncludeNameCapacity = 4095;

void AppendIncludeChar(RunState& s, unsigned char c) {
  if (s.includeName.size() < kIncludeNameCapacity) s.includeName.push_back(static_cast<char>(c));
}

void ClearIfOutsideBrackets(RunState& s) {
  if (s.bracketDepth == 0) s.pendingCount = 0;
}

void HoldReference(Run& run, RefNode* ref) {
  RunState& s = run.state;
  if (s.pendingCount < maxq) {
    s.pendingRefs[static_cast<size_t>(++s.pendingCount)] = ref;
  } else {
    run.console().WriteLine(kQueueFullMessage);
    s.pendingRefs[maxq] = ref;
  }
}

void DollarIncludeDirective(Run& run) {
  RunState& s = run.state;
  s.includeName.clear();
  s.awaitedChar = '(';
  SkipToAwaited(run);
  NextChar(run);
  s.awaitedChar = ')';
  while (s.currentChar != ')') {
    if (s.currentChar != ' ') AppendIncludeChar(s, s.currentChar);
    NextChar(run);
  }
  if (!s.includeName.empty()) StartInclude(run, IncludeForm::Dollar);
  s.currentChar = ' ';
}

/// Skips to the first "*" directly followed by `closing`.
void StarComment(Run& run, unsigned char closing) {
  RunState& s = run.state;
  s.closingChar = closing;
  do {
    s.awaitedChar = '*';
    SkipToAwaited(run);
    s.awaitedChar = s.closingChar;
    NextChar(run);
  } while (s.currentChar != s.awaitedChar);
}

/// The name behind "$I" at the start of a TURBO comment.
void TakeDollarIName(Run& run) {
  RunState& s = run.state;
  unsigned char next = PeekChar(s);
  if (s.currentChar != '$' || (next != 'I' && next != 'i') || !run.settings.includeEnabled ||
      s.includeActive) {
    return;
  }
  NextChar(run);
  NextChar(run);
  while (s.currentChar == ' ' && !InputExhausted(run)) NextChar(run);
  while (kIncludeNameChars[s.currentChar]) {
    AppendIncludeChar(s, s.currentChar);
    NextChar(run);
  }
}

void ParenStarComment(Run& run, const CommentForms& forms) {
  RunState& s = run.state;
  s.includeName.clear();
  NextChar(run);
  NextChar(run);
  if (forms.dollarI) TakeDollarIName(run);
  StarComment(run, ')');
  if (forms.dollarI && !s.includeName.empty()) StartInclude(run, IncludeForm::ParenStar);
}

void AngleStarComment(Run& run) {
  NextChar(run);
  NextChar(run);
  StarComment(run, '>');
}

void BraceComment(Run& run) {
  RunState& s = run.state;
  s.includeName.clear();
  NextChar(run);
  TakeDollarIName(run);
  s.awaitedChar = '}';
  SkipToAwaited(run);
  if (!s.includeName.empty()) StartInclude(run, IncludeForm::Brace);
}

/// Drops the rest of the line being read.
void LineComment(RunState& s) {
  if (s.includeActive) {
    s.includePos = s.includeLen + 1;
  } else {
    s.mainPos = s.mainLen + 1;
  }
}

/// A colon outside brackets marks the references in the PendingQueue by the character
/// behind it, and empties the queue.
void ActOnColon(RunState& s, unsigned char next) {
  if (s.bracketDepth != 0) return;
  RefMark mark = next == '=' ? RefMark::Assigned : RefMark::Labelled;
  for (int i = 1; i <= s.pendingCount; ++i) s.pendingRefs[static_cast<size_t>(i)]->mark = mark;
  s.pendingCount = 0;
}

/// A semicolon ends what the PendingQueue holds and checks the brackets.
void ActOnSemicolon(Run& run) {
  RunState& s = run.state;
  // BracketCheck reports only inside BEGIN..END with a bracket open.
  if (s.beginDepth > 0 && s.bracketDepth != 0) BracketCheck(s, run.console());
  s.pendingCount = 0;
}

}  // namespace

const std::array<bool, 256> kIdentifierChars =
    CharSet("$0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");

namespace {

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

/// Holds the reference of a name that a colon may still mark, or clears the PendingQueue.
void HoldOrClear(Run& run, RefNode* ref) {
  if (ref != nullptr) {
    HoldReference(run, ref);
  } else if (run.state.bracketDepth == 0) {
    run.state.pendingCount = 0;
  }
}

/// ReadName for a name that begins with "$": blanks behind the "$" are dropped, and the
/// name may be the "$INCLUDE" directive.
void ReadDollarName(Run& run) {
  RunState& s = run.state;
  SymbolTable& table = run.table;
  table.AppendNameChar(s.currentName, '$');
  do {
    NextChar(run);
  } while (s.currentChar == ' ' && !InputExhausted(run));
  if (kIdentifierChars[s.currentChar]) {
    const unsigned char* line = s.includeActive ? s.includeLine.data() : s.mainLine.data();
    int32_t& position = s.includeActive ? s.includePos : s.mainPos;
    int32_t end = NameEnd(line, position);
    table.AppendSourceChars(s.currentName, line + position, end - position);
    position = end;
    s.currentChar = AsciiUpper(line[end]);
  }
  if (KeysEqual(s.currentName, kIncludeKey) && run.settings.includeEnabled && !s.includeActive) {
    DollarIncludeDirective(run);
  }
  RefNode* ref = table.LookupName(s.currentName, SymbolKind::Identifier);
  s.currentName = kBlankKey;
  HoldOrClear(run, ref);
}

/// ReadName for a name without "$" that begins at `line[start]`, taken from the line
/// directly as NextChar would deliver it; returns the place behind it.
// Inlined into the scanner's loop: the call's saving and restoring of registers would be
// a tenth of the work on a name.
[[gnu::always_inline]] inline int32_t ReadNameAt(Run& run, const unsigned char* line, int32_t start) {
  int32_t end = NameEnd(line, start);
  int32_t length = end - start;
  RefNode* ref = length <= kNameKeyLength ? run.table.LookupShortName(KeyOfText(line + start, length), length)
                                          : run.table.LookupLongName(line + start, length);
  HoldOrClear(run, ref);
  return end;
}

}  // namespace

void ReadName(Run& run) {
  RunState& s = run.state;
  if (s.currentChar == '$') return ReadDollarName(run);
  const unsigned char* line = s.includeActive ? s.includeLine.data() : s.mainLine.data();
  int32_t& position = s.includeActive ? s.includePos : s.mainPos;
  position = ReadNameAt(run, line, position);
  s.currentChar = AsciiUpper(line[position]);
}

constexpr std::array<uint8_t, 256> MakeCharActions() {
  std::array<uint8_t, 256> actions{};
  actions.fill(kActClear);
  for (char c : std::string_view(" ,!")) actions[static_cast<unsigned char>(c)] = kActNothing;
  for (char c : std::string_view(":'\"[(<{-)];")) actions[static_cast<unsigned char>(c)] = kActSpecial;
  return actions;
}

const std::array<uint8_t, 256> kCharActions = MakeCharActions();

namespace {

/// What ScanHeldLine does with a byte of the held line, as it stands there: the brackets,
/// colons and semicolons that fill declarations and statements are done in its loop, the
/// rarer special characters (comments, strings, "$") by the calls that read on.
enum LaneClass : uint8_t {
  kLaneQuiet,
  kLaneClears,
  kLaneName,
  kLaneDollar,
  kLaneSpecial,
  kLaneOpen,       // "(", unless "(*" opens a comment
  kLaneSquare,     // "["
  kLaneClose,      // ")" and "]"
  kLaneColon,      // ":"
  kLaneSemicolon,  // ";"
};

const std::array<uint8_t, 256> kLaneClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (size_t c = 0; c < 256; ++c) {
    if (c == '$') {
      classes[c] = kLaneDollar;
    } else if (kIdentifierChars[c]) {
      classes[c] = kLaneName;
    } else if (kCharActions[c] == kActSpecial) {
      classes[c] = kLaneSpecial;
    } else {
      classes[c] = kCharActions[c] == kActClear ? kLaneClears : kLaneQuiet;
    }
  }
  classes['('] = kLaneOpen;
  classes['['] = kLaneSquare;
  classes[')'] = kLaneClose;
  classes[']'] = kLaneClose;
  classes[':'] = kLaneColon;
  classes[';'] = kLaneSemicolon;
  return classes;
}();

/// Acts on `c` at `position` of the held line through the calls that may read on, with the
/// place and character put back and taken up again.
void ActAtPlace(Run& run, int32_t& position, unsigned char& c) {
  RunState& s = run.state;
  s.mainPos = position;
  s.currentChar = c;
  if (c == '$') {
    ReadName(run);
    ActOnChar(run);
  } else {
    ActOnSpecialChar(run);
  }
  position = s.mainPos;
  c = s.currentChar;
}

}  // namespace

void ScanHeldLine(Run& run) {
  RunState& s = run.state;
  const unsigned char* line = s.mainLine.data();
  // The place and the character last acted on are kept at hand, and put back for the calls
  // that use them; no character but a letter is changed by AsciiUpper. A character before
  // the line's last one, which is a blank, has its neighbour at line[position + 1].
  int32_t position = s.mainPos;
  unsigned char c = s.currentChar;
  // A character that is not quiet behind the line ends every run of blanks within it.
  s.mainLine[static_cast<size_t>(s.mainLen) + 1] = 0;
  while (!s.includeActive && position < s.mainLen) {
    c = line[++position];
    uint8_t lane = kLaneClasses[c];
    // Names and blanks, by far the most of a line, are told apart from the rest first.
    if (lane == kLaneName) {
      // The character behind the name is the next one acted on.
      position = ReadNameAt(run, line, position) - 1;
      continue;
    }
    if (lane == kLaneQuiet) {
      while (kLaneClasses[line[position + 1]] == kLaneQuiet) ++position;
      c = line[position];
      continue;
    }
    switch (lane) {
      case kLaneClears:
        ClearIfOutsideBrackets(s);
        break;
      case kLaneOpen:
        if (line[position + 1] == '*') {
          ActAtPlace(run, position, c);
        } else {
          ++s.bracketDepth;
        }
        break;
      case kLaneSquare:
        ++s.bracketDepth;
        break;
      case kLaneClose:
        --s.bracketDepth;
        break;
      case kLaneColon:
        ActOnColon(s, line[position + 1]);
        break;
      case kLaneSemicolon:
        ActOnSemicolon(run);
        break;
      default:
        ActAtPlace(run, position, c);
    }
  }
  s.mainPos = position;
  s.currentChar = AsciiUpper(c);
}

void ActOnSpecialChar(Run& run) {
  RunState& s = run.state;
  const CommentForms forms = FormsOf(run.settings.dialect);
  switch (s.currentChar) {
    case ' ':
    case ',':
    case '!':
      break;
    case ':':
      ActOnColon(s, PeekChar(s));
      break;
    case '\'':
    case '"':
      s.awaitedChar = s.currentChar;
      NextChar(run);
      SkipToAwaited(run);
      break;
    case '[':
      ++s.bracketDepth;
      break;
    case '(':
      if (PeekChar(s) == '*') {
        ParenStarComment(run, forms);
      } else {
        ++s.bracketDepth;
      }
      break;
    case '<':
      if (forms.angleStars && PeekChar(s) == '*') {
        AngleStarComment(run);
      } else {
        ClearIfOutsideBrackets(s);
      }
      break;
    case '{':
      if (forms.braces) {
        BraceComment(run);
      } else {
        ClearIfOutsideBrackets(s);
      }
      break;
    case '-':
      if (forms.doubleDash && PeekChar(s) == '-') {
        LineComment(s);
      } else {
        ClearIfOutsideBrackets(s);
      }
      break;
    case ')':
    case ']':
      --s.bracketDepth;
      break;
    case ';':
      ActOnSemicolon(run);
      break;
    default:
      ClearIfOutsideBrackets(s);
      break;
  }
}

namespace {

/// What the Console shows for each form of directive: around the name when the file opens,
/// and around it when it cannot.
struct IncludeTexts {
  std::string_view openBefore, openAfter, failBefore, failAfter;
};

const IncludeTexts& TextsOf(IncludeForm form) {
  static const IncludeTexts kDollar{"$include(", ")", "include(", ") not possible"};
  static const IncludeTexts kParenStar{"(*$I ", " *)   -   ", "Include( ", " ) not possible"};
  static const IncludeTexts kBrace{"{$I ", " }  -   ", "include(", ") not possible"};
  switch (form) {
    case IncludeForm::Dollar:
      return kDollar;
    case IncludeForm::ParenStar:
      return kParenStar;
    case IncludeForm::Brace:
      break;
  }
  return kBrace;
}

/// The include file: the name itself, or, for a relative name not found from the current
/// directory, the name beside the source. It is only read, so it counts as present when it
/// can be read.
struct IncludeFile {
  std::string name;  // as the tool names it in its reports
  FoundFile file;
};

IncludeFile FindIncludeFile(Run& run) {
  const std::string& name = run.state.includeName;
  FoundFile file = run.sys.files.Find(name);
  if (run.sys.tester.CanRead(file) || name[0] == '/' || name[0] == '\\') return {name, file};
  std::string besideSource = DirectoryPart(run.state.inputPath) + name;
  return {besideSource, run.sys.files.Find(besideSource)};
}

}  // namespace

void StartInclude(Run& run, IncludeForm form) {
  RunState& s = run.state;
  Console& console = run.console();
  const IncludeTexts& texts = TextsOf(form);
  IncludeFile include = FindIncludeFile(run);
  if (!run.sys.tester.CanRead(include.file)) {
    console.Write(texts.failBefore);
    console.Write(s.includeName);
    console.WriteLine(texts.failAfter);
    return;
  }
  console.EndLine();
  console.Write(texts.openBefore);
  console.Write(s.includeName);
  console.Write(texts.openAfter);
  console.FlushIfTerminal();
  run.includeFile = std::make_unique<LineReader>(
      run.sys.files.OpenForReading(include.file, include.name), include.name);
  s.includeActive = true;
}

}  // namespace vinta
