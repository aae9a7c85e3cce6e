/*
 * Checks a scan from the outside: short sources go into a ScanHarness, Scan() runs over them, and
 * the tests then read back the symbol table, the Console text and the scan state left over.
 * Settings, include files, bounds and listeners must be put into the harness before Scan(), since
 * they steer that one run. The early tests compare with results written out by hand, while the
 * later ones scan the same content by two routes, as source and include file or with and without a
 * shortcut, and demand equal results. Expected keys go through Key() and expected Console texts
 * start with kCounter, so a change of either form shows up in nearly all the tests.
 */
#include "scan/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/fault_listener.h"
#include "run/token_listener.h"
#include "scan/block_check.h"
#include "testing/ref_marks.h"
#include "testing/test_machine.h"
#include "testing/told_refs.h"

namespace vinta {
namespace {

// The Console text of a scan that has nothing to report. Tests that compare the whole Console put
// it first, so an unexpected message makes them fail as surely as a missing one.
const std::string kCounter = "\b\b\b  1";

/// Numbers are held right-aligned.
std::string Key(const std::string& name) {
  // `name` may have at most 12 characters: the subtraction is unsigned, so a longer name would
  // wrap to a huge length and the string constructor would throw. Letters are not converted, so
  // callers pass the upper-case form that the table holds.
  std::string blanks(12 - name.size(), ' ');
  // The first character decides the side: "10" becomes ten blanks and then "10", while "X" becomes
  // "X" and eleven blanks. A name that starts with "$", such as "$FF", is left-aligned like a word
  // although it is a number.
  return name[0] >= '0' && name[0] <= '9' ? blanks + name : name + blanks;
}

// Gives the marks in the order in which the table visits the references, and an empty list for a
// name that is not in the table. Comparing the result with a list of one mark therefore also
// checks that the name was recorded exactly once.
std::vector<RefMark> MarksOf(ScanHarness& h, const std::string& name) {
  std::vector<RefMark> marks;
  int32_t slot = h.FindSlot(Key(name));
  if (slot < 0) return marks;
  h.run.table.ForEachReference(slot, [&marks](const Ref& ref) { marks.push_back(ref.mark); });
  return marks;
}

// A name is held until something shows its role. In "10: X := 1" the first colon labels 10 and the
// second assigns X. In "X + Y := 1" the plus lets go of X, which stays used, while the comma in
// "X, Y := 1" keeps both held.
TEST(ScannerTest, ColonsMarkTheHeldReferences) {
  struct Case {
    const char* statement;
    const char* name;
    RefMark mark;
  };
  // Brackets shield what is inside them: in "A[I] := 0" the mark goes to A and not to I, and the
  // colon in "WRITE(X:5)" marks neither name. A ":" counts as an assignment when "=" follows it
  // directly, so a blank or a line end between them makes X a label.
  const Case cases[] = {
      {"X := 1", "X", kAssigned},       {"X:=1", "X", kAssigned},
      {"10: X := 1", "10", kLabelled},  {"10: X := 1", "X", kAssigned},
      {"CASE C OF 1: X := 2", "1", kLabelled}, {"CASE C OF 1: X := 2", "C", kUsed},
      {"CASE C OF 1: X := 2", "X", kAssigned}, {"A[I] := 0", "A", kAssigned},
      {"A[I] := 0", "I", kUsed},        {"P^.F := 1", "P", kUsed},
      {"P^.F := 1", "F", kAssigned},    {"WRITE(X:5)", "X", kUsed},
      {"WRITE(X:5)", "WRITE", kUsed},   {"X 'text' := 1", "X", kAssigned},
      {"X (* c *) := 1", "X", kAssigned}, {"X, Y := 1", "X", kAssigned},
      {"X + Y := 1", "X", kUsed},       {"X :\n= 1", "X", kLabelled},
      {"X : = 1", "X", kLabelled},
  };
  for (const Case& c : cases) {
    // The statement needs the BEGIN before it, because names outside a block are marked as
    // declared whatever follows them, as the two checks behind the loop show.
    ScanHarness h(std::string("BEGIN\n") + c.statement + "\nEND\n");
    h.Scan();
    EXPECT_EQ(MarksOf(h, c.name), std::vector<RefMark>{c.mark}) << c.statement << " " << c.name;
  }
  // Without a BEGIN the colon decides nothing: the variable before it and the type behind it both
  // get kDeclared.
  ScanHarness outside("VAR X: INTEGER;\n");
  outside.Scan();
  EXPECT_EQ(MarksOf(outside, "X"), std::vector<RefMark>{kDeclared});
  EXPECT_EQ(MarksOf(outside, "INTEGER"), std::vector<RefMark>{kDeclared});
}

// The same characters can be a comment in one dialect and ordinary symbols in another. A comment
// leaves X held for the colon, while a symbol lets go of it, so the mark of X tells how the
// characters were read.
TEST(ScannerTest, WhatClearsTheQueueDependsOnTheDialect) {
  struct Case {
    Dialect dialect;
    const char* statement;
    RefMark mark;
  };
  // "{ c }" and "<* c *>" show the difference: Turbo skips the first and Pascal86 the second, and
  // X ends up assigned. Pascal86 takes a single brace as a symbol, so there X stays used.
  const Case cases[] = {
      {Dialect::Turbo, "X < := 1", kUsed},          {Dialect::Turbo, "X - := 1", kUsed},
      {Dialect::Turbo, "X * := 1", kUsed},          {Dialect::Turbo, "X { c } := 1", kAssigned},
      {Dialect::Turbo, "X <* c *> := 1", kUsed},    {Dialect::Pascal86, "X <* c *> := 1", kAssigned},
      {Dialect::Pascal86, "X -- c\n := 1", kAssigned}, {Dialect::Pascal86, "X { := 1", kUsed},
      {Dialect::Pascal86, "X } := 1", kUsed},       {Dialect::Zep8000, "X < := 1", kUsed},
  };
  for (const Case& c : cases) {
    ScanHarness h(std::string("BEGIN\n") + c.statement + "\nEND\n", c.dialect);
    h.Scan();
    EXPECT_EQ(MarksOf(h, "X"), std::vector<RefMark>{c.mark}) << c.statement;
  }
}

// The doubled quote in 'IT''S' ends one string and starts the next at once, so neither IT nor S
// comes out as a name. A single quote inside double quotes does not end the string.
TEST(ScannerTest, StringsRecordNothing) {
  ScanHarness h("begin v := 'a b: c'; t := 'IT''S'; u := \"d'e\"; end\n");
  h.Scan();
  for (const char* name : {"A", "B", "C", "D", "E", "IT", "S"}) {
    EXPECT_EQ(h.Find(Key(name)), nullptr) << name;
  }
  // U stands behind the first two strings, so finding it proves that both were closed where they
  // should be and did not swallow the rest of the line.
  EXPECT_NE(h.Find(Key("U")), nullptr);
}

TEST(ScannerTest, UnpairedQuoteRunsToTheNextOneOnAnyLine) {
  ScanHarness h("begin\nx := 'abc\ny z\n' w\nend\n");
  h.Scan();
  EXPECT_EQ(h.Find(Key("Y")), nullptr);
  EXPECT_EQ(h.Find(Key("Z")), nullptr);
  ASSERT_NE(h.Find(Key("W")), nullptr);
  EXPECT_EQ(h.FirstRef(Key("W")).line, 4u);
}

TEST(ScannerTest, CommentFormsOfEachDialect) {
  struct Case {
    Dialect dialect;
    const char* source;
    std::vector<std::string> recorded;
    std::vector<std::string> skipped;
  };
  const Dialect kP86 = Dialect::Pascal86;
  const Dialect kTurbo = Dialect::Turbo;
  // "(**)" is a complete comment, but in "(*) A *)" the star of the opening cannot serve for the
  // closing too, so A is skipped. Comments do not nest: the first "*)" ends "(* A (* B *) C", and
  // C is recorded. The closing must fit the opening, so in Pascal86 "*)" does not end "<*". Two
  // minus signs with a blank between them start no line comment.
  const Case cases[] = {
      {kTurbo, "(**) A", {"A"}, {}},
      {kP86, "(**) A", {"A"}, {}},
      {kTurbo, "(*) A *) B", {"B"}, {"A"}},
      {kTurbo, "(* A **) B", {"B"}, {"A"}},
      {kTurbo, "(* A\n B\n *) C", {"C"}, {"A", "B"}},
      {kTurbo, "(* A (* B *) C *) D", {"C", "D"}, {"A", "B"}},
      {kP86, "<* A *) B *> C", {"C"}, {"A", "B"}},
      {kTurbo, "<* A *> B", {"A", "B"}, {}},
      {kP86, "A -- B\n C", {"A", "C"}, {"B"}},
      {kTurbo, "A -- B\n C", {"A", "B", "C"}, {}},
      {kP86, "A - -B", {"A", "B"}, {}},
      {kTurbo, "{ A } B", {"B"}, {"A"}},
      {kTurbo, "{} B", {"B"}, {}},
      {kTurbo, "{ A\n (* } B", {"B"}, {"A"}},
      {kP86, "{ A } B", {"A", "B"}, {}},
      {Dialect::KZep, "{ A } <* B *> -- C", {"A"}, {"B", "C"}},
      {Dialect::Zep8000, "{ A } <* B *> -- C", {"A"}, {"B", "C"}},
      {Dialect::Zep286, "{ A } <* B *> -- C", {"A"}, {"B", "C"}},
  };
  for (const Case& c : cases) {
    ScanHarness h(std::string(c.source) + "\n", c.dialect);
    h.Scan();
    for (const std::string& name : c.recorded) {
      EXPECT_NE(h.Find(Key(name)), nullptr) << c.source << " " << name;
    }
    for (const std::string& name : c.skipped) {
      EXPECT_EQ(h.Find(Key(name)), nullptr) << c.source << " " << name;
    }
  }
}

// The comment ends with the line of the include file it stands on. D on the next line of that file
// and A behind the directive in the source must both still be scanned.
TEST(ScannerTest, LineCommentInAnIncludeFileDropsTheRestOfItsLine) {
  ScanHarness h("$INCLUDE(FOO.INC) A\n", Dialect::Pascal86);
  h.machine.files.AddFile("FOO.INC", "B -- C\nD\n");
  h.Scan();
  for (const char* name : {"A", "B", "D"}) EXPECT_NE(h.Find(Key(name)), nullptr) << name;
  EXPECT_EQ(h.Find(Key("C")), nullptr);
}

struct IncludeCase {
  Dialect dialect;
  const char* directive;
  // What the Console gets behind kCounter. IncludeFormsEchoAndOpen adds the text about the end of
  // the include file itself, so its cases leave that out.
  const char* console;
};

// The echo is put together from the name that was read, not copied from the source: letters become
// upper case, blanks inside "foo. inc" vanish, and words behind the name, such as "extra", are
// dropped. Each of the three directive forms has an echo of its own.
TEST(ScannerTest, IncludeFormsEchoAndOpen) {
  const IncludeCase cases[] = {
      {Dialect::Turbo, "{$I FOO.INC}", "\r\n{$I FOO.INC }  -   "},
      {Dialect::Turbo, "{$i foo.inc  }", "\r\n{$I FOO.INC }  -   "},
      {Dialect::Turbo, "{$Ifoo.inc}", "\r\n{$I FOO.INC }  -   "},
      {Dialect::Turbo, "(*$I FOO.INC*)", "\r\n(*$I FOO.INC *)   -   "},
      {Dialect::Turbo, "(*$i foo.inc extra *)", "\r\n(*$I FOO.INC *)   -   "},
      {Dialect::Turbo, "$INCLUDE (foo.inc)", "\r\n$include(FOO.INC)"},
      {Dialect::Pascal86, "$INCLUDE (foo.inc)", "\r\n$include(FOO.INC)"},
      {Dialect::Zep286, "$ include junk( foo. inc )", "\r\n$include(FOO.INC)"},
  };
  for (const IncludeCase& c : cases) {
    // Names stand before the directive, behind it and on the next line, so the test sees whether
    // the scan comes back to the right place after the include file.
    ScanHarness h(std::string("A ") + c.directive + " B\nC\n", c.dialect);
    h.machine.files.AddFile("FOO.INC", "X\n");
    h.Scan();
    EXPECT_EQ(h.ConsoleText(), kCounter + c.console + " INCLUDE terminated. \r\npage:   1")
        << c.directive;
    for (const char* name : {"A", "B", "C", "X"}) {
      EXPECT_NE(h.Find(Key(name)), nullptr) << c.directive << " " << name;
    }
    EXPECT_EQ(h.FirstRef(Key("X")).line, 1u);
    EXPECT_EQ(h.Find(Key("FOO")), nullptr) << c.directive;
  }
}

TEST(ScannerTest, DollarIncludeNameIsRecordedWithItsLine) {
  ScanHarness h("\n$INCLUDE(FOO.INC)\n$INCLUDE(NONE)\n", Dialect::Pascal86);
  h.machine.files.AddFile("FOO.INC", "");
  h.Scan();
  const SymbolEntry* entry = h.Find(Key("$INCLUDE"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(h.FirstRef(Key("$INCLUDE")).line, 2u);
  EXPECT_EQ(h.LastRef(Key("$INCLUDE")).line, 3u);
  EXPECT_EQ(h.ConsoleText(), kCounter + "\r\n$include(FOO.INC) INCLUDE terminated. \r\npage:   1" +
                                 "include(NONE) not possible\r\n");
}

// FOO.INC exists in each of these runs, so a directive that was wrongly followed would record X
// and change the Console. An empty `console` means that the text is no include directive at all
// and is passed over silently.
TEST(ScannerTest, IncludeFailuresAreReported) {
  // In the brace form the name starts right behind "$I" and ends at the first character it cannot
  // hold. "{$IFDEF X}" therefore asks for a file FDEF, and "SUB_A.INC" stops at the underscore and
  // asks for SUB. "{$I+}" gives no name and stays silent, and a blank before the "$" makes a plain
  // comment.
  const IncludeCase cases[] = {
      {Dialect::Turbo, "{$I NONE.INC}", "include(NONE.INC) not possible\r\n"},
      {Dialect::Turbo, "(*$I NONE.INC *)", "Include( NONE.INC ) not possible\r\n"},
      {Dialect::Turbo, "$INCLUDE(none.inc)", "include(NONE.INC) not possible\r\n"},
      {Dialect::Turbo, "{$IFDEF X}", "include(FDEF) not possible\r\n"},
      {Dialect::Turbo, "{$I SUB_A.INC}", "include(SUB) not possible\r\n"},
      {Dialect::Pascal86, "$INCLUDE(C:\\inc\\x-1.inc)", "include(C:\\INC\\X-1.INC) not possible\r\n"},
      {Dialect::Turbo, "{$I+}", ""},
      {Dialect::Turbo, "{$R FOO.INC}", ""},
      {Dialect::Turbo, "{ $I FOO.INC}", ""},
      {Dialect::Turbo, "$INCLUDE ()", ""},
      {Dialect::Turbo, "$INCLUDE ( )", ""},
      {Dialect::Pascal86, "{$I FOO.INC}", ""},
      {Dialect::Pascal86, "(*$I FOO.INC*)", ""},
  };
  for (const IncludeCase& c : cases) {
    ScanHarness h(std::string(c.directive) + "\n", c.dialect);
    h.machine.files.AddFile("FOO.INC", "X\n");
    h.Scan();
    EXPECT_EQ(h.ConsoleText(), kCounter + c.console) << c.directive;
    EXPECT_EQ(h.Find(Key("X")), nullptr) << c.directive;
    EXPECT_FALSE(h.run.state.includeActive);
  }
}

/// A run whose include bound is lowered: at most `files` include files and `bytes` bytes.
struct BoundCase {
  const char* label;
  Dialect dialect;
  uint64_t files;
  uint64_t bytes;
  const char* source;
  std::string console;  // behind the page counter
};

// The Console text for one A.INC that is opened and read to its end. Cases below string these
// together with refusals in the order of the directives.
const std::string kOpensA = "\r\n{$I A.INC }  -    INCLUDE terminated. \r\npage:   1";
const std::string kBoundMet = std::string(kIncludeBoundMet) + "\r\n";

/// The texts of the faults a listener is told.
struct FaultLog : FaultListener {
  // The view is copied into a string of the log's own, so the texts can still be compared after
  // the scan is over.
  void OnFault(const FaultPlace&, std::string_view text) override { texts.emplace_back(text); }
  bool AnyWritten() const override { return !texts.empty(); }
  std::vector<std::string> texts;
};

// Goes on one character behind each hit, so overlapping hits count as well: "aa" occurs twice in
// "aaa".
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Two bounds are tried, one on the number of files and one on their bytes together. The message
// about the bound comes once, behind the first refusal, and later refusals come without it.
TEST(ScannerTest, IncludesPastTheRunsBoundAreNotPossibleAndTheConsoleSaysWhyOnce) {
  // With a bound of 2 files, the first and third directives open A.INC, NONE.INC is not counted,
  // the fourth is refused with the message and the fifth without. With a bound of 5 bytes, A.INC
  // takes 2 and B.INC would need 5 more, which is refused. A second A.INC would bring the sum to
  // just 4, but is refused all the same.
  const BoundCase cases[] = {
      // A name that is not found counts for nothing.
      {"FileCountInTurbo", Dialect::Turbo, 2, kIncludeByteBound,
       "{$I A.INC}\n{$I NONE.INC}\n{$I A.INC}\n{$I A.INC}\n{$I A.INC}\n",
       kOpensA + "include(NONE.INC) not possible\r\n" + kOpensA + "include(A.INC) not possible\r\n" +
           kBoundMet + "include(A.INC) not possible\r\n"},
      {"FileCountInFpc", Dialect::Fpc, 2, kIncludeByteBound,
       "{$I A.INC}\n{$I NONE.INC}\n{$I A.INC}\n{$I A.INC}\n{$I A.INC}\n",
       kOpensA + "include(NONE.INC) not possible\r\n" + kOpensA + "include(A.INC) not possible\r\n" +
           kBoundMet + "include(A.INC) not possible\r\n"},
      // Once the bound is met, a file that would still fit is refused too.
      {"BytesInTurbo", Dialect::Turbo, kIncludeFileBound, 5, "{$I A.INC}\n$INCLUDE(B.INC)\n{$I A.INC}\n",
       kOpensA + "include(B.INC) not possible\r\n" + kBoundMet + "include(A.INC) not possible\r\n"},
      {"BytesInDelphi", Dialect::Delphi, kIncludeFileBound, 5, "{$I A.INC}\n{$I B.INC}\n{$I A.INC}\n",
       kOpensA + "include(B.INC) not possible\r\n" + kBoundMet + "include(A.INC) not possible\r\n"},
  };
  for (const BoundCase& c : cases) {
    ScanHarness h(c.source, c.dialect);
    h.run.includeBound = IncludeBound(c.files, c.bytes);
    h.machine.files.AddFile("A.INC", "X\n");
    h.machine.files.AddFile("B.INC", "YYYY\n");
    auto log = std::make_unique<FaultLog>();
    // The next step hands the log over to the run, so this reference is taken first. The object
    // itself stays where it is and can be read as long as the harness holds it.
    const FaultLog& faults = *log;
    h.run.faults = std::move(log);
    h.Scan();
    EXPECT_EQ(h.ConsoleText(), kCounter + c.console) << c.label;
    // Each refusal, and the bound's one word, is a fault for build tools too.
    std::string told;
    for (const std::string& text : faults.texts) told += text + "\r\n";
    // Counting in the joined texts leaves the order and the place of the faults open. What is
    // checked is that the listener and the Console are told of the same number of refusals.
    EXPECT_EQ(Occurrences(told, "not possible"), Occurrences(c.console, "not possible")) << c.label;
    EXPECT_EQ(Occurrences(told, kIncludeBoundMet), 1u) << c.label;
  }
}

struct SpecialFileCase {
  Dialect dialect;
  FileKind kind;  // kRegular: a file of a pseudo file system
};

// The content "X\n" is there in each case, so it is the kind of file that decides, not a failed
// read. The message is the same as for a file that is not found.
TEST(ScannerTest, IncludeFileThatIsNoRegularFileOfARealFileSystemIsNotPossible) {
  const SpecialFileCase cases[] = {
      {Dialect::Turbo, FileKind::kPipe},    {Dialect::Fpc, FileKind::kPipe},
      {Dialect::Turbo, FileKind::kStream},  {Dialect::Delphi, FileKind::kStream},
      {Dialect::Turbo, FileKind::kRegular}, {Dialect::Fpc, FileKind::kRegular},
  };
  for (const SpecialFileCase& c : cases) {
    ScanHarness h("{$I A.INC}\n", c.dialect);
    // No FileKind stands for a pseudo file, so the cases use kRegular for it. A truly regular file
    // does not occur in this test.
    if (c.kind == FileKind::kRegular) {
      h.machine.files.AddPseudoFile("A.INC", "X\n");
    } else {
      h.machine.files.AddNode("A.INC", c.kind, "X\n");
    }
    h.Scan();
    EXPECT_EQ(h.ConsoleText(), kCounter + "include(A.INC) not possible\r\n")
        << static_cast<int>(c.dialect) << " " << static_cast<int>(c.kind);
  }
}

TEST(ScannerTest, ReadOnlyIncludeFileIsRead) {
  // Installed sources are read-only for their users; an include file is only read.
  ScanHarness h("{$I RO.INC}\n");
  h.machine.files.AddFile("RO.INC", "X\n", true);
  h.Scan();
  EXPECT_EQ(h.ConsoleText(), kCounter + "\r\n{$I RO.INC }  -    INCLUDE terminated. \r\npage:   1");
  EXPECT_NE(h.Find(Key("X")), nullptr);
}

// The file exists solely in the directory of the source, while the directive names it without one.
// The echo keeps the name as given, without "SRC/".
TEST(ScannerTest, IncludeFileIsFoundBesideTheSource) {
  ScanHarness h("$INCLUDE(foo.inc)\n", Dialect::Pascal86);
  h.run.state.inputPath = "SRC/TEST.PAS";
  h.machine.files.AddFile("SRC/FOO.INC", "X\n");
  h.Scan();
  EXPECT_EQ(h.ConsoleText(), kCounter + "\r\n$include(FOO.INC) INCLUDE terminated. \r\npage:   1");
  EXPECT_NE(h.Find(Key("X")), nullptr);
}

TEST(ScannerTest, DollarIncludeMayRunOverLines) {
  ScanHarness h("$INCLUDE\n  (foo\n .inc) A\n", Dialect::Pascal86);
  h.machine.files.AddFile("FOO.INC", "X\n");
  h.Scan();
  EXPECT_EQ(h.FirstRef(Key("$INCLUDE")).line, 3u);
  EXPECT_EQ(h.FirstRef(Key("X")).line, 3u);
  EXPECT_NE(h.Find(Key("A")), nullptr);
  EXPECT_EQ(h.Find(Key("FOO")), nullptr);
}

// With includes switched off, "$INCLUDE" is a name like others and the file name falls apart into
// FOO and INC at the dot. The forms that look like comments become plain comments and record
// nothing.
TEST(ScannerTest, WithoutIncludesTheDirectiveIsOrdinaryText) {
  for (const char* source : {"$INCLUDE (FOO.INC)\n", "$ INCLUDE(FOO.INC)\n"}) {
    ScanHarness h(source);
    h.run.settings.includeEnabled = false;
    h.machine.files.AddFile("FOO.INC", "X\n");
    h.Scan();
    EXPECT_EQ(h.ConsoleText(), kCounter);
    for (const char* name : {"$INCLUDE", "FOO", "INC"}) EXPECT_NE(h.Find(Key(name)), nullptr);
    EXPECT_EQ(h.Find(Key("X")), nullptr);
    // The parentheses of the former directive are now ordinary brackets, and both of them must be
    // counted for the depth to return to 0.
    EXPECT_EQ(h.scan.bracketDepth, 0);
  }
  ScanHarness brace("{$I FOO.INC} (*$I FOO.INC*)\n");
  brace.run.settings.includeEnabled = false;
  brace.machine.files.AddFile("FOO.INC", "X\n");
  brace.Scan();
  EXPECT_EQ(brace.ConsoleText(), kCounter);
  EXPECT_EQ(brace.Find(Key("X")), nullptr);
}

// Inside an include file directives are read as if includes were switched off. BAR.INC exists, so
// opening it by mistake would record Y and add a second echo to the Console.
TEST(ScannerTest, IncludeFilesDoNotNest) {
  ScanHarness h("{$I FOO.INC}\n");
  h.machine.files.AddFile("FOO.INC", "{$I BAR.INC} (*$I BAR.INC*) $INCLUDE(BAR.INC)\n");
  h.machine.files.AddFile("BAR.INC", "Y\n");
  h.Scan();
  EXPECT_EQ(h.ConsoleText(), kCounter + "\r\n{$I FOO.INC }  -    INCLUDE terminated. \r\npage:   1");
  EXPECT_EQ(h.Find(Key("Y")), nullptr);
  for (const char* name : {"$INCLUDE", "BAR", "INC"}) EXPECT_NE(h.Find(Key(name)), nullptr);
}

// The word must match in full to be the directive. "$INCLUDEFILES" has 13 characters and is held
// cut to 12, as "$INCLUDEFILE", and FOO behind it is then an ordinary name.
TEST(ScannerTest, LongerDollarNameIsOrdinary) {
  ScanHarness h("$INCLUDEFILES(FOO.INC) $INCLUDE_(FOO.INC)\n");
  h.machine.files.AddFile("FOO.INC", "X\n");
  h.Scan();
  EXPECT_EQ(h.ConsoleText(), kCounter);
  EXPECT_NE(h.Find(Key("$INCLUDEFILE")), nullptr);
  EXPECT_NE(h.Find(Key("$INCLUDE_")), nullptr);
  EXPECT_NE(h.Find(Key("FOO")), nullptr);
}

// Two ends meet here: the source is over right behind the directive, and FOO.INC has no line end
// behind Y. Y must still be recorded, and the include file must be closed before the scan stops.
TEST(ScannerTest, IncludeOnTheLastLineIsReadToItsEnd) {
  for (const char* source : {"A {$I FOO.INC}", "A {$I FOO.INC}\n", "A $INCLUDE(FOO.INC)"}) {
    ScanHarness h(source);
    h.machine.files.AddFile("FOO.INC", "X\nY");
    h.Scan();
    EXPECT_NE(h.Find(Key("X")), nullptr) << source;
    EXPECT_NE(h.Find(Key("Y")), nullptr) << source;
    EXPECT_TRUE(h.ConsoleText().ends_with(" INCLUDE terminated. \r\npage:   1")) << source;
    EXPECT_FALSE(h.run.state.includeActive);
  }
}

// After a "$" the scanner looks for the rest of the name past blanks and line ends, which is how
// "$ \n FF" becomes "$FF". If the source ends during that search, the "$" alone is recorded and
// the scan must stop.
TEST(ScannerTest, DollarThenBlanksAtTheEndOfTheSourceEndsNormally) {
  struct Case {
    const char* source;
    const char* name;
  };
  for (Case c : {Case{"x $   ", "$"}, Case{"x $   \n", "$"}, Case{"x $", "$"}, Case{"$ \n FF", "$FF"}}) {
    ScanHarness h(c.source);
    h.Scan();
    EXPECT_NE(h.Find(Key(c.name)), nullptr) << c.source;
  }
}

// The queue has room for 35 names. A36 finds it full and takes the last slot from A35, then A37
// takes it from A36, which gives the two messages. The colon then marks what is held, A1 to A34
// and A37.
TEST(ScannerTest, FullQueueReplacesItsLastSlot) {
  std::string names;
  for (int i = 1; i <= 37; ++i) names += " A" + std::to_string(i);
  ScanHarness h("BEGIN\n" + names + " := 0\nEND\n");
  h.Scan();
  EXPECT_EQ(h.ConsoleText(), kCounter + " constant maxq too small \r\n constant maxq too small \r\n");
  for (int i = 1; i <= 37; ++i) {
    // The two names pushed out of the last slot missed the colon, so they keep the mark of a plain
    // use.
    RefMark expected = (i == 35 || i == 36) ? kUsed : kAssigned;
    EXPECT_EQ(MarksOf(h, "A" + std::to_string(i)), std::vector<RefMark>{expected}) << i;
  }
  EXPECT_EQ(h.scan.pendingCount, 0);
}

// A semicolon checks the brackets and also sets the count right again. In "X := A[1\n; Y := 2" the
// open bracket is reported, yet Y is still marked as assigned, which needs the count to be back at
// zero.
TEST(ScannerTest, BracketsColonsAndSemicolonsFirstOnALineOrInAnIncludeFile) {
  struct Case {
    const char* text;
    const char* name;
    RefMark mark;
    bool bracketReport;
  };
  const Case cases[] = {
      {"X := A[1\n]; Y := 2;", "Y", kAssigned, false},
      {"X := F(1\n); Y := 2;", "Y", kAssigned, false},
      {"X := A[1\n; Y := 2", "Y", kAssigned, true},
      {"X := A[1\n;\nY := 2", "Y", kAssigned, true},
      {"X\n:= 1", "X", kAssigned, false},
      {"10\n: X := 1", "10", kLabelled, false},
      {"X\n)\n; Y := 1", "Y", kAssigned, true},
  };
  for (const Case& c : cases) {
    ScanHarness source(std::string("BEGIN\n") + c.text + "\nEND\n");
    source.Scan();
    // BEGIN and END stay in the source, so the text in the include file is scanned inside a block
    // and must get the same marks as the text scanned directly.
    ScanHarness include("BEGIN\n{$I T.INC}\nEND\n");
    include.machine.files.AddFile("T.INC", std::string(c.text) + "\n");
    include.Scan();
    for (ScanHarness* h : {&source, &include}) {
      const char* where = h == &source ? " in the source" : " in the include file";
      EXPECT_EQ(MarksOf(*h, c.name), std::vector<RefMark>{c.mark}) << c.text << where;
      EXPECT_EQ(h->ConsoleText().find(kBracketMessage) != std::string::npos, c.bracketReport) << c.text << where;
    }
  }
}

/// Keeps what the scanner tells, as "kind first-last" with the name's text for names.
struct TokenLog : TokenListener {
  void OnToken(const Token& token) override {
    // Indexed by the value of the token's kind, so the words must stay in the order of the
    // TokenKind values.
    static const char* const kKinds[] = {"name", "string", "comment", "bracket", "colon", "semicolon"};
    tokens.push_back(std::to_string(token.line) + " " + kKinds[static_cast<int>(token.kind)] + " " +
                     std::to_string(token.first) + "-" + std::to_string(token.last) +
                     (token.kind == TokenKind::Name ? std::string(token.slot >= 0 ? " slot" : " dropped") : ""));
    // Added for every kind of token, not just for names, so an index into `tokens` fits `slots` as
    // well.
    slots.push_back(token.slot);
  }
  std::vector<std::string> tokens;
  std::vector<int32_t> slots;
};

// The plain run has no listener and serves as the measure: listing and Console must not change by
// a character when someone listens.
TEST(ScannerTest, AListenerIsToldOfEveryTokenAndTheListingStaysTheSame) {
  const std::string source = "begin x := a[1]; { c }\n  s := 'it''s' (* d\n*) ; $ff\nend\n";
  ScanHarness plain(source);
  plain.Scan();
  ScanHarness told(source);
  TokenLog log;
  told.run.tokenListener = &log;
  told.Scan();
  EXPECT_EQ(told.listingText.text, plain.listingText.text);
  EXPECT_EQ(told.ConsoleText(), plain.ConsoleText());
  const std::vector<std::string> expected = {
      "1 name 1-5 slot",      "1 name 7-7 slot",    "1 colon 9-9",     "1 name 12-12 slot",
      "1 bracket 13-13",      "1 name 14-14 slot",  "1 bracket 15-15", "1 semicolon 16-16",
      "1 comment 18-22",      "2 name 3-3 slot",    "2 colon 5-5",     "2 string 8-11",
      "2 string 12-14",       "2 comment 16-2",     "3 semicolon 4-4", "3 name 6-8 slot",
      "4 name 1-3 slot",
  };
  EXPECT_EQ(log.tokens, expected);
  // A name's slot is its entry in the table.
  EXPECT_EQ(log.slots[1], told.FindSlot(Key("X")));
}

// The harness is handed over without a Scan() of its own, and an empty result means that no
// disagreement was found. T.INC is added for each source, though just the last one includes it.
TEST(ScannerTest, EachReferenceIsToldWithTheMarkTheTableEndsWith) {
  std::string full;
  for (int i = 1; i <= 37; ++i) full += " A" + std::to_string(i);
  const std::vector<std::string> sources = {
      "VAR X, Y: INTEGER;\nBEGIN\n X, Y := 1;\n 10: X := Y[X]\nEND\n",
      // A full queue lets go of its last reference: that mark is final at once.
      "BEGIN\n" + full + " := 0\nEND\n",
      // A "$" name that ends on a later line, and a source that ends with names held.
      "BEGIN\n A := $\n  FF;\n B C\n",
      "BEGIN\n{$I T.INC}\n Q := 2\nEND\n",
  };
  for (const std::string& source : sources) {
    ScanHarness h(source);
    h.machine.files.AddFile("T.INC", "P, Q: \nP := Q\n");
    EXPECT_EQ(ScanDisagreements(h), "") << source;
  }
}

TEST(ScannerTest, ATabKeepsTwoNamesApartInTheSourceAndInAnIncludeFile) {
  // Blanks, not a character that empties the PendingQueue: the colon marks X.
  const std::string text = "var alpha\tbeta: integer;\nbegin x\t:= 1 end\n";
  ScanHarness source(text);
  source.Scan();
  ScanHarness include("{$I T.INC}\n");
  include.machine.files.AddFile("T.INC", text);
  include.Scan();
  for (ScanHarness* h : {&source, &include}) {
    EXPECT_EQ(MarksOf(*h, "X"), std::vector<RefMark>{kAssigned});
    EXPECT_EQ(MarksOf(*h, "ALPHA"), std::vector<RefMark>{kDeclared});
    EXPECT_EQ(MarksOf(*h, "BETA"), std::vector<RefMark>{kDeclared});
    // ALPHABETA is what would be recorded if the tab were dropped without parting the names.
    EXPECT_EQ(h->FindSlot(Key("ALPHABETA")), -1);
  }
}

TEST(ScannerTest, UnmatchedClosingBracketHoldsNothingUntilTheCheck) {
  ScanHarness h("BEGIN\n X ) Y := 1;\n Z := 2\nEND\n");
  h.Scan();
  EXPECT_EQ(MarksOf(h, "X"), std::vector<RefMark>{kUsed});
  EXPECT_EQ(MarksOf(h, "Y"), std::vector<RefMark>{kUsed});
  EXPECT_EQ(MarksOf(h, "Z"), std::vector<RefMark>{kAssigned});
  EXPECT_EQ(h.ConsoleText(),
            kCounter + "??? error in bracket structure, detected at line:      2\r\n");
}

/// The lines of the references to `name`, and their marks, as "line mark" pairs.
std::vector<std::string> ReferencesOf(ScanHarness& h, const std::string& name) {
  // Marks are written as the numbers of their RefMark values. In the expected lists below, 0
  // stands for a name outside a block, 1 for one before ":=" and 3 for a plain use, so reordering
  // RefMark would break those lists.
  std::vector<std::string> refs;
  int32_t slot = h.FindSlot(Key(name));
  if (slot < 0) return refs;
  h.run.table.ForEachReference(slot, [&refs](const Ref& ref) {
    refs.push_back(std::to_string(ref.line) + " " + std::to_string(static_cast<int>(ref.mark)));
  });
  return refs;
}

/// `text` with every line filled up with blanks to 40 characters: lines as long as those of
/// a table, which are replayed when they repeat.
std::string AsTableLines(const std::string& text) {
  std::string lines;
  size_t start = 0;
  // Goes from line end to line end, so text behind the last "\n" would be lost, and sources passed
  // in must end with one.
  for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
    std::string line = text.substr(start, end - start);
    // " (A, B)," has 8 characters and gets 32 blanks. The test of the length keeps the unsigned
    // subtraction from wrapping on lines longer than 40, which are passed on unchanged.
    lines += line + std::string(line.size() < 40 ? 40 - line.size() : 0, ' ') + "\n";
  }
  return lines;
}

TEST(ScannerTest, ALineLikeTheOneBeforeRecordsWhatItsOwnScanWould) {
  // A line that repeats the one before is replayed only when it meets the state the line
  // before met and did nothing a replay would miss: each case names what would go wrong.
  struct Case {
    const char* what;
    const char* source;
    const char* name;
    std::vector<std::string> refs;
    size_t bracketReports;
  };
  const Case cases[] = {
      {"each repeat on its own line", "CONST\n (A, B),\n (A, B),\n (A, B),\n", "B", {"2 0", "3 0", "4 0"}, 0},
      {"the bracket depth grows from line to line", "BEGIN\n (A,\n (A,\n (A,\n )));\nEND\n", "A",
       {"2 3", "3 3", "4 3"}, 0},
      {"a held name is marked by the colon behind it", "BEGIN\n X := (A);\n X := (A);\nEND\n", "X",
       {"2 1", "3 1"}, 0},
      {"a reserved word is no reference", "CONST\n (A DIV B),\n (A DIV B),\n", "DIV", {}, 0},
      {"a comment over lines ends in the repeat", "CONST\n (A), { c\n } (B),\n } (B),\n", "A", {"2 0"}, 0},
      {"the check of brackets at a semicolon", "BEGIN\n (A; );\n (A; );\n (A; );\nEND\n", "A",
       {"2 3", "3 3", "4 3"}, 6},
  };
  for (const Case& c : cases) {
    ScanHarness h(AsTableLines(c.source));
    h.Scan();
    EXPECT_EQ(ReferencesOf(h, c.name), c.refs) << c.what;
    std::string console = h.ConsoleText();
    size_t reports = 0;
    for (size_t at = console.find(kBracketMessage); at != std::string::npos; at = console.find(kBracketMessage, at + 1)) {
      ++reports;
    }
    EXPECT_EQ(reports, c.bracketReports) << c.what;
  }
  // A reserved word repeated is counted at each use.
  ScanHarness keywords(AsTableLines("CONST\n (A DIV B),\n (A DIV B),\n (A DIV B),\n"));
  keywords.Scan();
  // Starts at -1 so that a DIV missing from the list of reserved words differs from one that was
  // counted zero times.
  int32_t uses = -1;
  for (int32_t k = keywords.run.table.keywordHead; k < kListEnd; k = keywords.run.table.Entry(k).link) {
    // The key is read by its length, not up to a closing zero, and then compared in the padded
    // form that Key() builds.
    if (std::string(keywords.run.table.Entry(k).key.data(), kNameKeyLength) == Key("DIV")) uses = keywords.run.table.Entry(k).useCount;
  }
  EXPECT_EQ(uses, 3);
}

/// A source, and what it is there to catch.
struct NamedSource {
  const char* what;
  std::string source;
};

/// Every identifier's references as "NAME line mark ...", and each reserved word's count
/// of uses, one entry a line.
std::string TableOf(ScanHarness& h) {
  std::string table;
  const SymbolTable& t = h.run.table;
  for (int32_t e = t.identifierHead; e < kListEnd; e = t.Entry(e).link) {
    table += std::string(t.Entry(e).key.data(), kNameKeyLength);
    t.ForEachReference(e, [&table](const Ref& ref) {
      table += " " + std::to_string(ref.line) + ":" + std::to_string(static_cast<int>(ref.mark));
    });
    table += "\n";
  }
  for (int32_t k = t.keywordHead; k < kListEnd; k = t.Entry(k).link) {
    table += std::string(t.Entry(k).key.data(), kNameKeyLength) + " " + std::to_string(t.Entry(k).useCount) + "\n";
  }
  return table;
}

/// Two scans of one source, one by a way that spares work, did the same: the same table,
/// Console, first overflow line and heap left.
void ExpectTheSameRun(ScanHarness& spared, ScanHarness& whole, const char* what) {
  // Both harnesses must have been scanned before this is called. `what` names the case in each
  // failure message.
  EXPECT_EQ(TableOf(spared), TableOf(whole)) << what;
  EXPECT_EQ(spared.ConsoleText(), whole.ConsoleText()) << what;
  EXPECT_EQ(spared.run.table.FirstOverflowLine(), whole.run.table.FirstOverflowLine()) << what;
  // A reference recorded for nothing would show in the heap.
  EXPECT_EQ(spared.run.sys.heap.TotalFree(), whole.run.sys.heap.TotalFree()) << what;
}

TEST(ScannerTest, ALineOfTheShapeOfTheOneBeforeRecordsWhatItsOwnScanWould) {
  // Lines that differ from the line before in their numbers alone are replayed with the
  // numbers looked up. A comment behind each line ends every record, so the same source
  // with one is scanned line by line: table and Console must be the same. Each case names
  // what a replay could get wrong.
  // Lines that do not repeat the shape of the line before are recorded only now and then.
  std::string changingShapes = "CONST\n";
  // The first 40 lines swap between numbers of 1 and 2 digits and numbers of 3 and 1, so no line
  // has the shape of the one before. The next 40 run from 10 to 49 in one shape, so replay has to
  // start after the changes.
  for (int i = 0; i < 40; ++i) changingShapes += i % 2 != 0 ? " (A, 1, 22),\n" : " (A, 333, 4),\n";
  for (int i = 0; i < 40; ++i) changingShapes += " (A, " + std::to_string(10 + i) + ", 5),\n";
  // Halving makes the numbers run from 5000 to 6049, that is 1050 different ones over 2100 lines.
  std::string manyNumbers = "CONST\n";
  // Each line twice: a line the same as the one before is replayed from its slots.
  for (int i = 10000; i < 12100; ++i) manyNumbers += " (A, " + std::to_string(i / 2) + "),\n";
  // The replacements keep the length of what they replace, so that the lines stay alike around
  // them: "10" turns into "DO", "XY" or "1.", and "$0000000" into "$INCLUDE", both 8 characters
  // long.
  const NamedSource cases[] = {
      {"numbers that change from line to line", "CONST\n (A, $00, 1),\n (A, $A1, 2),\n (A, $FF, 3),\n (A, $FF, 3),\n"},
      {"$ numbers of two digits and longer", "CONST\n (A, $100),\n (A, $123),\n (B, $11),\n (B, $12),\n (B, $bE),\n"},
      {"a number that becomes a reserved word", "CONST\n (A, 10),\n (A, DO),\n (A, 12),\n"},
      {"a number that becomes a name", "CONST\n (A, 10),\n (A, XY),\n (A, 12),\n"},
      {"a $ number that becomes the $INCLUDE directive", "CONST\n (A, $0000000 X.INC),\n (A, $INCLUDE X.INC),\n"},
      {"a number that takes a character no name has", "CONST\n (A, 10),\n (A, 1.),\n (A, 1'),\n (A, 12),\n"},
      {"numbers inside brackets in a block", "BEGIN\n X := (A, 10,\n A, 20,\n A, 30);\nEND\n"},
      {"numbers beyond what the table holds", manyNumbers},
      {"lines of changing shapes, then of one", changingShapes},
  };
  for (const NamedSource& c : cases) {
    std::string table = AsTableLines(c.source);
    std::string commented;
    for (size_t start = 0, end; (end = table.find('\n', start)) != std::string::npos; start = end + 1) {
      // The empty comment records nothing, so the names and their line numbers stay the same and
      // the results of the two scans can be compared.
      commented += table.substr(start, end - start) + "{}\n";
    }
    ScanHarness replayed(table);
    replayed.Scan();
    ScanHarness scanned(commented);
    scanned.Scan();
    ExpectTheSameRun(replayed, scanned, c.what);
  }
}

/// Hears every token and does nothing with it: a run told of its tokens scans each name
/// by itself.
class DeafListener : public TokenListener {
 public:
  void OnToken(const Token&) override {}
};

TEST(ScannerTest, AListOfNumbersRecordsWhatItsNameByNameScanWould) {
  // Numbers with blanks and commas between them are read as a list, and short ones are
  // found by their spelling; a run told of its tokens reads them one by one. Each case names
  // what the list or the digits could get wrong.
  std::string beyondTheTable = "CONST\n";
  // Each line brings one new number and one from 0 to 6 that soon repeats, so known and new
  // numbers alternate while the table fills up.
  for (int i = 0; i < 2100; ++i) beyondTheTable += " " + std::to_string(i) + "," + std::to_string(i % 7) + ",\n";
  // Numbers dropped from the full table, met again.
  for (int i = 0; i < 3; ++i) beyondTheTable += " 2098,2099,2098,\n";
  // 40 lines of 8 numbers put 320 names before the one colon, far more than the 35 that are held,
  // so both ways of scanning must report the full queue equally often.
  std::string queueFull = "BEGIN\n";
  for (int i = 0; i < 40; ++i) queueFull += " 1, 2, 3, 4, 5, 6, 7, 8\n";
  queueFull += " : X;\nEND\n";
  // Numbers are told apart by their spelling, so 7, 07, 007 and 0007 are four names. The number of
  // 13 digits is one longer than a key and stands next to one that just fits.
  const NamedSource cases[] = {
      {"the same digits, told apart by their length", "CONST\n 7,07,007,0007, 7,  07 ,007,,0007\n"},
      {"a $ number in either case, and ones not short", "CONST\n $be,$BE,$Be, $0G, $1, $123, $12, $FFFF, $FF\n"},
      {"numbers with letters, and long numbers", "CONST\n 1E5,1e5, 315, 12A, 137, 0_1, 1234567890123, 123456789012\n"},
      {"numbers marked by a colon behind the list", "BEGIN\n CASE X OF 1, 2, 3: Y := 4;\n 10,20 : ;\n 5:6, 7:=8;\nEND\n"},
      {"numbers before other characters", "CONST\n 1;2(3)4[5]6:7'8'9{x}10.5,11\n"},
      {"numbers inside brackets in a block", "BEGIN\n X := F(1, 2,\n 3, 4) : 5;\nEND\n"},
      {"more numbers than the PendingQueue holds", queueFull},
      {"numbers beyond what the table holds", beyondTheTable},
  };
  for (const NamedSource& c : cases) {
    ScanHarness listed(c.source);
    listed.Scan();
    ScanHarness told(c.source);
    DeafListener deaf;
    // Having a listener is what turns the list reading off. It must be set before the scan, or
    // both runs would take the same way and the comparison would prove nothing.
    told.run.tokenListener = &deaf;
    told.Scan();
    ExpectTheSameRun(listed, told, c.what);
  }
}

// Round and square brackets share one count, so the crossed "( [ ) ]" comes back to 0, and
// brackets in comments and strings do not count. The second source has no semicolon to check it,
// so its two open brackets are still counted after the scan.
TEST(ScannerTest, BracketsCountUpAndDownUnmatched) {
  ScanHarness h("f(a[1) ] (* ( *) '(' \"[\"\n");
  h.Scan();
  EXPECT_EQ(h.scan.bracketDepth, 0);
  ScanHarness open("f(a[1\n");
  open.Scan();
  EXPECT_EQ(open.scan.bracketDepth, 2);
}

}  // namespace
}  // namespace vinta
