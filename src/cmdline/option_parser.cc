/*
 * Turns command-line words and option strings into values stored in the caller's descriptors. An
 * option word is split, its name is looked up in the table, and ApplyValue converts the value by
 * the descriptor's kind; a positional word goes to ApplyValue directly, matched by its place. File
 * names take a longer way that tries several readings of the name before refusing it. A faulty
 * word ends the parse with an exception, either after a message on the console or as a file fault,
 * and descriptors filled before it keep their new values.
 */
#include "cmdline/option_parser.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "cmdline/word_list.h"
#include "platform/exit.h"
#include "platform/shown_name.h"

namespace vinta {

namespace {

constexpr char kOptionMarker = '-';
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kNameEnds = ":=";
constexpr std::string_view kParametersPrefix = "Parameters: ";
// An abbreviation longer than any name in a table fits nothing.
constexpr size_t kNameCapacity = 8;

constexpr std::string_view kTooManyParameters = "Too many parameters";
constexpr std::string_view kIllegalSwitchParameter = "Illegal ON/OFF parameter: ";
constexpr std::string_view kIllegalNumberParameter = "Illegal numeric parameter: ";
constexpr std::string_view kUnknownFileParameter = "File not known, parameter: ";
constexpr std::string_view kIllegalSyntax = "Illegal syntax, option: ";
constexpr std::string_view kEmptyOptionName = " Option must be specifyed: -";
constexpr std::string_view kOptionNotUnique = " Option not unique:  -";
constexpr std::string_view kOptionNotFound = " Option not found:  -";
constexpr std::string_view kIllegalSwitchOption = "Illegal ON/OFF option: -";
constexpr std::string_view kIllegalNumberOption = "Illegal numeric option: -";
constexpr std::string_view kUnknownFileOption = "File not known, option: -";


// Existence tests during a parse accept read-only files; the old mode returns on every way out.
class ReadOnlyOpens {
 public:
  explicit ReadOnlyOpens(FileTester& tester) : tester_(tester), saved_(tester.FileOpenMode()) {
    tester_.SetFileOpenMode(kOpenReadOnly);
  }
  ~ReadOnlyOpens() { tester_.SetFileOpenMode(saved_); }
  ReadOnlyOpens(const ReadOnlyOpens&) = delete;
  ReadOnlyOpens& operator=(const ReadOnlyOpens&) = delete;

 private:
  FileTester& tester_;
  int saved_;
};

// Expects text already in upper case; "on" would fail here.
bool IsSwitchValue(const std::string& upper) { return upper == "ON" || upper == "OFF"; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Digits in `base` up to the end of `digits`, at least one; false past `limit`.
bool ReadMagnitude(std::string_view digits, int base, uint64_t limit, uint64_t& magnitude) {
  if (digits.empty()) return false;
  magnitude = 0;
  for (char c : digits) {
    // HexDigit serves both bases: in decimal, "A" gives 10 and is refused by the test against the
    // base.
    int digit = HexDigit(c);
    if (digit < 0 || digit >= base) return false;
    magnitude = magnitude * base + digit;
    // Testing after each digit also keeps the 64-bit sum from overflowing, however long the text
    // is.
    if (magnitude > limit) return false;
  }
  return true;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
// blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

/// The messages of a faulty value: that of a positional parameter shows the value, that of
/// an option the option as given.
struct OptionParser::ValueFaults {
  std::string_view illegalSwitch, illegalNumber, unknownFile;
};

namespace {
constexpr OptionParser::ValueFaults kParameterFaults{kIllegalSwitchParameter, kIllegalNumberParameter,
                                                     kUnknownFileParameter};
constexpr OptionParser::ValueFaults kOptionFaults{kIllegalSwitchOption, kIllegalNumberOption, kUnknownFileOption};
}  // namespace

// Takes leading spaces, one sign and then decimal digits or "$" with hexadecimal ones; anything
// after the digits, even a space, makes it fail. The decimal limit holds before the sign is
// applied, so -2147483648 is refused while $80000000 gives that value. After a failure the number
// is 0.
bool ReadNumber(std::string_view text, int32_t& number) {
  number = 0;
  size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  text.remove_prefix(at);
  bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  uint64_t magnitude = 0;
  if (!text.empty() && text.front() == '$') {
    // Hexadecimal takes all 32 bits, so $FFFFFFFF is -1.
    if (!ReadMagnitude(text.substr(1), 16, std::numeric_limits<uint32_t>::max(), magnitude)) {
      return false;
    }
  } else if (!ReadMagnitude(text, 10, std::numeric_limits<int32_t>::max(), magnitude)) {
    return false;
  }
  uint32_t bits = static_cast<uint32_t>(magnitude);
  // Negating the unsigned value avoids signed overflow: 5 becomes $FFFFFFFB, which is -5, and
  // -$80000000 stays the lowest number.
  if (negative) bits = 0u - bits;
  number = static_cast<int32_t>(bits);
  return true;
}

void OptionParser::ParseCommandLine(const std::vector<std::string>& arguments,
                                    std::vector<OptionDescriptor>& parameters,
                                    std::vector<OptionDescriptor>& options) {
  ReadOnlyOpens readOnly(*tester_);
  messagePrefix_ = kParametersPrefix;
  // Every positional parameter is applied before the first option, wherever it stands.
  std::vector<const std::string*> positionalWords;
  // The option words are collected before any positional one is applied, because TakeProjectSource
  // passes them to the project test while the options are still unapplied.
  optionWords_.clear();
  bool optionsEnded = false;
  for (const std::string& word : arguments) {
    // Dropping empty words keeps ApplyFileName from getting an empty positional name, whose first
    // character it reads.
    if (word.empty()) continue;
    // Only the first "--" is dropped; a later one is a positional word like all that follow it.
    if (!optionsEnded && word == kEndOfOptions) {
      optionsEnded = true;
    } else if (!optionsEnded && word.front() == kOptionMarker && word != kStandardStreamWord) {
      optionWords_.push_back(word);
    } else {
      positionalWords.push_back(&word);
    }
  }
  size_t positional = 0;
  for (const std::string* word : positionalWords) {
    if (++positional > parameters.size()) ParseFault(kTooManyParameters);
    ApplyValue(*word, parameters[positional - 1], kParameterFaults, *word);
  }
  for (std::string_view word : optionWords_) ApplyOptionWord(word, options);
}

// Every word here is an option, with or without the leading marker, and "--" is refused as an
// option without a name. There is no quoting, so a value ends at the first blank. The message
// prefix stays as it was before the call.
void OptionParser::ParseOptionString(std::string_view text,
                                     std::vector<OptionDescriptor>& options) {
  ReadOnlyOpens readOnly(*tester_);
  size_t at = 0;
  while (at < text.size()) {
    if (IsBlank(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    ApplyOptionWord(text.substr(at, end - at), options);
    at = end;
  }
}

// The result counts from 1; 0 means that no name fits and a negative number that several do.
int OptionParser::FindOption(std::string_view name,
                             const std::vector<OptionDescriptor>& options) const {
  std::string wanted = tables_->UpperString(name);
  if (wanted.size() > kNameCapacity) return 0;
  std::vector<std::string_view> names;
  for (const OptionDescriptor& option : options) names.push_back(option.name);
  return AbbreviatedWord(wanted, names);
}

// It never returns, and callers rely on that: ApplyOptionWord would otherwise index the table with
// -1.
void OptionParser::ParseFault(std::string_view message) {
  console_->WriteLine(messagePrefix_ + std::string(message));
  throw ProgramExit{kFatalExitCode};
}

namespace {

// The name is a view into the word that was split, so that word must outlive it; the value is a
// copy.
struct OptionWord {
  std::string_view name;
  std::string value;
};

/// "-NAME:value", also "--NAME=value"; the value may hold any character.
OptionWord SplitOptionWord(std::string_view word) {
  if (!word.empty() && word.front() == kOptionMarker) word.remove_prefix(1);
  if (!word.empty() && word.front() == kOptionMarker) word.remove_prefix(1);
  size_t nameEnd = std::min(word.find_first_of(kNameEnds), word.size());
  // Only the first ":" or "=" cuts, so "-TITLE:a=b" has the value "a=b". A word without either
  // would start the value one past its end, where substr throws; the inner min makes it empty
  // instead.
  return {word.substr(0, nameEnd), std::string(word.substr(std::min(nameEnd + 1, word.size())))};
}

}  // namespace

void OptionParser::ApplyOptionWord(std::string_view word, std::vector<OptionDescriptor>& options) {
  auto [name, value] = SplitOptionWord(word);
  if (name.empty()) ParseFault(kEmptyOptionName);
  int index = FindOption(name, options);
  if (index < 0) ParseFault(std::string(kOptionNotUnique) + std::string(name));
  if (index == 0) ParseFault(std::string(kOptionNotFound) + std::string(name));
  OptionDescriptor& descriptor = options[index - 1];
  // A fault shows the name from the table, even when an abbreviation was typed.
  ApplyValue(value, descriptor, kOptionFaults, descriptor.name + ":" + value);
}

// Reads an option's value ahead of its being applied, changing nothing and raising no fault. The
// index counts from 0, unlike FindOption's result. The last word that names the option wins, and
// its value is raw: "-X" alone gives an empty text, not "ON". Without such a word the descriptor's
// present value is returned.
std::string OptionParser::PeekValue(const std::vector<std::string_view>& optionWords,
                                    const std::vector<OptionDescriptor>& options, int index) const {
  std::string value = options[index].value;
  for (std::string_view word : optionWords) {
    OptionWord option = SplitOptionWord(word);
    if (FindOption(option.name, options) == index + 1) value = option.value;
  }
  return value;
}

void OptionParser::ApplyValue(const std::string& v, OptionDescriptor& descriptor, const ValueFaults& faults,
                              const std::string& shown) {
  descriptor.typed = v;
  switch (static_cast<OptionKind>(descriptor.kind)) {
    case OptionKind::Switch:
      // Every value is tested, also that of an option given before; "-X" alone is "-X:ON"
      // (a positional parameter is never empty).
      descriptor.value = v.empty() ? std::string("ON") : tables_->UpperString(v);
      descriptor.isSet = IsSwitchValue(descriptor.value);
      if (!descriptor.isSet) ParseFault(std::string(faults.illegalSwitch) + shown);
      return;
    case OptionKind::Number:
      descriptor.value = v;
      descriptor.isSet = ReadNumber(v, descriptor.number);
      if (!descriptor.isSet) ParseFault(std::string(faults.illegalNumber) + shown);
      return;
    case OptionKind::Text:
      descriptor.value = v;
      descriptor.isSet = true;
      return;
    case OptionKind::PathList:
      // Repeated options add up here instead of replacing one another: "a" and then "b" give both,
      // with the separator between them. An empty value adds nothing but still marks the option as
      // set.
      if (!v.empty()) descriptor.value += descriptor.value.empty() ? v : kPathListSeparator + v;
      descriptor.isSet = true;
      return;
    case OptionKind::UpperText:
      descriptor.value = tables_->UpperString(v);
      descriptor.isSet = true;
      return;
    case OptionKind::FileName:
      if (!ApplyFileName(v, descriptor)) ParseFault(std::string(faults.unknownFile) + ShownName(shown));
      return;
  }
  // Each case above returns, so only a descriptor whose kind matches none of them gets here.
  ParseFault(std::string(kIllegalSyntax) + descriptor.name);
}

bool OptionParser::ApplyFileName(const std::string& typed, OptionDescriptor& descriptor) {
  // Until a name is given, the value holds the default extension.
  bool withExtension = typed.find('.') == std::string::npos;
  std::string extension = withExtension ? descriptor.value : std::string();
  descriptor.value = tables_->UpperString(typed) + extension;
  descriptor.typed = typed + extension;
  // The source is never read from standard input.
  if (typed == kStandardStreamWord) return descriptor.isSet = false;
  if (typed.front() == kSourceListMark && TakeProjectSource(typed, descriptor, true)) return true;
  descriptor.isSet = tester_->FileExists(descriptor.value, descriptor.typed);
  // The test above had the extension added, so a pipe such as /dev/fd/63 has to be looked for
  // again under its bare name.
  if (!descriptor.isSet && withExtension) descriptor.isSet = TakePipe(typed, descriptor);
  if (!descriptor.isSet) descriptor.isSet = TakeProjectSource(typed, descriptor, false);
  // This throws when something under that name exists but cannot be read. If it returns,
  // ApplyValue reports the file as unknown.
  if (!descriptor.isSet) RefuseExistingSource(typed, descriptor);
  return descriptor.isSet;
}

// With listOnly the name is taken without a look at the file system. Otherwise it must be a
// directory and the project test must accept the option words. Both ways store the name without
// the default extension; on failure the descriptor is unchanged.
bool OptionParser::TakeProjectSource(const std::string& typed, OptionDescriptor& descriptor, bool listOnly) {
  if (!projectSourceTest_) return false;
  std::string upper = tables_->UpperString(typed);
  // A list is the source it names whatever the dialect: the set-up refuses it where it must.
  if (!listOnly && (tester_->files().Find(upper, typed).kind != FileKind::kDirectory ||
                    !projectSourceTest_(optionWords_))) {
    return false;
  }
  descriptor.value = upper;
  descriptor.typed = typed;
  return descriptor.isSet = true;
}

bool OptionParser::TakePipe(const std::string& typed, OptionDescriptor& descriptor) {
  std::string upper = tables_->UpperString(typed);
  FoundFile pipe = tester_->files().Find(upper, typed);
  // A pipe that is standard input is turned down, in keeping with the rule that the source is not
  // read from there.
  if (pipe.kind != FileKind::kPipe || pipe.standardInput || !tester_->FileExists(pipe)) return false;
  descriptor.value = upper;
  descriptor.typed = typed;
  return descriptor.isSet = true;
}

void OptionParser::RefuseExistingSource(const std::string& typed, const OptionDescriptor& descriptor) {
  // A directory is taken as typed, before the default extension is added to its name.
  FileSystem& files = tester_->files();
  if (files.Find(tables_->UpperString(typed), typed).kind == FileKind::kDirectory) {
    RaiseFileFault(kAccessDenied, typed, kIsADirectoryReason);
  }
  FoundFile found = files.Find(descriptor.value, descriptor.typed);
  if (found.kind == FileKind::kDirectory) RaiseFileFault(kAccessDenied, descriptor.typed, kIsADirectoryReason);
  // A regular file that does not open: the open itself gives the system's reason.
  if (found.kind == FileKind::kRegular) files.OpenForReading(found, descriptor.typed);
}

}  // namespace vinta
