#pragma once
// The reusable command-line component: positional parameters and -NAME:value options into
// tables of typed descriptors, any unique abbreviation of an option name accepted. The first
// fault writes one line behind MessagePrefix to the Console and stops the program.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "country/case_tables.h"
#include "country/file_exists.h"
#include "platform/console.h"

namespace vinta {

/// What begins a source parameter that names a list of sources, one a line.
inline constexpr char kSourceListMark = '@';
/// A positional word that stands for a standard stream: as the listing, standard output.
inline constexpr std::string_view kStandardStreamWord = "-";

/// PathList: a list of directories that each value given adds to, as a compiler's -I does.
enum class OptionKind : uint8_t { Switch = 0, Number = 1, Text = 2, UpperText = 3, FileName = 4, PathList = 5 };

/// What joins the values of a PathList.
inline constexpr char kPathListSeparator = ':';

struct OptionDescriptor {
  uint8_t kind = 0;  // an OptionKind; a value outside the list is a fault of the table
  bool isSet = false;
  std::string name;  // upper case, at most 8 characters
  int32_t number = 0;
  std::string value;  // the default until a value is given
  std::string typed;  // the value exactly as the user typed it (for names on disk)
};

class OptionParser {
 public:
  OptionParser(const CaseTables& tables, FileTester& tester, Console& console)
      : tables_(&tables), tester_(&tester), console_(&console) {}

  /// Applies `arguments` (argv without the program name) to both tables.
  void ParseCommandLine(const std::vector<std::string>& arguments,
                        std::vector<OptionDescriptor>& parameters,
                        std::vector<OptionDescriptor>& options);
  /// Applies an option text such as "-X -PAGELGT:60" to the option table.
  void ParseOptionString(std::string_view text, std::vector<OptionDescriptor>& options);
  /// 1-based index of the one option that `name` abbreviates; 0 none, -1 several.
  int FindOption(std::string_view name, const std::vector<OptionDescriptor>& options) const;
  /// Asked, when the source parameter names a directory, with the option words of the
  /// command line (before any is applied); true takes the word as it stands, as the source
  /// of a project. With a test set, a source that begins with "@" is taken as it stands
  /// too, as a list of sources. Without one, both are sources as any other.
  using ProjectSourceTest = std::function<bool(const std::vector<std::string_view>& optionWords)>;
  void SetProjectSourceTest(ProjectSourceTest test) { projectSourceTest_ = std::move(test); }
  /// The value, as typed, that the last of `optionWords` naming option `index` of `options`
  /// gives it; the option's own value when none names it.
  std::string PeekValue(const std::vector<std::string_view>& optionWords,
                        const std::vector<OptionDescriptor>& options, int index) const;
  /// Writes MessagePrefix and `message` as one Console line and stops with exit code 1.
  [[noreturn]] void ParseFault(std::string_view message);

  const std::string& MessagePrefix() const { return messagePrefix_; }

  /// The messages of a faulty value of a positional parameter or of an option.
  struct ValueFaults;

 private:
  void ApplyOptionWord(std::string_view word, std::vector<OptionDescriptor>& options);
  /// Applies the value `v` of a positional parameter or an option to `descriptor`; a
  /// faulty value is reported by the message of `faults` and `shown`.
  void ApplyValue(const std::string& v, OptionDescriptor& descriptor, const ValueFaults& faults,
                  const std::string& shown);
  /// Stores the upper-cased name, with the default extension when it holds no "."; true
  /// when that file exists.
  bool ApplyFileName(const std::string& typed, OptionDescriptor& descriptor);
  /// A source that exists but is a directory, or does not open, is a file error with its
  /// reason, not an unknown file.
  void RefuseExistingSource(const std::string& typed, const OptionDescriptor& descriptor);
  /// A pipe (`<(cat x.pas)`) has no name to extend: a name without a "." that names a pipe,
  /// other than the standard input, is taken as it stands. True when it was.
  bool TakePipe(const std::string& typed, OptionDescriptor& descriptor);
  /// A list of sources ("@FILE") or a directory, where the test takes it. True when it did.
  bool TakeProjectSource(const std::string& typed, OptionDescriptor& descriptor, bool listOnly);

  const CaseTables* tables_;
  FileTester* tester_;
  Console* console_;
  std::string messagePrefix_ = "Environment: ";
  ProjectSourceTest projectSourceTest_;
  /// The option words of the command line being parsed.
  std::vector<std::string_view> optionWords_;
};

/// Reads the number syntax: blanks, an optional sign, decimal digits or "$" and hex digits.
bool ReadNumber(std::string_view text, int32_t& number);

}  // namespace vinta
