#include "main/main_program.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/exit.h"
#include "testing/test_machine.h"

namespace vinta {
namespace {

/// How many more names beginning with "A" the table holds beside the reserved words.
int32_t FreeSlotsForA(ScanHarness& h) {
  int32_t taken = 0;
  for (int32_t k = 0; k < kProbeLength; ++k) {
    taken += !IsBlankKey(h.run.table.Entry((340 + k * k) % kTableModulus).key);
  }
  return kProbeLength - taken;
}

/// One name beginning with "A" a line, more than the table holds.
std::string ANames() {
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
  h.run.state.heapMark = h.machine.heap.LargestFreeBlock();
  h.Scan();
  h.run.settings.trace = true;
  h.EndRun();
  std::string used = std::to_string(4 * kRefNodeBytes);
  std::string remaining = std::to_string(h.machine.heap.LargestFreeBlock());
  EXPECT_EQ(h.ConsoleText(), "\b\b\b  1\b\b\b  2\r\n Heap storage used: " + used + " bytes.  " +
                                 remaining + " remaining. \r\n");
}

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
    FatalError(h.run, " Option not valid ");
    ADD_FAILURE() << "no stop";
  } catch (const ProgramExit& stop) {
    EXPECT_EQ(stop.code, 1);
  }
  EXPECT_EQ(h.ConsoleText(), " *** VINTA ERROR ***  Option not valid \r\n");
  h.run.listing->Drain();
  EXPECT_EQ(h.listingText.text, "");
}

TEST(RunProgramTest, TooLittleHeapStopsBeforeAnythingIsOpened) {
  TestMachine machine({"PROG.PAS"});
  machine.files.AddFile("PROG.PAS", "x\n");
  machine.heap = HeapBudget(kTableHeapReserve);
  EXPECT_EQ(RunProgram(machine.services), 1);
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
  EXPECT_EQ(machine.files.Content("Q.INC"), "const A = 1;\n");
}

INSTANTIATE_TEST_SUITE_P(RunProgramTest, ListingAsInclude,
                         testing::Values("-PASCAL:TURBO", "-PASCAL:FPC"));

TEST(RunProgramTest, StandardOutputThatIsAFileGetsTheListingAtTheEnd) {
  TestMachine machine({"Q.PAS", "-"});
  machine.files.AddFile("Q.PAS", "program Q;\nbegin\nend.\n");
  machine.files.AddFile("LOG.TXT", "before\r\n");
  machine.files.SetStandardOutput("LOG.TXT");
  EXPECT_EQ(RunProgram(machine.services), 0);
  std::string log = machine.files.Content("LOG.TXT");
  EXPECT_TRUE(log.starts_with("before\r\n") && log.find("\r\nPROGRAM            1\r\n") != std::string::npos) << log;
}

}  // namespace
}  // namespace vinta
