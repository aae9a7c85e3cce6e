/*
 * Drives OptionParser through its public calls against in-memory files and string channels, and
 * compares the filled descriptors and the Console's text with tables of cases. The fixture's
 * helpers build a new Console and parser for each run, let the parser work on the fixture's
 * tables, turn a ProgramExit into the text written so far and hand that text back. The parameter
 * and option tables outlive a run, so a test that wants defaults again must reassign them before
 * the next parse. ReadNumber is tested on its own, without the fixture.
 */
#include "cmdline/option_parser.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

#include "cmdline/program_options.h"
#include "platform/exit.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

// Existing files by exact name; the parser hands over names already upper-cased.
class FakeFiles : public FileSystem {
 public:
  // Each name is found, as a directory or a regular file, even one that does not exist; a missing
  // file shows only when CanOpen refuses it.
  FoundFile Find(const std::string& name, const std::string&) override {
    return FoundFile{name, directories.count(name) != 0 ? FileKind::kDirectory : FileKind::kRegular};
  }
  FoundFile StandardOutput() override { return {}; }
  bool CanOpen(const FoundFile& file, int accessMode) override {
    // Logged before the answer is worked out, so refused attempts count too and a test can compare
    // the exact sequence of openings.
    asked.emplace_back(file.path, accessMode);
    // Such a file opens only in read-only mode. A parse of PROG.PAS therefore succeeds only if
    // that mode is in force at the moment of the test.
    if (readOnly.count(file.path) != 0) return accessMode == kOpenReadOnly;
    return files.count(file.path) != 0;
  }
  std::unique_ptr<ByteSource> OpenForReading(const FoundFile&, const std::string&) override {
    return nullptr;
  }
  ReadableFile OpenRegularFile(const FoundFile&) override { return {}; }
  std::unique_ptr<ListingTarget> CreateListing(const FoundFile&) override { return nullptr; }

  // "../PROG" has no extension because the dot of the directory already counts as one; "-PROG.IND"
  // is for a source word behind "--".
  std::set<std::string> files{"PROG.IND", "../PROG", "-PROG.IND", "DIR/PROG-1.IND"};
  std::set<std::string> readOnly{"PROG.PAS"};
  std::set<std::string> directories{"TREE"};
  std::vector<std::pair<std::string, int>> asked;
};

// Takes the kind as an int, not an OptionKind, so that a table can hold a value outside the
// enumeration.
OptionDescriptor Descriptor(int kind, std::string name, std::string value = "") {
  OptionDescriptor descriptor;
  descriptor.kind = static_cast<uint8_t>(kind);
  descriptor.name = std::move(name);
  descriptor.value = std::move(value);
  return descriptor;
}

// OptionKind ends at 5, so 9 makes a descriptor whose kind is a fault of the table.
constexpr int kSwitch = 0, kNumber = 1, kFileName = 4, kNoSuchKind = 9;

class OptionParserTest : public ::testing::Test {
 protected:
  // Runs ParseCommandLine on the tables; the Console's fault line, or "" when all was valid.
  std::string Parse(const std::vector<std::string>& arguments) {
    // The prefix is compared only when the parse returns; a fault leaves the lambda by exception,
    // and its prefix then shows in the returned line.
    return Run([&](OptionParser& parser) {
      parser.ParseCommandLine(arguments, parameters, options);
      EXPECT_EQ(parser.MessagePrefix(), "Parameters: ");
    });
  }
  std::string ParseOptions(std::string_view text) {
    return Run([&](OptionParser& parser) { parser.ParseOptionString(text, options); });
  }
  // Channels, Console and parser are new on each call, while tables, files and tester carry over.
  // Only ProgramExit is caught here: a FileFault passes through to the caller, and the flush and
  // the checks behind it are then skipped.
  template <typename Action>
  std::string Run(Action action) {
    StringChannel screen, standardOutput;
    Console console(screen, standardOutput);
    OptionParser parser(tables, tester, console);
    try {
      action(parser);
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, kFatalExitCode);
    }
    // Flushed before the text is read, so that output still held by the Console is not missed.
    console.Flush();
    EXPECT_EQ(standardOutput.text, "");
    return screen.text;
  }

  CaseTables tables;
  // Members are built in the order of declaration, so the files must stand before the tester that
  // takes them.
  FakeFiles files;
  FileTester tester{files};
  std::vector<OptionDescriptor> parameters = ProgramParameterTable();
  std::vector<OptionDescriptor> options = ProgramOptionTable();
};

TEST_F(OptionParserTest, FindOptionTakesUniqueAbbreviations) {
  struct Case {
    std::string name;
    int index;
  };
  // Results count from 1, the kOpt positions from 0: "pas" gives 8 where kOptPascal is 7. "PA"
  // begins both PAGELGT and PASCAL, hence -1, and the empty name begins every entry. "XRAYS" is
  // longer than XRAY and fits nothing.
  const Case cases[] = {
      {"P", -1}, {"PA", -1},     {"PAG", 5},      {"pas", 8}, {"I", 1},     {"K", 2},
      {"H", 3},  {"T", 4},       {"C", 6},        {"X", 7},   {"XRAYS", 0}, {"include", 1},
      {"", -1},  {"PAGELGT", 5}, {"PAGELGTX", 0}, {"Q", 0},
  };
  StringChannel screen, standardOutput;
  Console console(screen, standardOutput);
  OptionParser parser(tables, tester, console);
  for (const Case& c : cases) EXPECT_EQ(parser.FindOption(c.name, options), c.index) << c.name;

  // A name typed in full that begins another name is ambiguous; past 8 characters nothing fits.
  std::vector<OptionDescriptor> table = {Descriptor(kSwitch, "LIST"),
                                         Descriptor(kSwitch, "LISTING"),
                                         Descriptor(kSwitch, "ABCDEFGHIJ")};
  EXPECT_EQ(parser.FindOption("LIST", table), -1);
  EXPECT_EQ(parser.FindOption("LISTI", table), 2);
  EXPECT_EQ(parser.FindOption("ABCDEFGH", table), 3);
  // These nine letters do begin the third name, so the 0 comes from the length alone.
  EXPECT_EQ(parser.FindOption("ABCDEFGHI", table), 0);
}

TEST_F(OptionParserTest, PeekValueGivesWhatTheLastWordForAnOptionWouldSet) {
  struct Case {
    std::vector<std::string_view> words;
    std::string value;
  };
  // Differs from the table's default TURBO, so the first case proves that the current value is
  // returned, not the built-in one.
  options[kOptPascal].value = "FROM-ENV";
  // The index is a position from 0 here, unlike the result of FindOption. In the last case
  // "-PASCALS" names no option and is passed over, while "-PAS" does name it without a value; the
  // answer is therefore empty and does not fall back to FROM-ENV.
  const Case cases[] = {{{}, "FROM-ENV"},
                        {{"-PASCAL:FPC"}, "FPC"},
                        {{"-pas:fpc", "--pascal=Delphi", "-X"}, "Delphi"},
                        {{"-PAS:FPC", "-PAG:60", "-P:TURBO"}, "FPC"},  // -P fits two options
                        {{"-PASCALS:FPC", "-PAS"}, ""}};
  StringChannel screen, standardOutput;
  Console console(screen, standardOutput);
  OptionParser parser(tables, tester, console);
  for (const Case& c : cases) EXPECT_EQ(parser.PeekValue(c.words, options, kOptPascal), c.value) << c.value;
}

TEST_F(OptionParserTest, AsksTheProjectTestOnlyOfADirectoryAndTakesAListAsItStands) {
  struct Case {
    std::vector<std::string> arguments;
    bool taken;            // what the test answers
    std::string fault;     // the Console's line, "" for none
    bool asked;
    std::string value;
  };
  // The directory is taken without ".IND" when the test agrees and ends in a FileFault when it
  // does not. The list is taken although its row answers false, because the test is not asked
  // about it.
  const Case cases[] = {
      {{"tree", "-PAS:FPC"}, true, "", true, "TREE"},
      {{"tree", "-PAS:FPC"}, false, "", true, ""},
      {{"prog", "-PAS:FPC"}, true, "", false, "PROG.IND"},
      {{"@units", "-X"}, false, "", false, "@UNITS"},
  };
  for (const Case& c : cases) {
    parameters = ProgramParameterTable();
    options = ProgramOptionTable();
    bool asked = false;
    std::vector<std::string_view> told;
    std::string fault;
    try {
      // Assigned only when Run returns; after a FileFault it stays empty, which is what the
      // refused row expects.
      fault = Run([&](OptionParser& parser) {
        parser.SetProjectSourceTest([&](const std::vector<std::string_view>& words) {
          asked = true;
          // Copies the views, not the characters, so the text behind them must still exist when
          // they are compared below.
          told = words;
          return c.taken;
        });
        parser.ParseCommandLine(c.arguments, parameters, options);
      });
    } catch (const FileFault& refused) {
      // A directory that the test does not take is refused as before.
      EXPECT_EQ(refused.reason, kIsADirectoryReason);
      EXPECT_TRUE(c.value.empty());
    }
    EXPECT_EQ(fault, c.fault) << c.arguments[0];
    EXPECT_EQ(asked, c.asked) << c.arguments[0];
    if (asked) EXPECT_EQ(told, std::vector<std::string_view>{"-PAS:FPC"});
    // An empty value marks the refused row, where no parameter has been filled in.
    if (!c.value.empty()) {
      EXPECT_EQ(parameters[kParamInput].value, c.value) << c.arguments[0];
      EXPECT_TRUE(parameters[kParamInput].isSet);
    }
  }
}

TEST_F(OptionParserTest, OptionValues) {
  struct Case {
    std::vector<std::string> arguments;
    int option;
    std::string value;
    int32_t number;
  };
  // A switch without a value means ON, a text option without one becomes empty. The first ":" or
  // "=" ends the name and later ones belong to the value, so "-TITLE=x:y=z" gives "x:y=z". A
  // number keeps its typed text beside the result: "$3C" is 3 * 16 + 12 = 60. When an option is
  // repeated, the last value stands.
  const Case cases[] = {
      {{"-INCLUDE"}, kOptInclude, "ON", 0},
      {{"-INCLUDE:"}, kOptInclude, "ON", 0},
      {{"-INCLUDE:on"}, kOptInclude, "ON", 0},
      {{"-include:off"}, kOptInclude, "OFF", 0},
      {{"--include=Off"}, kOptInclude, "OFF", 0},
      {{"-x"}, kOptXray, "ON", 0},
      {{"-XRAY", "-XRAY:off"}, kOptXray, "OFF", 0},
      {{"-PAGELGT:60"}, kOptPagelgt, "60", 60},
      {{"-PAGELGT:$3C"}, kOptPagelgt, "$3C", 60},
      {{"-PAGELGT:-5"}, kOptPagelgt, "-5", -5},
      {{"-pag= 7"}, kOptPagelgt, " 7", 7},
      {{"-PAG:$FFFFFFFF"}, kOptPagelgt, "$FFFFFFFF", -1},
      {{"-PAG:10", "-PAG:20"}, kOptPagelgt, "20", 20},
      {{"-C:20"}, kOptColumns, "20", 20},
      {{"-TITLE:a:b"}, kOptTitle, "a:b", 0},
      {{"-TITLE:my-prog/a"}, kOptTitle, "my-prog/a", 0},
      {{"-TITLE=x:y=z"}, kOptTitle, "x:y=z", 0},
      {{"-TITLE"}, kOptTitle, "", 0},
      {{"--pascal=zep286"}, kOptPascal, "zep286", 0},
  };
  for (const Case& c : cases) {
    options = ProgramOptionTable();
    EXPECT_EQ(Parse(c.arguments), "") << c.arguments[0];
    const OptionDescriptor& option = options[c.option];
    EXPECT_TRUE(option.isSet) << c.arguments[0];
    EXPECT_EQ(option.value, c.value) << c.arguments[0];
    // In rows of other kinds the expected number is a mere filler and is not compared.
    if (option.kind == kNumber) {
      EXPECT_EQ(option.number, c.number) << c.arguments[0];
    }
  }
}

TEST_F(OptionParserTest, DefaultsStayWhereNothingIsGiven) {
  EXPECT_EQ(Parse({"-TITLE:t"}), "");
  EXPECT_FALSE(options[kOptPagelgt].isSet);
  // Written as plain numbers, so a change of kDefaultPageLength or kDefaultColumns has to be
  // repeated here.
  EXPECT_EQ(options[kOptPagelgt].number, 46);
  EXPECT_EQ(options[kOptColumns].number, 15);
  EXPECT_EQ(options[kOptXray].value, "OFF");
  EXPECT_EQ(options[kOptPascal].value, "TURBO");
  EXPECT_FALSE(parameters[kParamInput].isSet);
  // Until a source is given, the value holds the default extension and not a file name.
  EXPECT_EQ(parameters[kParamInput].value, ".IND");
  EXPECT_FALSE(parameters[kParamOutput].isSet);
}

TEST_F(OptionParserTest, Faults) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // Value faults show the full option name with the value as typed, so "-i:yes" is reported as
  // "-INCLUDE:yes"; unknown and ambiguous names appear as typed, without the value and with one
  // "-". The rows that begin with "-XRAYS" fix the order: the count of positional words and the
  // source file are judged before any option. Among options, the first faulty one from the left is
  // reported.
  const Case cases[] = {
      {{"-INCLUDE:yes"}, "Illegal ON/OFF option: -INCLUDE:yes"},
      {{"-i:yes"}, "Illegal ON/OFF option: -INCLUDE:yes"},
      {{"-XRAY", "-XRAY:yes"}, "Illegal ON/OFF option: -XRAY:yes"},
      {{"-PAGELGT:60x"}, "Illegal numeric option: -PAGELGT:60x"},
      {{"-PAGELGT:2147483648"}, "Illegal numeric option: -PAGELGT:2147483648"},
      {{"-PAGELGT"}, "Illegal numeric option: -PAGELGT:"},
      {{"-pag:"}, "Illegal numeric option: -PAGELGT:"},
      {{"-P"}, " Option not unique:  -P"},
      {{"-pa:1"}, " Option not unique:  -pa"},
      {{"-XRAYS"}, " Option not found:  -XRAYS"},
      {{"--xrays=on"}, " Option not found:  -xrays"},
      {{"-TITLE:a", "-b"}, " Option not found:  -b"},
      // A lone "-" is positional: as the source it is never read from standard input.
      {{"-"}, "File not known, parameter: -"},
      {{"-:X"}, " Option must be specifyed: -"},
      {{"--=X"}, " Option must be specifyed: -"},
      {{"PROG", "OUT", "THIRD"}, "Too many parameters"},
      {{"-XRAYS", "PROG", "OUT", "THIRD"}, "Too many parameters"},
      {{"MISSING"}, "File not known, parameter: MISSING"},
      {{"-XRAYS", "missing"}, "File not known, parameter: missing"},
      {{"PROG", "-X", "-XRAYS", "-INCLUDE:yes"}, " Option not found:  -XRAYS"},
  };
  for (const Case& c : cases) {
    // Words ahead of the faulty one have already changed the tables, so each row needs them new.
    parameters = ProgramParameterTable();
    options = ProgramOptionTable();
    EXPECT_EQ(Parse(c.arguments), "Parameters: " + c.line + "\r\n") << c.arguments[0];
  }
}

TEST_F(OptionParserTest, InputFileName) {
  struct Case {
    std::string typed;
    std::string value;
    std::string typedWithExtension;
  };
  // The value is the upper-cased name used for the lookup, while the typed form keeps its case;
  // both receive ".IND" when the name has no dot.
  const Case cases[] = {
      {"PROG", "PROG.IND", "PROG.IND"},
      {"prog", "PROG.IND", "prog.IND"},
      {"prog.pas", "PROG.PAS", "prog.pas"},  // read only, still accepted
      {"../prog", "../PROG", "../prog"},     // the dot in the directory counts
      {"dir/prog-1", "DIR/PROG-1.IND", "dir/prog-1.IND"},
  };
  for (const Case& c : cases) {
    parameters = ProgramParameterTable();
    files.asked.clear();
    EXPECT_EQ(Parse({c.typed}), "") << c.typed;
    const OptionDescriptor& input = parameters[kParamInput];
    EXPECT_TRUE(input.isSet) << c.typed;
    EXPECT_EQ(input.value, c.value);
    EXPECT_EQ(input.typed, c.typedWithExtension);
    // Comparing the whole log also proves that the source is tried exactly once, under its final
    // name and for reading only.
    EXPECT_EQ(files.asked, (std::vector<std::pair<std::string, int>>{{c.value, kOpenReadOnly}}));
  }
}

TEST_F(OptionParserTest, PositionalWords) {
  // Empty words are skipped and use up no position, so "prog" is still the source and the last
  // word the listing.
  EXPECT_EQ(Parse({"", "-X", "prog", "", "out-1/List.lst"}), "");
  EXPECT_EQ(parameters[kParamInput].value, "PROG.IND");
  EXPECT_TRUE(parameters[kParamOutput].isSet);
  EXPECT_EQ(parameters[kParamOutput].value, "OUT-1/LIST.LST");
  EXPECT_EQ(parameters[kParamOutput].typed, "out-1/List.lst");
  EXPECT_EQ(options[kOptXray].value, "ON");

  // Behind "--" every word is positional, even one that begins with "-".
  parameters = ProgramParameterTable();
  options = ProgramOptionTable();
  // Only the first "--" ends the options; the second is an ordinary word and becomes the listing
  // name.
  EXPECT_EQ(Parse({"-X", "--", "-prog", "--"}), "");
  EXPECT_EQ(parameters[kParamInput].value, "-PROG.IND");
  EXPECT_EQ(parameters[kParamOutput].value, "--");
  EXPECT_TRUE(options[kOptXray].isSet);

  // A lone "-" is a positional word wherever it stands: the listing on standard output.
  parameters = ProgramParameterTable();
  options = ProgramOptionTable();
  EXPECT_EQ(Parse({"-X", "prog", "-"}), "");
  EXPECT_EQ(parameters[kParamOutput].typed, "-");
  EXPECT_TRUE(options[kOptXray].isSet);

  parameters = ProgramParameterTable();
  // A command line without words is no fault for the parser: the source simply stays unset.
  EXPECT_EQ(Parse({}), "");
  EXPECT_FALSE(parameters[kParamInput].isSet);
}

TEST_F(OptionParserTest, ParametersOfOtherKinds) {
  parameters = {Descriptor(kSwitch, "S"), Descriptor(kNumber, "N"), Descriptor(kNoSuchKind, "Z")};
  options = {Descriptor(kFileName, "NAME", ".DAT"), Descriptor(kNoSuchKind, "ODD")};
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // The tables are not renewed between rows. A descriptor of an unknown kind is reported only once
  // a word reaches it, and then by its own name: "z" shows as Z, "-O:1" as ODD.
  const Case cases[] = {
      {{"maybe"}, "Illegal ON/OFF parameter: maybe"},
      {{"on", "12a"}, "Illegal numeric parameter: 12a"},
      {{"on", "$10", "z"}, "Illegal syntax, option: Z"},
      {{"-NAME:v"}, "File not known, option: -NAME:v"},
      {{"-O:1"}, "Illegal syntax, option: ODD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.arguments), "Parameters: " + c.line + "\r\n") << c.arguments[0];
  }
  // Left by the third row, whose first two words were applied before the third one failed; "$10"
  // is 16.
  EXPECT_EQ(parameters[0].value, "ON");
  EXPECT_EQ(parameters[1].number, 16);

  // The extension becomes ".IND" because PROG.IND is among the fake files, so the name can now be
  // found.
  options[0] = Descriptor(kFileName, "NAME", ".IND");
  EXPECT_EQ(Parse({"-name:prog"}), "");
  EXPECT_EQ(options[0].value, "PROG.IND");
  EXPECT_EQ(options[0].typed, "prog.IND");
  // Behind "--" the word "-1" is a number for the second parameter instead of an option name.
  EXPECT_EQ(Parse({"OFF", "--", "-1"}), "");
  EXPECT_EQ(parameters[0].value, "OFF");
  EXPECT_EQ(parameters[1].number, -1);
}

TEST_F(OptionParserTest, FileOpenModeIsReadOnlyForTheParseOnly) {
  // PROG.PAS refuses this mode, so the parse can succeed only by switching to read-only itself,
  // and it must put the caller's mode back afterwards.
  tester.SetFileOpenMode(kOpenWriteOnly);
  EXPECT_EQ(Parse({"prog.pas"}), "");
  EXPECT_EQ(files.asked.at(0).second, kOpenReadOnly);
  EXPECT_EQ(tester.FileOpenMode(), kOpenWriteOnly);
  EXPECT_EQ(ParseOptions("-XRAY"), "");
  EXPECT_EQ(tester.FileOpenMode(), kOpenWriteOnly);
}

TEST_F(OptionParserTest, OptionString) {
  // Blanks and tabs separate the options; a "-" inside a value does not start a new one.
  EXPECT_EQ(ParseOptions(" -X  -PAGELGT:60\t--title=a-b/c "), "");
  EXPECT_EQ(options[kOptXray].value, "ON");
  EXPECT_EQ(options[kOptPagelgt].number, 60);
  EXPECT_EQ(options[kOptTitle].value, "a-b/c");
  EXPECT_EQ(ParseOptions(""), "");
  // In an option string the first option may come without its "-"; on a command line such a word
  // would be positional.
  EXPECT_EQ(ParseOptions("include:off"), "");
  EXPECT_EQ(options[kOptInclude].value, "OFF");
  // Taken from elsewhere than the command line, faults are reported as the environment's.
  EXPECT_EQ(ParseOptions("-X:maybe"), "Environment: Illegal ON/OFF option: -XRAY:maybe\r\n");
  // A lone "-" is an option without a name here, whereas on the command line it is a positional
  // word.
  EXPECT_EQ(ParseOptions("-X -"), "Environment:  Option must be specifyed: -\r\n");
}

TEST(ReadNumberTest, Syntax) {
  struct Case {
    std::string text;
    bool accepted;
    int32_t number;
  };
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // Hex digits may fill all 32 bits, so "$FFFFFFFF" is -1 and its negation 1; leading zeros do not
  // count towards the limit. Decimal digits stop at 2147483647 with either sign, so the smallest
  // value can be written only as "$80000000". Blanks are accepted in front only, and a tab is not
  // a blank.
  const Case cases[] = {
      {"60", true, 60},
      {"  60", true, 60},
      {"+60", true, 60},
      {"-60", true, -60},
      {"007", true, 7},
      {"$3C", true, 60},
      {"$3c", true, 60},
      {"-$3C", true, -60},
      {"$FFFFFFFF", true, -1},
      {"-$FFFFFFFF", true, 1},
      {"$80000000", true, kMin},
      {"$000000010", true, 16},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483648", false, 0},
      {"$100000000", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"60x", false, 0},
      {"6 0", false, 0},
      {"60 ", false, 0},
      {"0x10", false, 0},
      {"--5", false, 0},
      {"$-5", false, 0},
      {"$G", false, 0},
      {"\t5", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value no row expects, so a refused text must be seen to set the number to 0.
    int32_t number = 99;
    EXPECT_EQ(ReadNumber(c.text, number), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(number, c.number) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace vinta
