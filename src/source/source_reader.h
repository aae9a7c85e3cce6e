#pragma once
// The SourceReader: the source one character at a time, from the source file or from the
// open include file. Fetching a source line is also when it is listed, numbered. Letters a
// to z are delivered upper-cased; every held line ends with a blank.

#include "main/run.h"

namespace vinta {

inline constexpr char kLongLineWarning[] = "Warning: too long line found, was truncated.";
inline constexpr char kLongIncludeLineWarning[] = "Warning: too long line found in include file: ";
inline constexpr char kIncludeTerminated[] = " INCLUDE terminated. ";

/// Reads, filters and lists the next source line, or the next include line, or ends the
/// include file; delivers `awaitedChar` once the source is exhausted.
void FetchLine(Run& run);

inline void NextChar(Run& run) {
  RunState& s = run.state;
  unsigned char c;
  if (!s.includeActive && s.mainPos < s.mainLen) {
    c = s.mainLine[static_cast<size_t>(++s.mainPos)];
  } else if (s.includeActive && s.includePos < s.includeLen) {
    c = s.includeLine[static_cast<size_t>(++s.includePos)];
  } else {
    FetchLine(run);
    c = s.currentChar;
  }
  s.currentChar = AsciiUpper(c);
}

/// The character behind the current one in the line being read, as it stands; a blank at
/// the end of the line.
inline unsigned char PeekChar(const RunState& s) {
  if (s.includeActive) {
    return s.includePos < s.includeLen ? s.includeLine[static_cast<size_t>(s.includePos + 1)] : ' ';
  }
  return s.mainPos < s.mainLen ? s.mainLine[static_cast<size_t>(s.mainPos + 1)] : ' ';
}

/// Calls NextChar until `currentChar` is `awaitedChar`, which is never a letter; the held
/// line is searched for it instead of being stepped through.
void SkipToAwaited(Run& run);

/// True once the source file is used up and nothing more can come.
inline bool InputExhausted(Run& run) {
  const RunState& s = run.state;
  return !s.includeActive && s.mainPos >= s.mainLen && run.sourceFile->AtEnd();
}

}  // namespace vinta
