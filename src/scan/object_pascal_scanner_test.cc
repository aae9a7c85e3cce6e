#include "scan/object_pascal_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/block_check.h"
#include "scan/block_stack.h"
#include "testing/ref_marks.h"
#include "testing/test_machine.h"
#include "testing/told_refs.h"

namespace vinta {
namespace {

/// The marks of every reference to `key`, in order.
std::vector<RefMark> MarksOf(Run& run, const std::string& key) {
  std::vector<RefMark> marks;
  for (int32_t e : run.names.SortedIdentifiers()) {
    if (run.names.Key(e) != key) continue;
    run.names.ForEachReference(e, [&](const PlacedRef& ref) { marks.push_back(ref.mark); });
  }
  return marks;
}

TEST(ObjectPascalScannerTest, MarksFollowTheOpenBlocks) {
  struct Case {
    const char* text;
    const char* name;
    std::vector<RefMark> marks;
  };
  const Case cases[] = {
      {"begin try A := 1 finally end end.", "A", {kAssigned}},
      {"begin try except on E: Exception do ; end end.", "E", {kDeclared}},
      {"begin try except on Exception do ; end end.", "EXCEPTION", {kUsed}},
      {"begin case X of Red: ; end end.", "RED", {kUsed}},
      {"begin Again: goto Again end.", "AGAIN", {kLabelled, kUsed}},
      // An inline variable is declared; its type is a use.
      {"begin var Limit: Integer := 1; end.", "LIMIT", {kDeclared}},
      {"begin var Limit: Integer := 1; end.", "INTEGER", {kUsed}},
      {"begin for var I := 1 to 2 do ; I := 3 end.", "I", {kDeclared, kAssigned}},
      // The declaration of an inline variable ends at IN.
      {"begin for var J in L do S := S + J end.", "S", {kAssigned, kUsed}},
      {"begin for var J in L do S := S + J end.", "L", {kUsed}},
      {"type T = class F: Integer; end; begin F := 1 end.", "F", {kDeclared, kAssigned}},
      {"initialization A := 1; finalization B := 2; end.", "B", {kAssigned}},
      {"procedure P; asm @L: jmp @L end;", "L", {kLabelled, kUsed}},
      {"begin A[I] := 0 end.", "I", {kUsed}},
      // After the final END. nothing is in a statement, and nothing is declared.
      {"begin end. X := 1", "X", {kUsed}},
  };
  for (const Case& c : cases) {
    ScanHarness h(c.text, Dialect::Fpc);
    h.Scan();
    EXPECT_EQ(MarksOf(h.run, c.name), c.marks) << c.text;
  }
}

TEST(ObjectPascalScannerTest, StructureWordsOpenBlocksOnlyWhereTheyBeginABody) {
  // Each text is followed by a lone END;: it is a fault exactly when the text left no
  // block open.
  struct Case {
    const char* text;
    bool opens;
  };
  const Case cases[] = {
      {"type T = class", true},
      {"type T = class(TObject)", true},
      {"type T = class;", false},
      {"type T = class(Exception);", false},
      {"type T = class of TBase;", false},
      {"type P = procedure of object;", false},
      {"type J = class external 'java.lang' name 'Object';", false},
      {"type V = objcclass external;", false},
      {"type I = interface;", false},
      {"type I = interface(IUnknown) ['{0}']", true},
      {"type L<T: class> = record", true},
      {"type L<T: class, constructor> = record", true},
      {"type L<K: record; V: class> = record", true},
      {"type G<T>=class", true},
      {"type R = packed record", true},
      {"type R = bitpacked record", true},
      {"type H = type helper for Integer", true},
      {"type H = record helper for TPoint", true},
      {"type A = array of record", true},
      {"type T = class class function F: Integer;", true},
      {"unit U; interface", false},
      {"type R = packed {$ifdef O} object {$else} record {$endif} X: Integer;", true},
  };
  for (const Case& c : cases) {
    ScanHarness h(std::string(c.text) + "\nend;\n", Dialect::Fpc);
    h.Scan();
    bool reported = h.ConsoleText().find(kBlockMessage) != std::string::npos;
    EXPECT_EQ(reported, !c.opens) << c.text;
  }
}

/// The line of each block and bracket report, in order, as the Console shows it.
std::vector<std::string> ReportedLines(const std::string& console) {
  std::vector<std::string> lines;
  const std::string detected = "detected at line:";
  for (size_t at = console.find(detected); at != std::string::npos; at = console.find(detected, at + 1)) {
    size_t first = console.find_first_not_of(' ', at + detected.size());
    lines.push_back(console.substr(first, console.find('\r', first) - first));
  }
  return lines;
}

TEST(ObjectPascalScannerTest, TheBlockChecksFindTheFaultsTheyExistFor) {
  struct Case {
    const char* label;
    const char* text;
    std::vector<std::string> reports;  // lines of block and bracket reports, both dialects
    const char* include = "";          // U.INC
  };
  const Case cases[] = {
      {"a routine's END deleted: the next heading stands in its body",
       "program P;\nprocedure A;\nbegin\n  X;\nprocedure B;\nbegin\nend;\nbegin\nend.\n", {"5"}},
      {"a method heading in a body", "unit U;\ninterface\nimplementation\nprocedure A;\nbegin\n"
       "constructor T.Create;\nbegin\nend;\nend.\n", {"6"}},
      {"a type of the interface left open at IMPLEMENTATION",
       "unit U;\ninterface\ntype T = class\n  F: Integer;\nimplementation\nend.\n", {"5"}},
      {"one END too many before a program's END.", "program P;\nbegin\nend;\nend.\n", {"4"}},
      {"a unit's END. may close nothing", "unit U;\ninterface\nimplementation\nend.\n", {}},
      {"a library's END. closes its BEGIN", "library L;\nbegin\nend.\n", {}},
      {"a record's END deleted: the final END. leaves it open",
       "program P;\ntype R = record\n  X: Integer;\nvar A: R;\nbegin\nend.\n", {"6"}},
      {"the final END. closes a record", "program P;\ntype R = record\nend.\n", {"3"}},
      {"an UNTIL deleted", "program P;\nbegin\n  repeat\n    X;\nend.\n", {"5"}},
      {"a BEGIN deleted", "program P;\nprocedure A;\n  X;\nend;\nbegin\nend.\n", {"4"}},
      {"an END never closes a unit section",
       "unit U;\ninterface\nimplementation\ninitialization\n  X;\nend;\nend.\n", {"6"}},
      {"an anonymous method in brackets", "program P;\nbegin\n  Run(procedure begin WriteLn; end);\nend.\n", {}},
      {"an anonymous function with parameters",
       "program P;\nbegin\n  F := function(X: Integer): Integer begin Result := X; end;\nend.\n", {}},
      {"a bracket fault inside an anonymous body counts from its own depth",
       "program P;\nbegin\n  Run(procedure begin\n    X := (1;\n  end);\nend.\n", {"4"}},
      {"a procedure type in a declaration", "program P;\ntype N = procedure(S: TObject) of object;\nbegin\nend.\n", {}},
      {"generic constraints of record and class",
       "program P;\ntype L<K: record; V: class> = class\nend;\nbegin\nend.\n", {}},
      {"a unit included under a conditional: its END. closes its BEGIN, the checks go on",
       "program P;\nbegin\n{$I U.INC}\n  X := (1;\nend.\n", {"4"}, "unit U;\nbegin\nend.\n"},
      {"MacPas conditionals: the structure follows the first branch",
       "program P;\nbegin\n{$IFC X} begin {$ELSEC} begin begin {$ENDC}\nend;\nend.\n", {}},
  };
  for (Dialect dialect : {Dialect::Fpc, Dialect::Delphi}) {
    for (const Case& c : cases) {
      ScanHarness h(c.text, dialect);
      if (*c.include != '\0') h.machine.files.AddFile("U.INC", c.include);
      h.Scan();
      EXPECT_EQ(ReportedLines(h.ConsoleText()), c.reports) << c.label << "\n" << h.ConsoleText();
    }
  }
}

TEST(ObjectPascalScannerTest, ConditionalBranchesGoOnFromTheOpeningAndEndWithTheFirst) {
  // The second branch opens two blocks, the first one: one END closes what the first left.
  ScanHarness h("begin\n{$IFDEF A} begin {$ELSE} begin begin {$ENDIF}\nend;\nend.\n", Dialect::Fpc);
  h.Scan();
  EXPECT_EQ(h.ConsoleText().find(kBlockMessage), std::string::npos) << h.ConsoleText();
  // A branch of its own that closes more than was open is reported there.
  ScanHarness fault("{$IF X} {$ELSEIF Y} end; {$IFEND}\n", Dialect::Fpc);
  fault.Scan();
  EXPECT_NE(fault.ConsoleText().find(kBlockMessage), std::string::npos);
}

TEST(ObjectPascalScannerTest, ConditionalsPastTheirDepthAreCountedSoThatTheOthersStillMatch) {
  // The second branch of A holds more openings than are followed; the one past the depth
  // takes its own ENDIF, and A's ENDIF still brings back A's first branch.
  std::string source = "begin\n{$IFDEF A} begin {$ELSE}\n";
  for (size_t i = 0; i < kConditionDepth; ++i) source += "{$IFDEF X}\n";
  for (size_t i = 0; i < kConditionDepth; ++i) source += "{$ENDIF}\n";
  source += " begin begin {$ENDIF}\nend;\nend.\n";
  ScanHarness h(source, Dialect::Fpc);
  h.Scan();
  EXPECT_EQ(h.ConsoleText().find(kBlockMessage), std::string::npos) << h.ConsoleText();
}

TEST(ObjectPascalScannerTest, CommentsNestInFpcUntilAModeSaysOtherwise) {
  struct Case {
    Dialect dialect;
    const char* text;
    bool seen;  // whether X is a name
  };
  const Case cases[] = {
      {Dialect::Fpc, "{ a { b } X }", false},
      {Dialect::Delphi, "{ a { b } X }", true},
      {Dialect::Fpc, "(* a (* b *) X *)", false},
      {Dialect::Fpc, "{ a (* } X", true},
      {Dialect::Fpc, "{$MODE DELPHI} { a { b } X", true},
      {Dialect::Fpc, "{$mode tp} {$mode objfpc} { a { b } X }", false},
      {Dialect::Fpc, "{$MODESWITCH NESTEDCOMMENTS-} { a { b } X", true},
      {Dialect::Delphi, "{$MODE FPC} { a { b } X", true},
      {Dialect::Fpc, "// it's X", false},
      {Dialect::Fpc, "'it''s' X", true},
  };
  for (const Case& c : cases) {
    ScanHarness h(c.text, c.dialect);
    h.Scan();
    EXPECT_EQ(!MarksOf(h.run, "X").empty(), c.seen) << c.text;
  }
}

TEST(ObjectPascalScannerTest, ACommentOpenAtTheEndOfAnIncludeFileEndsWithIt) {
  ScanHarness h("{$I T.INC}\nX := 1;\n", Dialect::Fpc);
  h.machine.files.AddFile("T.INC", "A;\n{$ifdef X\nB;\n");
  h.Scan();
  EXPECT_NE(h.ConsoleText().find(std::string(kCommentMessage) + "   2:2\r\n"), std::string::npos)
      << h.ConsoleText();
  EXPECT_EQ(MarksOf(h.run, "X").size(), 1u);
  EXPECT_TRUE(MarksOf(h.run, "B").empty());
}

struct TokenLog : TokenListener {
  void OnToken(const Token& token) override {
    tokens.push_back(std::to_string(token.file) + ":" + std::to_string(token.line) + " " +
                     std::to_string(static_cast<int>(token.kind)) + " " + std::to_string(token.first) + "-" +
                     std::to_string(token.last));
  }
  std::vector<std::string> tokens;
};

TEST(ObjectPascalScannerTest, AListenerIsToldTheFileAndLineOfEveryToken) {
  const std::string source = "X;\n{$I T.INC} Y\n";
  ScanHarness plain(source, Dialect::Fpc);
  plain.machine.files.AddFile("T.INC", "Z // c\n");
  plain.Scan();
  ScanHarness told(source, Dialect::Fpc);
  told.machine.files.AddFile("T.INC", "Z // c\n");
  TokenLog log;
  told.run.tokenListener = &log;
  told.Scan();
  EXPECT_EQ(told.listingText.text, plain.listingText.text);
  const std::vector<std::string> expected = {"1:1 0 1-1", "1:1 5 2-2", "1:2 2 1-10", "2:1 0 1-1",
                                             "2:1 2 3-6", "1:2 0 12-12"};
  EXPECT_EQ(log.tokens, expected);
}

/// "N1, N2, ..., Ncount".
std::string ManyNames(int count) {
  std::string names;
  for (int i = 1; i <= count; ++i) names += (i > 1 ? ", N" : "N") + std::to_string(i);
  return names;
}

TEST(ObjectPascalScannerTest, EachReferenceIsToldWithTheMarkTheTableEndsWith) {
  const std::vector<std::string> sources = {
      "var a, b: integer;\nbegin\n a, b := 1;\n case a of 1: b := a[b]; end;\nend.\n",
      "begin\n try x except on E: Exception do y end;\n l: goto l\nend.\n",
      // Names held across an include file, and a source that ends with names held.
      "begin\n{$I T.INC}\n q := 2\nend.\n",
      "begin\n a b c\n",
      // Names that the reader of declarations decides behind them, and a list of names
      // longer than it waits for.
      "type T = class F, G: Integer; procedure P(A, B: Integer); end;\nvar X, Y: T;\nbegin X := Y end.\n",
      "var " + ManyNames(5000) + ": Integer;\nbegin end.\n",
      // A statement of more names before its colon than are held.
      "begin\n" + ManyNames(5000) + " := 1\nend.\n",
  };
  for (const std::string& source : sources) {
    ScanHarness h(source, Dialect::Fpc);
    h.machine.files.AddFile("T.INC", "p, q\n:= 3; p\n");
    EXPECT_EQ(ScanDisagreements(h), "") << source;
  }
}

/// Sources whose lines repeat, or repeat but for the digits of their numbers, where a line
/// of the shape of the line before is done without a scan: the listing and index must be
/// those of the scan of every line, which a listener of tokens makes.
TEST(ObjectPascalScannerTest, ALineOfTheShapeOfTheLineBeforeListsAsItsScanWould) {
  const char* cases[] = {
      // Hex digits that change, letters among them; then one that is no longer a number.
      "const T: array[0..3] of R = (\n  (byte0 : $00; byte1 : $1F; byte2 : $7A;),\n"
      "  (byte0 : $AB; byte1 : $00; byte2 : $FF;),\n  (byte0 : $AB; byte1 : $00; byte2 : $FF;),\n"
      "  (byte0 : $AB; byte1 : $0G; byte2 : $FF;),\n  (byte0 : $12; byte1 : $34; byte2 : $56;));\nbegin end.\n",
      // Decimal numbers with points and exponents, and a digit that becomes a letter.
      "const F: array[0..3] of Real = (\n  1.5, 2.25, 3E5, 4e-2, 10..20, 1_000, 7 , 8 , 9 ,\n"
      "  2.5, 3.75, 4E6, 5e-3, 30..40, 2_000, 8 , 9 , 1 ,\n  2.5, 3.75, 4E6, 5e-3, 30..40, 2_000, 8 , 9 , X ,\n"
      "  6.5, 7.75, 8E1, 9e-9, 50..60, 3_000, 1 , 2 , 3 );\nbegin end.\n",
      // Assignments and labels in statements; a case whose labels are uses.
      "begin\n  Alpha := 10; Beta := 20; Gamma[1] := 30; Delta;\n  Alpha := 11; Beta := 21; Gamma[2] := 31; Delta;\n"
      "  Alpha := 11; Beta := 21; Gamma[2] := 31; Delta;\n  case K of\n  10: Alpha := 1; 20: Beta := 2; 30: Gamma := 3;\n"
      "  11: Alpha := 1; 21: Beta := 2; 31: Gamma := 3;\n  end;\nend.\n",
      // A bracket open over lines, and a semicolon inside brackets that draws a report on
      // every line.
      "begin\n  Call(Aaaa, Bbbb, Cccc, Dddd, Eeee, 12345,\n  Aaaa, Bbbb, Cccc, Dddd, Eeee, 12346,\n"
      "  Aaaa, Bbbb, Cccc, Dddd, Eeee, 12346);\n  F(Aaaa, Bbbb; Cccc); G(Dddd; Eeee, Ffff; 1);\n"
      "  F(Aaaa, Bbbb; Cccc); G(Dddd; Eeee, Ffff; 2);\n  F(Aaaa, Bbbb; Cccc); G(Dddd; Eeee, Ffff; 3);\nend.\n",
      // Comments, strings and "&" and "%" numbers among the repeated lines; a reserved word
      // in one of them.
      "const S: array[0..5] of Rec = (\n  (a: 'x1 2'; b: &17; c: %1010; { 12 } d: 34),\n"
      "  (a: 'x1 3'; b: &18; c: %1011; { 13 } d: 35),\n  (a: 'x1 3'; b: &18; c: %1011; { 13 } d: 35),\n"
      "  (a: 'x1 3'; b: &18; c: %1011; // 1 d: 35),\n  (a: 'x1 3'; b: &18; c: %1011; { 13 } d: 36),\n"
      "  (a: 'x1 3'; b: &18; c: %1011; or 13   d: 36));\nbegin end.\n",
      // The same lines in an include file, around its directive and behind it.
      "const T: array[0..9] of R = (\n  (byte0 : $00; byte1 : $1F; byte2 : $7A;),\n"
      "  (byte0 : $01; byte1 : $1F; byte2 : $7A;),{$I T.INC}\n  (byte0 : $02; byte1 : $1F; byte2 : $7A;),\n"
      "  (byte0 : $03; byte1 : $1F; byte2 : $7A;));\nbegin end.\n",
  };
  const std::string include = "  (byte0 : $04; byte1 : $1F; byte2 : $7A;),\n  (byte0 : $05; byte1 : $1F; byte2 : $7A;),\n";
  for (Dialect dialect : {Dialect::Fpc, Dialect::Delphi}) {
    for (const char* text : cases) {
      ScanHarness plain(text, dialect);
      plain.machine.files.AddFile("T.INC", include);
      plain.Scan();
      plain.EndRun();
      ScanHarness told(text, dialect);
      told.machine.files.AddFile("T.INC", include);
      TokenLog log;
      told.run.tokenListener = &log;
      told.Scan();
      told.EndRun();
      EXPECT_EQ(plain.listingText.text, told.listingText.text) << text;
      EXPECT_EQ(plain.ConsoleText(), told.ConsoleText()) << text;
    }
  }
}

}  // namespace
}  // namespace vinta
