#include "source/source_reader.h"

#include <bit>
#include <cstring>

#include "source/page_header.h"

namespace vinta {

namespace {

constexpr unsigned char kFormFeed = 12;

/// Reads one line into `line` from position 1, cut to 239 characters and a blank; warns
/// with `warning` when it was cut. Returns its length.
int32_t ReadHeldLine(Run& run, LineReader& file, unsigned char* line, std::string_view warning,
                     std::string_view warningName, bool* hasControl = nullptr) {
  char* text = reinterpret_cast<char*>(line + 1);
  int32_t length = file.ReadLine(text, kLineCapacity, hasControl);
  if (length == kLineCapacity) {
    run.console().Write(warning);
    run.console().WriteLine(warningName);
    text[kLineCapacity - 1] = ' ';
  } else {
    text[length++] = ' ';
  }
  return length;
}

/// Drops the characters below 32 from the line, in place; a form feed among them opens a
/// new page. Returns the new length.
int32_t DropControlChars(Run& run, unsigned char* line, int32_t length) {
  int32_t kept = 0;
  for (int32_t i = 1; i <= length; ++i) {
    unsigned char c = line[i];
    if (c >= 32) {
      line[++kept] = c;
    } else if (c == kFormFeed) {
      run.state.linesOnPage = run.settings.pageLength;
    }
  }
  return kept;
}

void EndInclude(Run& run) {
  RunState& s = run.state;
  Console& console = run.console();
  console.WriteLine(kIncludeTerminated);
  console.Write("page: ");
  console.WriteNumber(s.pageNumber, 3);
  console.FlushIfTerminal();
  s.currentChar = ' ';
  s.includeActive = false;
  run.includeFile.reset();
  s.includePos = 1;
  s.includeLen = 0;
}

void FetchIncludeLine(Run& run) {
  RunState& s = run.state;
  if (run.includeFile->AtEnd()) return EndInclude(run);
  s.includeLen = ReadHeldLine(run, *run.includeFile, s.includeLine.data(), kLongIncludeLineWarning,
                              s.includeName);
  s.includePos = 1;
  s.currentChar = s.includeLine[1];
}

void WriteListingLine(Run& run) {
  RunState& s = run.state;
  std::string_view text(reinterpret_cast<const char*>(s.mainLine.data() + 1), static_cast<size_t>(s.mainLen));
  if (std::endian::native == std::endian::little && static_cast<uint32_t>(s.lineNumber) < kWordNumberLimit) {
    s.listedWord.Show(static_cast<uint32_t>(s.lineNumber));
    run.listing->WriteLine(s.listedWord.word, s.listedWord.length, ' ', text);
    return;
  }
  ShowNumber(s.listedNumber, s.lineNumber);
  run.listing->WriteLine(s.listedNumber, ' ', text);
}

void FetchSourceLine(Run& run) {
  RunState& s = run.state;
  if (run.sourceFile->AtEnd()) {
    s.currentChar = s.awaitedChar;
    return;
  }
  unsigned char* line = s.mainLine.data();
  bool control = false;
  int32_t length = ReadHeldLine(run, *run.sourceFile, line, kLongLineWarning, {}, &control);
  if (control) length = DropControlChars(run, line, length);
  s.mainLen = length;
  s.mainPos = 1;
  s.currentChar = s.mainLine[1];
  if (s.linesOnPage >= run.settings.pageLength) PageHeader(run);
  ++s.linesOnPage;
  ++s.lineNumber;
  WriteListingLine(run);
}

}  // namespace

void SkipToAwaited(Run& run) {
  RunState& s = run.state;
  const unsigned char target = s.awaitedChar;
  while (s.currentChar != target) {
    const unsigned char* line = s.includeActive ? s.includeLine.data() : s.mainLine.data();
    int32_t& position = s.includeActive ? s.includePos : s.mainPos;
    int32_t length = s.includeActive ? s.includeLen : s.mainLen;
    if (position < length) {
      const void* hit = std::memchr(line + position + 1, target, static_cast<size_t>(length - position));
      if (hit != nullptr) {
        position = static_cast<int32_t>(static_cast<const unsigned char*>(hit) - line);
        s.currentChar = target;
        return;
      }
      position = length;
    }
    NextChar(run);
  }
}

void FetchLine(Run& run) {
  if (run.state.includeActive) {
    FetchIncludeLine(run);
  } else {
    FetchSourceLine(run);
  }
}

}  // namespace vinta
