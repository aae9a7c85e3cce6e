#pragma once
// The SourceReader: the source one character at a time, from the source file or from the
// open include file. Fetching a source line is also when it is listed, numbered. Letters a
// to z are delivered upper-cased; every held line ends with a blank.

#include "run/run.h"

namespace vinta {

inline constexpr char kLongLineWarning[] = "Warning: too long line found, was truncated.";
inline constexpr char kLongIncludeLineWarning[] = "Warning: too long line found in include file: ";
inline constexpr char kIncludeTerminated[] = " INCLUDE terminated. ";

/// What the reader hands its scanner: the character delivered last, and the one a skip
/// awaits, which is delivered once the source is exhausted.
struct ReadChars {
  unsigned char currentChar = ' ';
  unsigned char awaitedChar = ' ';
};

/// Reads, filters and lists the next source line, or the next include line, or ends the
/// include file; returns the character delivered: the line's first as it stands, a blank
/// where the include file ended, or `awaited` once the source is exhausted.
unsigned char FetchLine(Run& run, unsigned char awaited);

inline void NextChar(Run& run, ReadChars& chars) {
  HeldLine& line = run.state.Reading();
  if (!line.UsedUp()) {
    chars.currentChar = AsciiUpper(line.text[static_cast<size_t>(++line.position)]);
  } else {
    chars.currentChar = AsciiUpper(FetchLine(run, chars.awaitedChar));
  }
}

/// The character behind the current one in the line being read, as it stands; a blank at
/// the end of the line.
inline unsigned char PeekChar(const RunState& s) {
  const HeldLine& line = s.Reading();
  return line.UsedUp() ? ' ' : line.text[static_cast<size_t>(line.position + 1)];
}

/// The Console's lines when an include file ends: " INCLUDE terminated. " and the page
/// counter.
void ShowIncludeEnd(Run& run);

/// Expands the tabs of `line`, a line of any length, as for every source line, and drops
/// the other characters below 32, a form feed opening a new page.
void MendListedLine(Run& run, std::string& line);

/// Reads on from `current`, the character delivered last, to the next `awaited`, which the
/// source delivers once it is exhausted.
void SkipTo(Run& run, unsigned char current, unsigned char awaited);
/// Calls NextChar until `currentChar` is `awaitedChar`, which is never a letter; the held
/// line is searched for it instead of being stepped through.
inline void SkipToAwaited(Run& run, ReadChars& chars) {
  SkipTo(run, chars.currentChar, chars.awaitedChar);
  chars.currentChar = chars.awaitedChar;
}

/// True once the source file is used up and nothing more can come.
inline bool InputExhausted(Run& run) {
  const RunState& s = run.state;
  return !s.includeActive && s.sourceLine.UsedUp() && run.sourceFile->AtEnd();
}

}  // namespace vinta
