/*
 * Scans short Pascal sources held in string literals and checks what the declaration reader tells
 * its listeners and how it marks references in the name index. ScanHarness runs the scan; Read
 * attaches one Recorder under three listener interfaces, scans in its constructor and leaves
 * strings and Fact records to compare. Listeners have to be attached before Scan, as the results
 * arrive through callbacks. Many expectations name a token by line and column, both counted from
 * 1, so moving text in a source shifts the numbers in its table. Marks are read from the index
 * itself, which is why some scans run with no listener at all.
 */
#include "decls/declaration_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "testing/test_machine.h"

namespace vinta {
namespace {

/// Notes what the reader tells, short: "kind scope.name" for a declaration (" body" on a
/// routine's definition), and for each name its scope and what a use resolves to.
struct Recorder : DeclarationListener, NameFactsListener, UnitListener {
  // Flattens a declaration into one string, so a test can compare a whole list at once. A unit has
  // an empty scope and gets no dot, "unit U"; a method A of class C gives "procedure U.C.A", with
  // " body" added when the reader sets that flag.
  void OnDeclaration(const Declaration& d) override {
    std::string text = std::string(KindName(d.kind)) + " " + (d.scope.empty() ? "" : d.scope + ".") + d.name;
    if (d.body) text += " body";
    declarations.push_back(text);
    // Pushed together with the text above, so places[i] is the position of declarations[i].
    places.push_back(std::to_string(d.line) + ":" + std::to_string(d.column));
  }
  void OnNameFacts(const NameFacts& f) override {
    facts.push_back(Fact{f.line, f.column, std::string(f.scope), f.declares != nullptr,
                         f.target == nullptr ? "-" : std::to_string(f.target->line) + ":" + std::to_string(f.target->column),
                         f.index, f.lookup});
    told.push_back("name");
  }
  void OnUsedUnit(const UsedUnit& unit) override {
    units.push_back(std::string(unit.name) + " " + std::to_string(unit.file) + ":" + std::to_string(unit.line) + ":" +
                    std::to_string(unit.column) + (unit.implementation ? " implementation" : ""));
    told.push_back("unit");
  }
  // Leaves just an entry in `told`, which is enough to check both how often the mode is told and
  // whether it comes before the first name.
  void OnObjPasMode() override { told.push_back("objpas"); }
  // One told name in a form that outlives the scan. `line` and `column` are the key by which
  // Read::At finds it, so they have to match the numbers written in the test tables exactly.
  struct Fact {
    int64_t line;
    int32_t column;
    std::string scope;
    bool declares;
    // Place of the declaration the name resolves to, as "line:column", or "-" for none. The place
    // tells apart declarations that share a name, such as a field and a parameter both called
    // FName.
    std::string target;
    // Number of the name's entry in the harness's name index. It has to be checked for being at
    // least 0 before it is handed to names.Key().
    int32_t index;
    CrossLookup lookup;
  };
  std::vector<std::string> declarations;
  std::vector<std::string> places;
  std::vector<Fact> facts;
  std::vector<std::string> units;
  // Shared by three callbacks, unlike the other vectors: it keeps the order between events of
  // different listeners, which separate lists would lose.
  std::vector<std::string> told;  // "name", "unit" and "objpas", in the order told
};

// A finished scan with its results: once the constructor returns, the recorder is filled. The
// harness keeps pointers to this object's own recorder, so a Read has to stay where it was built.
struct Read {
  explicit Read(const std::string& source, Dialect dialect = Dialect::Fpc) : h(source, dialect) {
    // The same recorder serves as all three listeners, which lets `told` interleave their events.
    // These assignments must stand before Scan(); a listener set later would miss what the scan
    // had already told.
    h.run.declarationListener = &recorder;
    h.run.nameFactsListener = &recorder;
    h.run.unitListener = &recorder;
    h.Scan();
  }
  /// The fact of the name at `line`, `column`.
  const Recorder::Fact* At(int64_t line, int32_t column) const {
    // A linear search is enough for sources of a few lines. The pointer returned points into
    // recorder.facts and is valid as long as the Read lives and the vector is not changed.
    for (const Recorder::Fact& f : recorder.facts) {
      if (f.line == line && f.column == column) return &f;
    }
    // Null means that no name was told at exactly this place, for example because the column hits
    // the middle of a word. Callers assert on it before they look into the fact.
    return nullptr;
  }
  ScanHarness h;
  Recorder recorder;
};

using Lines = std::vector<std::string>;

/// A name's place in a source of a table of cases.
struct SourcePlace {
  // Points at one of the test's source literals and doesn't own it. Several rows share a source
  // and differ in position.
  const char* source;
  int64_t line;
  int32_t column;
};

// Compares the full list for each source, so a missing, extra or misplaced declaration fails, not
// just a wrong scope. Scopes are spelled as dotted paths from the unit or program down: a
// parameter A of Inner, local to Outer in program P, is "parameter P.Outer.Inner.A".
TEST(DeclarationReaderTest, DeclarationSitesAndTheirScopes) {
  struct Case {
    const char* source;
    // Expected strings in the order of the text, in the format Recorder::OnDeclaration builds.
    // Uses don't appear here: the clause "uses SysUtils, Classes" adds nothing to "unit U".
    Lines declarations;
  };
  // Some scopes are easy to get wrong. Enum members stand beside their type, "enum member U.Red"
  // and not U.TColor.Red; fields of a variant part, and its tag, stand directly in the record.
  // Parameters of a procedural type or variable take its name as scope, "parameter U.Hook.X". A
  // record constant's "(Tag: 0; A: 1)" declares nothing. FORWARD and EXTERNAL headings are told
  // without " body", while in an implementation an ordinary heading is told with it, even when
  // another heading follows instead of a BEGIN.
  const Case cases[] = {
      {"unit U; interface implementation end.", {"unit U"}},
      {"unit Vendor.Lib.Util; interface implementation end.", {"unit Vendor.Lib.Util"}},
      {"program P(input, output); begin end.", {"program P"}},
      {"library L; begin end.", {"library L"}},
      {"unit U; interface type TFoo = Integer; TBar = TFoo; implementation end.",
       {"unit U", "type U.TFoo", "type U.TBar"}},
      {"unit U; interface type generic TList<T, U: class> = class end; implementation end.",
       {"unit U", "type U.TList", "type parameter U.TList.T", "type parameter U.TList.U"}},
      {"unit U; interface const A = 1; B: Integer = 2; resourcestring S = 'x'; implementation end.",
       {"unit U", "const U.A", "const U.B", "const U.S"}},
      {"unit U; interface var A, B: Integer; threadvar T: Integer; implementation end.",
       {"unit U", "var U.A", "var U.B", "var U.T"}},
      {"unit U; interface type R = record A, B: Integer; end; implementation end.",
       {"unit U", "type U.R", "field U.R.A", "field U.R.B"}},
      {"unit U; interface type C = class private FX: Integer; class var Count: Integer; end; implementation end.",
       {"unit U", "type U.C", "field U.C.FX", "field U.C.Count"}},
      {"program P; label 10, Done; begin end.", {"program P", "label P.10", "label P.Done"}},
      // INLINE, a reserved word, leaves the heading open for its body.
      {"unit U; interface implementation procedure P; inline; var L: Integer; begin L := 1; end; var V: Integer; end.",
       {"unit U", "procedure U.P body", "var U.P.L", "var U.V"}},
      {"unit U; interface procedure Run(A, B: Integer; var C; const D: string); implementation end.",
       {"unit U", "procedure U.Run", "parameter U.Run.A", "parameter U.Run.B", "parameter U.Run.C",
        "parameter U.Run.D"}},
      {"unit U; interface function F: Integer; implementation function F: Integer; begin end; end.",
       {"unit U", "function U.F", "function U.F body"}},
      {"unit U; implementation procedure P; forward; procedure P; begin end; end.",
       {"unit U", "procedure U.P", "procedure U.P body"}},
      {"unit U; implementation procedure P; external 'lib' name 'p'; end.", {"unit U", "procedure U.P"}},
      {"unit U; interface type C = class constructor Create; destructor Destroy; override; end;"
       " implementation constructor C.Create; begin end; destructor C.Destroy; begin end; end.",
       {"unit U", "type U.C", "constructor U.C.Create", "destructor U.C.Destroy", "constructor U.C.Create body",
        "destructor U.C.Destroy body"}},
      {"unit U; interface type C = class function Get(I: Integer): Integer; property Items[I: Integer]: Integer"
       " read Get; default; end; implementation end.",
       {"unit U", "type U.C", "function U.C.Get", "parameter U.C.Get.I", "property U.C.Items",
        "parameter U.C.Items.I"}},
      {"unit U; interface type TColor = (Red, Green = 3, Blue); implementation end.",
       {"unit U", "type U.TColor", "enum member U.Red", "enum member U.Green", "enum member U.Blue"}},
      {"unit U; interface type R = record case Tag: Integer of 0: (A: Byte); 1: (B, C: Word); end;"
       " const K: R = (Tag: 0; A: 1); implementation end.",
       {"unit U", "type U.R", "field U.R.Tag", "field U.R.A", "field U.R.B", "field U.R.C", "const U.K"}},
      {"unit U; interface type T = record X: Integer; end; operator + (A, B: T) R: T; implementation end.",
       {"unit U", "type U.T", "field U.T.X", "parameter U.A", "parameter U.B", "var U.R"}},
      {"program P; procedure Q; begin try except on E: Exception do ; end end; begin end.",
       {"program P", "procedure P.Q body", "var P.Q.E"}},
      {"program P; begin var X: Integer := 1; for var I := 1 to 2 do ; end.",
       {"program P", "var P.X", "var P.I"}},
      {"program P; procedure Outer; procedure Inner(A: Integer); begin end; var L: Integer; begin end; begin end.",
       {"program P", "procedure P.Outer body", "procedure P.Outer.Inner body", "parameter P.Outer.Inner.A",
        "var P.Outer.L"}},
      {"unit U; interface uses SysUtils, Classes; implementation uses Math; end.", {"unit U"}},
      {"unit U; interface type TProc = procedure(A: Integer) of object; implementation end.",
       {"unit U", "type U.TProc", "parameter U.TProc.A"}},
      {"unit U; interface var Hook: function(var X; const Y: string): Boolean; implementation end.",
       {"unit U", "var U.Hook", "parameter U.Hook.X", "parameter U.Hook.Y"}},
      {"unit U; interface type C = class procedure A; virtual; abstract; public B: Integer; end; implementation end.",
       {"unit U", "type U.C", "procedure U.C.A", "field U.C.B"}},
      {"unit U; interface type O = class type TInner = record Z: Byte; end; public F: TInner; end;"
       " implementation end.",
       {"unit U", "type U.O", "type U.O.TInner", "field U.O.TInner.Z", "field U.O.F"}},
      // A section goes on behind a heading without a body (conditional code and includes).
      {"unit U; interface type A = Byte; procedure P; cdecl; external lib; B = record Z: Byte; end;"
       " function F: A; cdecl; external lib; G<T> = class end; procedure Q; implementation end.",
       {"unit U", "type U.A", "procedure U.P", "type U.B", "field U.B.Z", "function U.F", "type U.G",
        "type parameter U.G.T", "procedure U.Q"}},
      // A procedural type's parameters end at its own ")", inside a variant's brackets too.
      {"unit U; interface type R = record case Integer of 0: (F: procedure(A: Integer); cdecl); 1: (G: Pointer);"
       " end; P = function(B: Integer): Integer; cdecl; implementation end.",
       {"unit U", "type U.R", "field U.R.F", "parameter U.R.F.A", "field U.R.G", "type U.P", "parameter U.P.B"}},
      // A stray bracket inside a record (code for another compiler) ends at its END.
      {"unit U; interface type R = record A: Byte; R&): R(; end; P = ^R; const K = 1; implementation end.",
       {"unit U", "type U.R", "field U.R.A", "type U.P", "const U.K"}},
      // The interface's headings read again in the implementation (one include for both
      // sections) stand at unit level, as their bodies behind them do.
      {"unit U; interface procedure A(X: Byte); function B(Y: Byte): Byte; implementation"
       " procedure A(X: Byte); function B(Y: Byte): Byte; procedure A(X: Byte); begin end;"
       " function B(Y: Byte): Byte; begin end; end.",
       {"unit U", "procedure U.A", "parameter U.A.X", "function U.B", "parameter U.B.Y", "procedure U.A body",
        "parameter U.A.X", "function U.B body", "parameter U.B.Y", "procedure U.A body", "parameter U.A.X",
        "function U.B body", "parameter U.B.Y"}},
      // The section read behind the headings closed without bodies goes on around them.
      {"unit U; interface procedure A; procedure B; implementation procedure A; const K = 1; procedure B;"
       " L = 2; procedure A; begin end; procedure B; begin end; end.",
       {"unit U", "procedure U.A", "procedure U.B", "procedure U.A body", "const U.A.K", "procedure U.B",
        "const U.L", "procedure U.A body", "procedure U.B body"}},
      // A heading the interface does not declare is a local routine of the one before.
      {"unit U; interface procedure A; implementation procedure A; procedure Local(Z: Byte);"
       " procedure Inner; begin end; begin end; begin Local(1) end; end.",
       {"unit U", "procedure U.A", "procedure U.A body", "procedure U.A.Local body", "parameter U.A.Local.Z",
        "procedure U.A.Local.Inner body"}},
      // A method's heading is never one of the interface's routines.
      {"unit U; interface type C = class procedure A; end; implementation procedure C.A;"
       " procedure A; begin end; begin end; end.",
       {"unit U", "type U.C", "procedure U.C.A", "procedure U.C.A body", "procedure U.C.A.A body"}},
  };
  // A fresh Read per row keeps the cases independent. EXPECT lets the remaining rows run after a
  // failure, and the printed source tells which row it was.
  for (const Case& c : cases) {
    Read r(c.source);
    EXPECT_EQ(r.recorder.declarations, c.declarations) << c.source;
  }
}

// A CLASS OPERATOR is a declaration of its own kind inside the record, and its parameters stand in
// its scope: "parameter U.T.Add.A". The global "operator +" in the table above behaves
// differently: there the parameters and the named result are told at unit level.
TEST(DeclarationReaderTest, DelphiReadsItsOperatorsAndHelpers) {
  Read r("unit U; interface type T = record class operator Add(A, B: T): T; end; implementation end.",
         Dialect::Delphi);
  EXPECT_EQ(r.recorder.declarations,
            (Lines{"unit U", "type U.T", "operator U.T.Add", "parameter U.T.Add.A", "parameter U.T.Add.B"}));
}

// Checks the marks stored in the name index rather than the callbacks, so the harness is used
// directly and no listener is set.
TEST(DeclarationReaderTest, DeclarationsAreMarkedAndOtherNamesOutsideStatementsAreUses) {
  ScanHarness h("unit U; interface type T = class(TObject) private F: Integer; end; implementation end.",
                Dialect::Fpc);
  h.Scan();
  // Collects the marks of every reference filed under one key. Keys are in upper case, so
  // "TObject" in the source is asked for as "TOBJECT". A key that isn't in the index gives an
  // empty list, which can't equal the one-element lists expected below.
  auto marks = [&](const std::string& key) {
    std::vector<RefMark> found;
    for (int32_t e : h.run.names.SortedIdentifiers()) {
      if (h.run.names.Key(e) == key) h.run.names.ForEachReference(e, [&](const PlacedRef& r) { found.push_back(r.mark); });
    }
    return found;
  };
  // Comparing with a list of one also checks the count: T occurs once in the source and must have
  // exactly one reference, marked as declared.
  EXPECT_EQ(marks("T"), std::vector<RefMark>{RefMark::Declared});
  EXPECT_EQ(marks("F"), std::vector<RefMark>{RefMark::Declared});
  EXPECT_EQ(marks("TOBJECT"), std::vector<RefMark>{RefMark::Used});
  // PRIVATE is a visibility word here, yet it is indexed and marked as a use like an ordinary
  // name. That it isn't to be looked up in other units is told separately, through CrossLookup.
  EXPECT_EQ(marks("PRIVATE"), std::vector<RefMark>{RefMark::Used});
  EXPECT_EQ(marks("INTEGER"), std::vector<RefMark>{RefMark::Used});
}

// Covers name lookup inside one file: routine locals and parameters, then class members with their
// ancestors, then unit declarations, plus the qualified forms Self.N, TypeName.N and Unit.N.
TEST(DeclarationReaderTest, ResolvesUsesWithinTheFile) {
  // Each case: the use at `line`, `column` and the place of the declaration it resolves to
  // ("-": unresolved).
  struct Case {
    const char* source;
    int64_t line;
    int32_t column;
    const char* target;
  };
  // FName is declared on purpose at four places: field 9:5, parameter 10:19, variable 13:5 and
  // parameter 15:20. The use at 18:12, inside Run's body, has to give 15:20, the parameter of the
  // body's own heading. The use at 24:7, inside Next, has no such parameter and has to give the
  // field 9:5 and not the variable 13:5.
  const char* classes =
      "unit U;\n"                                      // 1
      "interface\n"                                    // 2
      "type\n"                                         // 3
      "  TBase = class\n"                              // 4
      "    FBase: Integer;\n"                          // 5
      "    procedure Later;\n"                         // 6
      "  end;\n"                                       // 7
      "  TFoo = class(TBase)\n"                        // 8
      "    FName: Integer;\n"                          // 9
      "    procedure Run(FName: Integer);\n"           // 10
      "    procedure Next;\n"                          // 11
      "  end;\n"                                       // 12
      "var FName, Global: Integer;\n"                  // 13
      "implementation\n"                               // 14
      "procedure TFoo.Run(FName: Integer);\n"          // 15
      "var Local: Integer;\n"                          // 16
      "begin\n"                                        // 17
      "  Local := FName + FBase + Global;\n"           // 18
      "  Next; Later; Self.FName := 1; TFoo.Next;\n"   // 19
      "  with Self do Local := 2;\n"                   // 20
      "  Local := Other; X.Local := 3;\n"              // 21
      "end;\n"                                         // 22
      "procedure TFoo.Next;\n"                         // 23
      "begin FName := 1 end;\n"                        // 24
      "end.\n";                                        // 25
  // F is declared at 3:10 and 4:10 and defined at 7:10 and 9:10. A call resolves to 3:10 whatever
  // its argument, as F('') at 8:17 shows, since overloads aren't told apart. Result at 8:7 goes to
  // 7:10, the heading whose body it stands in. Inner is a procedure inside a function, and its
  // Result stays unresolved rather than reaching out to the function around it.
  const char* routines =
      "unit U;\n"                                                       // 1
      "interface\n"                                                     // 2
      "function F(A: Integer): Integer; overload;\n"                    // 3
      "function F(S: string): Integer; overload;\n"                     // 4
      "implementation\n"                                                // 5
      "type TColor = (Red, Green);\n"                                   // 6
      "function F(A: Integer): Integer;\n"                              // 7
      "begin Result := F(''); U.F(1); TColor.Red; Red end;\n"           // 8
      "function F(S: string): Integer;\n"                               // 9
      "  procedure Inner; begin Result := 0 end;\n"                     // 10
      "begin try except on E: Exception do E.Free; end; E := 0 end;\n"  // 11
      "end.\n";                                                         // 12
  // To check a row, count columns in the source: in "  Local := FName + FBase + Global;" Local
  // starts at 3, FName at 12, FBase at 20 and Global at 28.
  const Case cases[] = {
      // Parameters before the members of the structure before the unit's declarations.
      {classes, 18, 12, "15:20"},
      {classes, 18, 20, "5:5"},   // a member of an ancestor in the file
      {classes, 18, 28, "13:12"},
      {classes, 18, 3, "16:5"},
      // A method body's use of a later method resolves to the class body's declaration.
      {classes, 19, 3, "11:15"},
      {classes, 19, 9, "6:15"},
      {classes, 19, 21, "9:5"},   // Self.
      {classes, 19, 38, "11:15"}, // TFoo.
      {classes, 20, 16, "-"},     // inside WITH nothing plain resolves
      {classes, 21, 12, "-"},     // another unit's name
      {classes, 21, 21, "-"},     // X.N needs types
      {classes, 24, 7, "9:5"},    // the field, not the unit's variable
      {routines, 8, 7, "7:10"},   // Result: the function
      {routines, 8, 17, "3:10"},  // an overload: the first declaration
      {routines, 8, 26, "3:10"},  // Unit.N
      {routines, 8, 39, "6:16"},  // EnumType.N
      {routines, 8, 44, "6:16"},
      {routines, 10, 26, "-"},    // Result of a procedure
      {routines, 11, 37, "11:21"},  // the handler's name
      {routines, 11, 50, "-"},    // which ends with its handler
  };
  for (const Case& c : cases) {
    Read r(c.source);
    const Recorder::Fact* fact = r.At(c.line, c.column);
    // ASSERT and not EXPECT, because the lines below dereference the pointer. It ends the whole
    // test, so the rows behind a wrong position are not run.
    ASSERT_NE(fact, nullptr) << c.line << ":" << c.column;
    // Makes sure the row points at a use; a position that had slipped onto a declaration would
    // otherwise be hard to tell from a resolution failure.
    EXPECT_FALSE(fact->declares) << c.line << ":" << c.column;
    EXPECT_EQ(fact->target, c.target) << c.line << ":" << c.column;
  }
}

// The scope told with a name is the one the name stands in, not the one it opens.
TEST(DeclarationReaderTest, EachNameTellsTheScopeItStandsIn) {
  const char* source =
      "unit U;\n"
      "interface\n"
      "type C = class F: Integer; end;\n"
      "implementation\n"
      "procedure C.M;\n"
      "  procedure N; begin F := 1 end;\n"
      "begin N end;\n"
      "end.\n";
  Read r(source);
  struct Case {
    int64_t line;
    int32_t column;
    const char* scope;
  };
  // The M in "procedure C.M" at 5:13 still stands in "U", and only what follows the heading's name
  // stands inside the method. The body of N at 6:22 is in "U.C.M.N", and the call of N at 7:7 is
  // back in "U.C.M", as N's scope ended with its END.
  const Case cases[] = {{3, 6, "U"}, {3, 16, "U.C"}, {5, 13, "U"}, {6, 22, "U.C.M.N"}, {7, 7, "U.C.M"}};
  for (const Case& c : cases) {
    const Recorder::Fact* fact = r.At(c.line, c.column);
    ASSERT_NE(fact, nullptr) << c.line << ":" << c.column;
    EXPECT_EQ(fact->scope, c.scope) << c.line << ":" << c.column;
  }
}

// Guards against scopes growing with the input: if each heading nested in the one before without a
// bound, the last scope path here would hold a thousand names.
TEST(DeclarationReaderTest, RoutineScopesNestBoundedDeep) {
  // Headings without bodies, each taken for a local routine of the one before: the first
  // ones nest up to the bound, none deeper.
  constexpr size_t kHeadings = 1000;
  std::string source = "program P;\n";
  for (size_t i = 0; i < kHeadings; ++i) source += "procedure Q" + std::to_string(i) + "(A: Byte);\n";
  source += "begin end.\n";
  Read r(source);
  size_t deepest = 0;
  for (const Recorder::Fact& f : r.recorder.facts) {
    // The dots in a scope count its routine levels: "P" has none, "P.Q0" has one and "P.Q0.Q1"
    // two.
    deepest = std::max(deepest, static_cast<size_t>(std::count(f.scope.begin(), f.scope.end(), '.')));
  }
  // Equality checks both sides: nesting goes no deeper than the bound, and it does get that far.
  EXPECT_EQ(deepest, DeclarationReader::kMostRoutineNesting);
  // The parameter of the heading at the bound, "procedure Q31(A": its scope "P.Q0. ... .Q31".
  const Recorder::Fact* parameter = r.At(static_cast<int64_t>(DeclarationReader::kMostRoutineNesting) + 1, 15);
  ASSERT_NE(parameter, nullptr);
  EXPECT_EQ(std::count(parameter->scope.begin(), parameter->scope.end(), '.'),
            static_cast<std::ptrdiff_t>(DeclarationReader::kMostRoutineNesting));
}

// The names are told strictly in the order of the text, even where one type follows a list of
// fields, as in "A, B: X".
TEST(DeclarationReaderTest, EveryNameIsToldInTextOrder) {
  Read r("unit U; interface type T<X> = class A, B: X; procedure P(Q: Integer); end; implementation end.");
  // Without this check an empty list would pass, since the loop below starts at 1 and would not
  // run.
  ASSERT_FALSE(r.recorder.facts.empty());
  for (size_t i = 1; i < r.recorder.facts.size(); ++i) {
    // The comparison is strict, so a name told twice at one place fails as well. The source is a
    // single line, which leaves the decision to the columns.
    const Recorder::Fact& a = r.recorder.facts[i - 1];
    const Recorder::Fact& b = r.recorder.facts[i];
    EXPECT_TRUE(a.line < b.line || (a.line == b.line && a.column < b.column)) << i;
  }
  // The first declaration told is the unit itself, and "unit U" has its name at column 6.
  EXPECT_EQ(r.recorder.places.front(), "1:6");
}

// Covers the hint that goes with a name the file can't resolve. In these tables Plain belongs to
// names in an interface or a program, Implementation to names in an implementation part, and
// Member to a name behind a dot whose qualifier may be a unit used. None means that no other unit
// is to be asked, either because the name is settled here or because looking it up can't help.
TEST(DeclarationReaderTest, TellsHowWhatTheFileLeavesUnresolvedMayBeLookedUp) {
  // Each case: the name at `line`, `column`, its entry's key and how it may be looked up in
  // the units the file uses.
  struct Case {
    SourcePlace at;
    // The entry's upper-case key. It confirms that the position hits the intended token, so a
    // wrong column shows as a key mismatch and not as a puzzling lookup value.
    const char* key;
    CrossLookup lookup;
  };
  const char* unit =
      "unit U;\n"                                    // 1
      "interface\n"                                  // 2
      "uses Base, Vendor.Lib;\n"                     // 3
      "var G: TPoint = Origin;\n"                    // 4
      "implementation\n"                             // 5
      "uses Helpers in 'h.pas';\n"                   // 6
      "type R = record F: Integer; end;\n"           // 7
      "procedure P(A: R);\n"                         // 8
      "var L: Integer;\n"                            // 9
      "begin\n"                                      // 10
      "  L := Twice(L) + $1F;\n"                     // 11
      "  Base.Scale; Vendor.Lib.Hello;\n"            // 12
      "  with A do F := Other;\n"                    // 13
      "  A.F := A.Missing; U.Absent; G.X;\n"         // 14
      "  inherited Foo; Result := 0;\n"              // 15
      "end;\n"                                       // 16
      "procedure TOut.TIn.M; begin end;\n"           // 17
      "initialization\n"                             // 18
      "  Start;\n"                                   // 19
      "end.\n";                                      // 20
  // A program has no interface and implementation sections, so its statements give Plain too:
  // Scale at 5:11 is Plain, where the same kind of use in a unit's body is Implementation.
  const char* program =
      "program P;\n"                                 // 1
      "uses Base;\n"                                 // 2
      "type C = class(TBase) private F: Integer; end;\n"  // 3
      "begin\n"                                      // 4
      "  WriteLn(Scale, Base.Origin, P.Q);\n"         // 5
      "end.\n";                                      // 6
  // The same word can be a directive in one place and a name in another: "write" at 6:36 is a
  // property specifier and gets None, while Write at 11:34 is called in a body and gets
  // Implementation.
  const char* directives =
      "unit U;\n"                                                                     // 1
      "interface\n"                                                                   // 2
      "type TLocal = Integer;\n"                                                      // 3
      "  C = class\n"                                                                 // 4
      "    function Get: TItem; virtual; abstract;\n"                                 // 5
      "    property Items: TItem read Get write Put; default;\n"                      // 6
      "  end;\n"                                                                      // 7
      "implementation\n"                                                              // 8
      "uses Helpers;\n"                                                               // 9
      "procedure P(A: TPoint; B: TLocal); overload; cdecl; external LibC name 'p';\n"  // 10
      "function F: Helpers.TSize; begin Write(Read) end;\n"                           // 11
      "end.\n";                                                                       // 12
  using enum CrossLookup;
  const Case cases[] = {
      {{unit, 3, 6}, "BASE", None},  // the names of a uses clause
      {{unit, 3, 12}, "VENDOR", None},
      {{unit, 3, 19}, "LIB", None},
      {{unit, 6, 6}, "HELPERS", None},
      {{unit, 4, 5}, "G", None},  // a declaration
      {{unit, 4, 8}, "TPOINT", Plain},
      {{unit, 4, 17}, "ORIGIN", Plain},
      {{unit, 8, 16}, "R", None},  // resolved in the file
      {{unit, 11, 3}, "L", None},
      {{unit, 11, 8}, "TWICE", Implementation},
      {{unit, 11, 19}, "$1F", None},  // a number
      {{unit, 12, 3}, "BASE", Implementation},
      {{unit, 12, 8}, "SCALE", Member},
      {{unit, 12, 15}, "VENDOR", Implementation},
      {{unit, 12, 22}, "LIB", Member},
      {{unit, 12, 26}, "HELLO", Member},
      {{unit, 13, 8}, "A", None},
      {{unit, 13, 13}, "F", None},  // inside WITH
      {{unit, 13, 18}, "OTHER", None},
      {{unit, 14, 5}, "F", None},  // a member of a resolved name
      {{unit, 14, 12}, "MISSING", None},
      {{unit, 14, 23}, "ABSENT", None},  // a member of the unit itself
      {{unit, 14, 33}, "X", None},
      {{unit, 15, 13}, "FOO", None},  // behind INHERITED
      {{unit, 15, 18}, "RESULT", Implementation},  // no function's
      {{unit, 17, 11}, "TOUT", Implementation},  // a method's qualifiers
      {{unit, 17, 16}, "TIN", Member},
      {{unit, 17, 20}, "M", None},
      {{unit, 19, 3}, "START", Implementation},
      {{program, 3, 16}, "TBASE", Plain},
      {{program, 3, 23}, "PRIVATE", None},  // a visibility word
      {{program, 5, 3}, "WRITELN", Plain},
      {{program, 5, 11}, "SCALE", Plain},
      {{program, 5, 18}, "BASE", Plain},
      {{program, 5, 23}, "ORIGIN", Member},
      {{program, 5, 31}, "P", None},  // the program itself
      {{program, 5, 33}, "Q", None},
      // A routine's directives and a property's specifiers name nothing.
      {{directives, 5, 19}, "TITEM", Plain},
      {{directives, 5, 26}, "VIRTUAL", None},
      {{directives, 5, 35}, "ABSTRACT", None},
      {{directives, 6, 21}, "TITEM", Plain},
      {{directives, 6, 27}, "READ", None},
      {{directives, 6, 32}, "GET", None},
      {{directives, 6, 36}, "WRITE", None},
      {{directives, 6, 42}, "PUT", Plain},
      {{directives, 6, 47}, "DEFAULT", None},
      // Behind a uses clause nothing is resolved in the file, up to the next section.
      {{directives, 10, 16}, "TPOINT", Implementation},
      {{directives, 10, 27}, "TLOCAL", None},
      {{directives, 10, 36}, "OVERLOAD", None},
      {{directives, 10, 46}, "CDECL", None},
      {{directives, 10, 62}, "LIBC", Implementation},
      {{directives, 10, 67}, "NAME", None},
      {{directives, 11, 13}, "HELPERS", Implementation},
      {{directives, 11, 21}, "TSIZE", Member},
      {{directives, 11, 34}, "WRITE", Implementation},
      {{directives, 11, 40}, "READ", Implementation},
  };
  // One table serves both dialects, so the hints may not depend on the dialect for these sources.
  // Each row scans its source anew.
  for (Dialect dialect : {Dialect::Fpc, Dialect::Delphi}) {
    for (const Case& c : cases) {
      Read r(c.at.source, dialect);
      const Recorder::Fact* fact = r.At(c.at.line, c.at.column);
      ASSERT_NE(fact, nullptr) << c.at.line << ":" << c.at.column;
      // Has to pass before the next line, which uses the index to fetch a key.
      ASSERT_GE(fact->index, 0) << c.at.line << ":" << c.at.column;
      EXPECT_EQ(r.h.run.names.Key(fact->index), c.key) << c.at.line << ":" << c.at.column;
      // Cast to int so that a failure prints both values as plain numbers.
      EXPECT_EQ(static_cast<int>(fact->lookup), static_cast<int>(c.lookup))
          << c.at.line << ":" << c.at.column << " " << c.key;
    }
  }
}

// Checks names, positions and sections of the units told, and that the text behind a clause adds
// none.
TEST(DeclarationReaderTest, TellsTheUnitsOfEachUsesClause) {
  // A dotted unit is one entry placed at its first part. "Vendor . Lib", with blanks around the
  // dot, is told as "Vendor.Lib" at 5:41, and the comment before it doesn't disturb the position.
  // The path behind IN isn't part of the name.
  const char* unit =
      "unit U;\n"
      "interface\n"
      "uses\n"
      "  SysUtils, Vendor.Lib.Core,\n"
      "  Local in 'src/local.pas' {a comment}, Vendor . Lib;\n"
      "implementation\n"
      "uses Math;\n"
      "end.\n";
  const Lines units = {"SysUtils 1:4:3", "Vendor.Lib.Core 1:4:13", "Local 1:5:3", "Vendor.Lib 1:5:41",
                       "Math 1:7:6 implementation"};
  const char* program = "program P;\nuses A in 'a.pas', B.C;\nbegin end.\n";
  const Lines programUnits = {"A 1:2:6", "B.C 1:2:20"};
  // The clause ends at its ";": a routine's directive or result type behind it is no unit.
  const char* behind =
      "unit U; interface implementation uses A; procedure P; overload; function F: A.T; begin end; end.";
  const Lines behindUnits = {"A 1:1:39 implementation"};
  // A routine's heading behind a clause names no unit.
  const char* routines = "unit U;\ninterface\nuses A;\nprocedure Hello;\nimplementation\nuses B;\nfunction F: A;\nend.\n";
  // The clauses have to be read alike in both dialects.
  for (Dialect dialect : {Dialect::Fpc, Dialect::Delphi}) {
    EXPECT_EQ(Read(unit, dialect).recorder.units, units);
    EXPECT_EQ(Read(program, dialect).recorder.units, programUnits);
    EXPECT_EQ(Read(behind, dialect).recorder.units, behindUnits);
    EXPECT_EQ(Read(routines, dialect).recorder.units, (Lines{"A 1:3:6", "B 1:6:6 implementation"}));
    // Told alike when nobody else listens.
    ScanHarness h(unit, dialect);
    // Attached as the unit listener and nothing else. The reader may skip work that nobody listens
    // for, so this catches a unit list that depends on the name or declaration listener being set.
    Recorder alone;
    h.run.unitListener = &alone;
    h.Scan();
    EXPECT_EQ(alone.units, units);
  }
}

// The event has to come once per file and not once per directive: the source that switches from
// objfpc to delphi still expects a single entry. In the Fpc dialect it takes a matching mode
// directive, with fpc, tp and $modeswitch giving none. The Delphi dialect tells it without a
// directive, and an added {$mode delphi} doesn't tell it again.
TEST(DeclarationReaderTest, TellsOnceAModeThatBringsInObjPas) {
  struct Case {
    const char* source;
    Dialect dialect;
    bool objPas;
  };
  const Case cases[] = {
      {"unit U; {$mode objfpc} interface implementation end.", Dialect::Fpc, true},
      {"unit U; {$MODE Delphi} interface implementation end.", Dialect::Fpc, true},
      {"unit U; (*$mode delphiunicode*) interface implementation end.", Dialect::Fpc, true},
      {"{$mode objfpc}{$H+}{$mode delphi} unit U; interface implementation end.", Dialect::Fpc, true},
      {"unit U; interface implementation end.", Dialect::Fpc, false},
      {"unit U; {$mode fpc} interface implementation end.", Dialect::Fpc, false},
      {"unit U; {$mode tp} interface implementation end.", Dialect::Fpc, false},
      {"unit U; {$modeswitch advancedrecords} interface implementation end.", Dialect::Fpc, false},
      {"unit U; interface implementation end.", Dialect::Delphi, true},
      {"unit U; {$mode delphi} interface implementation end.", Dialect::Delphi, true},
  };
  for (const Case& c : cases) {
    Read r(c.source, c.dialect);
    Lines modes;
    // `told` also holds "name" and "unit" entries, so the mode events are filtered out first and
    // then counted.
    std::copy_if(r.recorder.told.begin(), r.recorder.told.end(), std::back_inserter(modes),
                 [](const std::string& t) { return t == "objpas"; });
    EXPECT_EQ(modes.size(), c.objPas ? 1U : 0U) << c.source;
  }
  // DELPHI's is told before any name.
  Read delphi("unit U; interface implementation end.", Dialect::Delphi);
  // Protects front() below, which must not be called on an empty vector.
  ASSERT_FALSE(delphi.recorder.told.empty());
  // `told` mixes the events of all three listeners, so its first entry shows that the mode came
  // ahead of names and units alike.
  EXPECT_EQ(delphi.recorder.told.front(), "objpas");
}

/// Every reference's mark, in the order of the index.
std::vector<RefMark> AllMarks(ScanHarness& h) {
  // Flattens the index into one list. The entries are walked in sorted order, so two scans of the
  // same source line up position by position, and a differing mark or number of references makes
  // the lists unequal.
  std::vector<RefMark> marks;
  for (int32_t e : h.run.names.SortedIdentifiers()) {
    h.run.names.ForEachReference(e, [&](const PlacedRef& ref) { marks.push_back(ref.mark); });
  }
  return marks;
}

// Compares two runs with each other and not with fixed marks, so it shows that they agree, not
// that the marks are right; the expected marks are checked in the test on declarations and uses
// above.
TEST(DeclarationReaderTest, MarksAreTheSameWhetherOrNotAnyoneIsTold) {
  // Told nobody, the reader lets most tokens go at once: the marks must not differ.
  const char* sources[] = {
      "unit U; interface type C = class(TObject) private F, G: Integer; procedure P(A: Integer); virtual;"
      " public property Q: Integer read F; end; implementation procedure C.P(A: Integer); var L: Integer;"
      " begin L := A; with Self do F := L; end; end.",
      "unit U; interface type R = record case K: Byte of 0: (X: Word); 1: (Y, Z: Byte); end;"
      " E = (One, Two = 2); P = procedure(A: Integer) of object; const N: R = (K: 0; X: 1);"
      " var H: function(var X): Boolean; implementation end.",
      "program P; label 9; var A: array[0..2] of Integer = (1, 2, 3); procedure Q; forward;"
      " procedure Q; begin try except on X: Exception do ; end; 9: end; begin var I := 1; end.",
      "unit U; interface type T = record class operator Add(A, B: T): T; end; implementation"
      " class operator T.Add(A, B: T): T; begin end; end.",
  };
  for (Dialect dialect : {Dialect::Fpc, Dialect::Delphi}) {
    for (const char* source : sources) {
      // No listener is set, which puts the reader on its short path.
      ScanHarness quiet(source, dialect);
      quiet.Scan();
      // The same source with all three listeners attached, so the reader has to follow the names
      // in full.
      Read told(source, dialect);
      // Needs both harnesses alive, as the marks are read from their indexes after the scans.
      EXPECT_EQ(AllMarks(quiet), AllMarks(told.h)) << source;
    }
  }
}

}  // namespace
}  // namespace vinta
