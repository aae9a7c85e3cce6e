/*
 * Runs the program against a TestMachine with made-up files, heap and standard output, and
 * compares exit codes, console text and written files with exact values. The first tests go step
 * by step through a ScanHarness: settings are changed, Scan reads the source, EndRun closes the
 * run. Most later ones call RunProgram with command-line arguments, so that a stop anywhere shows
 * as an exit code. The tags test lies between the two: it calls reset, set-up and end itself and
 * feeds the listener by hand in place of the main loop.
 */
#include "main/main_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exit.h"
#include "main/set_up.h"
#include "testing/made_declaration.h"
#include "testing/test_machine.h"

namespace vinta {
namespace {

/// How many more names beginning with "A" the table holds beside the reserved words.
int32_t FreeSlotsForA(ScanHarness& h) {
  // Follows the probe sequence of such a name: slots 340, 341, 344, 349 and so on, k * k past the
  // start and wrapped at kTableModulus. A slot whose key is not blank is lost to new names, so
  // with 5 of them taken the result is kProbeLength - 5. Ask before the scan, which fills these
  // slots itself.
  int32_t taken = 0;
  for (int32_t k = 0; k < kProbeLength; ++k) {
    taken += !IsBlankKey(h.run.table.Entry((340 + k * k) % kTableModulus).key);
  }
  return kProbeLength - taken;
}

/// One name beginning with "A" a line, more than the table holds.
std::string ANames() {
  // The names run from a1000 to a2099, all different, so none finds its own earlier entry in place
  // of a free slot. With one a line, the line of the first name dropped tells how many fitted.
  std::string names;
  for (int i = 0; i < 1100; ++i) names += "a" + std::to_string(1000 + i) + "\n";
  return names;
}

TEST(EndOfRunTest, OverflowWarningAfterThreeEmptyLines) {
  // Empty lines in front, so that the first name dropped stands on line 1234.
  ScanHarness probe("");
  ScanHarness h(std::string(static_cast<size_t>(1233 - FreeSlotsForA(probe)), '\n') + ANames(),
                Dialect::Turbo, 30000);
  h.run.settings.keywordStats = false;
  h.Scan();
  h.EndRun();
  // The first line end closes the line of page numbers; the next three are the empty lines.
  EXPECT_EQ(h.ConsoleText(), "\b\b\b  1\b\b\b  2\r\n\r\n\r\n\r\n"
                             "***** warning: hash table overflow at line: 1234\r\n");
}

TEST(EndOfRunTest, OverflowOfARealSourceIsReported) {
  ScanHarness h(ANames(), Dialect::Turbo, 30000);
  h.run.settings.keywordStats = false;
  // The reserved words already hold some slots of the sequence that every A-name probes.
  int32_t free = FreeSlotsForA(h);
  h.Scan();
  int32_t line = h.run.table.FirstOverflowLine();
  EXPECT_EQ(line, free + 1);
  h.EndRun();
  EXPECT_TRUE(h.ConsoleText().ends_with("\r\n\r\n\r\n\r\n***** warning: hash table overflow at line: " +
                                        std::to_string(line) + "\r\n"));
}

TEST(EndOfRunTest, TraceShowsTheHeapUsedSinceSetUp) {
  ScanHarness h("begin x y z x end\n");
  h.run.settings.keywordStats = false;
  // The used heap is counted from this mark, so it must be set before the scan; what the harness
  // took earlier stays out of the sum.
  h.run.state.heapMark = h.machine.heap.LargestFreeBlock();
  h.Scan();
  // Switched on after the scan, so that the exact text below covers the trace of the end of the
  // run alone.
  h.run.settings.trace = true;
  h.EndRun();
  // One RefNode for each occurrence, not for each name: x, y, z and x again make 4. The reserved
  // words begin and end add none.
  std::string used = std::to_string(4 * kRefNodeBytes);
  std::string remaining = std::to_string(h.machine.heap.LargestFreeBlock());
  EXPECT_EQ(h.ConsoleText(), "\b\b\b  1\b\b\b  2\r\n Heap storage used: " + used + " bytes.  " +
                                 remaining + " remaining. \r\n");
}

// The keyword statistics keep the harness's setting here, unlike in the tests above. That gives
// one page, and its number on the console, although no line was read.
TEST(EndOfRunTest, EmptySourceEndsNormallyWithAnEmptyIndex) {
  ScanHarness h("");
  h.Scan();
  h.EndRun();
  EXPECT_EQ(h.run.state.lineNumber, 0);
  EXPECT_EQ(h.listingText.text, PageHeaderText("TEST.PAS", 1));  // the statistics page alone
  EXPECT_EQ(h.ConsoleText(), "\b\b\b  1\r\n");
}

TEST(FatalErrorTest, WritesOneLineAndStopsWithOne) {
  ScanHarness h("x\n");
  try {
    // FatalError leaves by throwing ProgramExit; if it returned, the next line would fail the
    // test.
    FatalError(h.run, " Option not valid ");
    ADD_FAILURE() << "no stop";
  } catch (const ProgramExit& stop) {
    EXPECT_EQ(stop.code, 1);
  }
  EXPECT_EQ(h.ConsoleText(), " *** VINTA ERROR ***  Option not valid \r\n");
  // Text still waiting in the listing would go unseen without this, and the check for an empty
  // listing would prove nothing.
  h.run.listing->Drain();
  EXPECT_EQ(h.listingText.text, "");
}

TEST(RunProgramTest, TooLittleHeapStopsBeforeAnythingIsOpened) {
  TestMachine machine({"PROG.PAS"});
  machine.files.AddFile("PROG.PAS", "x\n");
  machine.heap = HeapBudget(kTableHeapReserve);
  EXPECT_EQ(RunProgram(machine.services), 1);
  // The message goes to the screen and leaves standard output empty.
  EXPECT_EQ(machine.ScreenText(), " Not sufficient Heap storage. VINTA aborted. \r\n");
  EXPECT_EQ(machine.OutText(), "");
  EXPECT_FALSE(machine.files.Has("PROG.VNL"));
}

TEST(RunProgramTest, HeapRunningOutWhileScanningStopsAtOnce) {
  TestMachine machine({"PROG.PAS"});
  machine.files.AddFile("PROG.PAS", "x\n");
  // The table, then 24 bytes: enough for the chunk of IMPLEMENTATION, none for a RefNode.
  machine.heap = HeapBudget(kSymbolEntryBytes * kTableSlots +
                            static_cast<int64_t>(sizeof(NameChunk)));
  // The stop comes after page 1 was begun, so the message follows the page number on the same
  // line. No listing file may be left behind.
  EXPECT_EQ(RunProgram(machine.services), 1);
  EXPECT_TRUE(machine.OutText().ends_with(
      "   Page:   0\b\b\b  1 Not sufficient Heap storage. VINTA aborted. \r\n"));
  EXPECT_FALSE(machine.files.Has("PROG.VNL"));
}

class ListingAsInclude : public testing::TestWithParam<const char*> {};

TEST_P(ListingAsInclude, IsAClashAndTheFileStaysAsItWas) {
  // The listing on a standard output that is the include file, as in "vinta q.pas - 1<>q.inc".
  TestMachine machine({"Q.PAS", "-", GetParam()});
  machine.files.AddFile("Q.PAS", "program Q;\n{$I Q.INC}\nbegin\nend.\n");
  machine.files.AddFile("Q.INC", "const A = 1;\n");
  machine.files.SetStandardOutput("Q.INC");
  EXPECT_EQ(RunProgram(machine.services), 1);
  EXPECT_TRUE(machine.ScreenText().ends_with("\r\n *** VINTA ERROR ***  FileName Clash\r\n"))
      << machine.ScreenText();
  // The run had already begun its listing, yet none of it may have reached the file behind
  // standard output.
  EXPECT_EQ(machine.files.Content("Q.INC"), "const A = 1;\n");
}

// The clash must be found in both dialects, with the same message and exit code.
INSTANTIATE_TEST_SUITE_P(RunProgramTest, ListingAsInclude,
                         testing::Values("-PASCAL:TURBO", "-PASCAL:FPC"));

TEST(RunProgramTest, StandardOutputThatIsAFileGetsTheListingAtTheEnd) {
  TestMachine machine({"Q.PAS", "-"});
  machine.files.AddFile("Q.PAS", "program Q;\nbegin\nend.\n");
  machine.files.AddFile("LOG.TXT", "before\r\n");
  machine.files.SetStandardOutput("LOG.TXT");
  EXPECT_EQ(RunProgram(machine.services), 0);
  std::string log = machine.files.Content("LOG.TXT");
  // The listing is added behind what the file already held, so "before" still leads.
  EXPECT_TRUE(log.starts_with("before\r\n") && log.find("\r\nPROGRAM            1\r\n") != std::string::npos) << log;
}

/// Where the counters of the tests of wide counts start: the lines and the pages of a
/// short source go past 2^31, where 32-bit counters turn negative, past 2^32, or to
/// numbers of 17 digits.
constexpr int64_t kNearWrap = (int64_t{1} << 31) - 3;
constexpr int64_t kNearUnsignedWrap = (int64_t{1} << 32) - 3;
constexpr int64_t kNearSeventeenDigits = 9999999999999997;

const char kWideSource[] = "program P;\nvar x: integer;\nbegin\n  x := 1;\n  x := x + 1\nend.\n";
const char kWideBracketFault[] = "program P;\nbegin\n  x := (1;\nend.\n";

// One run and the texts expected of it. The arguments must name PROG.PAS, the file under which the
// test stores `source`.
struct WideCountCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* label;
  std::vector<std::string> args;
  // The number before the first: the first line and the first page are both start + 1.
  int64_t start;
  const char* written;  // the file the run writes
  // Each part must occur somewhere in the file; their order is not checked.
  std::vector<std::string> inWritten;
  std::string onConsole;
  const char* source = kWideSource;
};

// GoogleTest finds this by its name and shows the label in a failure instead of the raw bytes of
// the struct.
void PrintTo(const WideCountCase& c, std::ostream* out) { *out << c.label; }

class WideCounts : public testing::TestWithParam<WideCountCase> {};

TEST_P(WideCounts, CountOnPastTheLimitsOfNarrowerCounters) {
  const WideCountCase& c = GetParam();
  TestMachine machine(c.args);
  machine.files.AddFile("PROG.PAS", c.source);
  // Lines and pages start from the same number, so one run takes both past the limit. It must be
  // set before RunProgram, which does the whole run.
  machine.services.counterStart = CounterStart{c.start, c.start};
  EXPECT_EQ(RunProgram(machine.services), 0);
  std::string written = machine.files.Content(c.written);
  for (const std::string& part : c.inWritten) EXPECT_NE(written.find(part), std::string::npos) << part << "\n" << written;
  EXPECT_NE(machine.OutText().find(c.onConsole), std::string::npos) << machine.OutText();
}

// The first three pages counted on from kNearWrap. Three backspaces stand before each number, just
// as before the narrow "  1".
const char kPagesPastTwoToThe31[] = "\b\b\b2147483646\b\b\b2147483647\b\b\b2147483648\r\n";

INSTANTIATE_TEST_SUITE_P(
    RunProgramTest, WideCounts,
    testing::Values(
        WideCountCase{"Listing",
                      {"PROG.PAS"},
                      kNearWrap,
                      "PROG.VNL",
                      {"Page2147483646\r\n\r\n2147483646 program P; \r\n2147483647 var x: integer; \r\n"
                       "2147483648 begin \r\n",
                       "2147483651 end. \r\n",
                       "\r\nx           2147483647*2147483649=2147483650=2147483650 \r\n", "Page2147483648\r\n"},
                      kPagesPastTwoToThe31},
        WideCountCase{"ObjectPascalListing",
                      {"PROG.PAS", "-PASCAL:FPC"},
                      kNearWrap,
                      "PROG.VNL",
                      {"\r\n2147483648 begin \r\n", "\r\n1           2147483649 2147483650 \r\n",
                       "\r\nx           2147483647*2147483649=2147483650=2147483650 \r\n", "Page2147483648\r\n"},
                      kPagesPastTwoToThe31},
        WideCountCase{"Json",
                      {"PROG.PAS", "-FORMAT:JSON"},
                      kNearWrap,
                      "PROG.JSONL",
                      {"\"name\":\"x\",\"spelling\":\"x\",\"file\":1,\"line\":2147483649,\"column\":3,",
                       "{\"type\":\"end\",\"lines\":2147483651,\"files\":1,\"entries\":4,\"refs\":8,"},
                      kPagesPastTwoToThe31},
        WideCountCase{"ObjectPascalJson",
                      {"PROG.PAS", "-PASCAL:DELPHI", "-FORMAT:JSON"},
                      kNearWrap,
                      "PROG.JSONL",
                      {"\"name\":\"x\",\"spelling\":\"x\",\"file\":1,\"line\":2147483649,\"column\":3,",
                       "{\"type\":\"end\",\"lines\":2147483651,\"files\":1,\"entries\":4,\"refs\":8,"},
                      kPagesPastTwoToThe31},
        WideCountCase{"Html",
                      {"PROG.PAS", "-FORMAT:HTML"},
                      kNearWrap,
                      "PROG.HTML",
                      {"<a id=\"L2147483648\" href=\"#L2147483648\">2147483648</a> <b>begin</b>",
                       "<a class=\"m1\" href=\"#L2147483650\">2147483650=</a>",
                       "<th scope=\"row\">Lines</th><td class=\"num\">2147483651</td>"},
                      kPagesPastTwoToThe31},
        WideCountCase{"BracketReport",
                      {"PROG.PAS", "-FORMAT:JSON"},
                      kNearWrap,
                      "PROG.JSONL",
                      {"\"kind\":\"bracket\",\"file\":1,\"line\":2147483648,"},
                      " 2147483648\r\n",
                      kWideBracketFault},
        WideCountCase{"ListingPastTwoToThe32",
                      {"PROG.PAS"},
                      kNearUnsignedWrap,
                      "PROG.VNL",
                      {"\r\n4294967296 begin \r\n",
                       "\r\nx           4294967295*4294967297=4294967298=4294967298 \r\n", "Page4294967296\r\n"},
                      "\b\b\b4294967296\r\n"},
        WideCountCase{"ObjectPascalListingPastTwoToThe32",
                      {"PROG.PAS", "-PASCAL:FPC"},
                      kNearUnsignedWrap,
                      "PROG.VNL",
                      {"\r\n4294967296 begin \r\n",
                       "\r\nx           4294967295*4294967297=4294967298=4294967298 \r\n"},
                      "\b\b\b4294967296\r\n"},
        WideCountCase{"ObjectPascalJsonPastTwoToThe32",
                      {"PROG.PAS", "-PASCAL:FPC", "-FORMAT:JSON"},
                      kNearUnsignedWrap,
                      "PROG.JSONL",
                      {"\"name\":\"x\",\"spelling\":\"x\",\"file\":1,\"line\":4294967297,\"column\":3,",
                       "{\"type\":\"end\",\"lines\":4294967299,"},
                      "\b\b\b4294967296\r\n"},
        WideCountCase{"HtmlIndexPastSixteenDigits",
                      {"PROG.PAS", "-FORMAT:HTML"},
                      kNearSeventeenDigits,
                      "PROG.HTML",
                      {"<dt id=\"i-x\">x</dt><dd class=\"refs\"><a class=\"m0\" href=\"#L9999999999999999\">"
                       "9999999999999999*</a> <a class=\"m1\" href=\"#L10000000000000001\">10000000000000001=</a> "
                       "<a class=\"m1\" href=\"#L10000000000000002\">10000000000000002=</a> "
                       "<a class=\"m3\" href=\"#L10000000000000002\">10000000000000002</a> </dd>"},
                      "\b\b\b9999999999999998"}),
    [](const testing::TestParamInfo<WideCountCase>& info) { return info.param.label; });

TEST(TagsRunTest, TheTagsFormHearsTheDeclarationsAndItsPathsLeadFromItsDirectory) {
  TestMachine machine({"src/shapes.pas", "src/inc/shapes.tags", "-PASCAL:FPC", "-FORMAT:TAGS"});
  machine.files.AddFile("src/shapes.pas", "unit Shapes;\ninterface\nimplementation\nend.\n");
  machine.files.AddDirectory("src/inc");
  // The qualifier is needed: inside a test, plain Run would find the member function of
  // testing::Test.
  vinta::Run run(machine.services);
  ResetRunState(run);
  SetUpRun(run);
  // An ASSERT, because the listener is called through this pointer below.
  ASSERT_NE(run.declarationListener, nullptr);
  EXPECT_EQ(run.tokenListener, nullptr);
  // Gives number 2 a path, so that the declaration of FSide, which stands in file 2, can be
  // written with it.
  run.form->OnFileOpened(2, "src/inc/fields.inc", 1, 5);
  run.declarationListener->OnDeclaration(MadeDeclaration("TShape", DeclKind::Type, 1, 4));
  run.declarationListener->OnDeclaration(MadeDeclaration("FSide", DeclKind::Field, 2, 1, OwnerKind::Structure, "TShape"));
  EndOfRun(run);
  // The end of the run also takes the listener away, so it must not be called from here on.
  EXPECT_EQ(run.declarationListener, nullptr);
  // Sorted without regard to case, FSide comes first although TShape was told first. The paths
  // start from src/inc: src/inc/fields.inc shortens to fields.inc, and src/shapes.pas becomes
  // ../shapes.pas.
  EXPECT_EQ(machine.files.Content("src/inc/shapes.tags"),
            "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
            "!_TAG_FILE_SORTED\t2\t/0=unsorted, 1=sorted, 2=foldcase/\n"
            "FSide\tfields.inc\t1;\"\tkind:field\tclass:TShape\n"
            "TShape\t../shapes.pas\t4;\"\tkind:type\n");
}

constexpr char kShapesSource[] =
    "unit Shapes;\n"
    "interface\n"
    "type TShape = class end;\n"
    "implementation\n"
    "{ not closed\n";

/// The rows of `table` in `database`, each as its values joined by "|".
std::vector<std::string> Rows(const MemoryDatabase& database, const char* table) {
  std::vector<std::string> rows;
  const HeldTable* held = database.Table(table);
  // A missing table gives a row of its own, so that a failed comparison tells it from an empty
  // one.
  if (held == nullptr) return {"no table"};
  for (const auto& row : held->rows) {
    std::string text;
    for (const HeldValue& value : row) {
      if (!text.empty()) text += "|";
      // At most one of the two tests matches a value; one that is neither number nor text adds
      // nothing, and its place stays empty between the bars.
      if (const auto* number = std::get_if<int64_t>(&value)) text += std::to_string(*number);
      if (const auto* word = std::get_if<std::string>(&value)) text += *word;
    }
    rows.push_back(text);
  }
  return rows;
}

// The MESSAGES option and the exit code that the same faulty source must then give.
struct SqliteRunCase {
  const char* label;
  const char* messages;  // the MESSAGES option
  int code;
};

void PrintTo(const SqliteRunCase& c, std::ostream* out) { *out << c.label; }

class SqliteRun : public testing::TestWithParam<SqliteRunCase> {};

TEST_P(SqliteRun, WritesTheSourcesFactsAsItsDatabaseAndFailsOnlyForBuildTools) {
  TestMachine machine({"src/shapes.pas", "-PASCAL:FPC", "-FORMAT:SQLITE", GetParam().messages});
  machine.files.AddFile("src/shapes.pas", kShapesSource);
  EXPECT_EQ(RunProgram(machine.services), GetParam().code) << machine.ScreenText();
  // Looks for a committed database, so one that was begun and then dropped does not count.
  const MemoryDatabase* db = machine.files.CommittedDatabase("src/shapes.db");
  ASSERT_NE(db, nullptr) << machine.ScreenText();
  EXPECT_EQ(Rows(*db, "meta"), std::vector<std::string>{"VINTA|1.1|1|FPC|1991-03-07|09:05"});
  EXPECT_EQ(Rows(*db, "files"), std::vector<std::string>{"1|src/shapes.pas"});
  EXPECT_EQ(Rows(*db, "scopes"), (std::vector<std::string>{"1|", "2|Shapes"}));
  // In the second row, 3 and 6 are the line and column of TShape in the source.
  EXPECT_EQ(Rows(*db, "decls"),
            (std::vector<std::string>{"1|Shapes|unit|1|1|1|6|0|1", "2|TShape|type|2|1|3|6|0|1"}));
  ASSERT_EQ(Rows(*db, "diagnostics").size(), 1u);
  EXPECT_TRUE(Rows(*db, "diagnostics")[0].starts_with("1|5|1|")) << Rows(*db, "diagnostics")[0];
}

// Both runs write the same database; the fault changes the exit code under GNU messages alone.
INSTANTIATE_TEST_SUITE_P(SqliteRunTest, SqliteRun,
                         testing::Values(SqliteRunCase{"VintaMessages", "-MESSAGES:VINTA", 0},
                                         SqliteRunCase{"GnuMessages", "-MESSAGES:GNU", kFaultsWrittenExitCode}),
                         [](const testing::TestParamInfo<SqliteRunCase>& info) { return info.param.label; });

TEST(SqliteRunTest, ARunThatStopsLeavesNoDatabase) {
  // The include file is the database itself: a clash found in the middle of the run.
  TestMachine machine({"src/shapes.pas", "-PASCAL:FPC", "-FORMAT:SQLITE", "-REPLACE:ON"});
  // The include names the file that this run is to write.
  machine.files.AddFile("src/shapes.pas", "unit Shapes;\n{$I shapes.db}\nend.\n");
  machine.files.AddFile("src/shapes.db", "old");
  EXPECT_EQ(RunProgram(machine.services), kFatalExitCode);
  EXPECT_TRUE(machine.OutText().ends_with(" *** VINTA ERROR ***  FileName Clash\r\n")) << machine.OutText();
  EXPECT_EQ(machine.files.CommittedDatabase("src/shapes.db"), nullptr);
  // The old file survives because the stop comes before anything is committed in its place.
  EXPECT_EQ(machine.files.Content("src/shapes.db"), "old");
}

}  // namespace
}  // namespace vinta
