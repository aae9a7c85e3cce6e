/*
 * Checks resolution across units on small projects built by hand, with no source text read. A
 * builder hands out line numbers as declarations and uses are added, so the order of its calls
 * stands for the order of the text and sets the lines in the expected targets. Two fixtures fill
 * such sources in their constructors and keep the numbers of the refs to look at. Their Resolved
 * copies the facts into a new project and runs the resolver on it, and the tests then read each
 * ref's target as path, name and line. A ref's number holds only in the source that gave it, and a
 * source is picked by its place in the project's list.
 */
#include "facts/cross_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facts/name_key.h"
#include "testing/made_declaration.h"

namespace vinta {
namespace {

/// A source's facts made by hand, as its run would leave them: names, declarations with
/// the refs that declare them, used units and the refs at their places, uses.
class MadeSource {
 public:
  explicit MadeSource(std::string path, bool objPas = false) {
    facts.path = std::move(path);
    facts.objPas = objPas;
  }
  /// A declaration, on a line of its own.
  int32_t Declare(std::string name, DeclKind kind, bool implementation = false, OwnerKind owner = OwnerKind::Unit) {
    // Takes the next line number, so adding a declaration in the middle of a fixture moves every
    // later line of that source, and the expected targets with it.
    Declaration d = MadeDeclaration(name, kind, 1, NextLine(), owner, {}, implementation);
    d.column = 1;
    auto id = static_cast<int32_t>(facts.decls.size());
    facts.decls.push_back(d);
    // The first unit or program declared is kept as the source's own. The resolver sends a ref
    // that names the unit to this declaration, and to nothing when there is none.
    if (facts.unitDecl < 0 && (kind == DeclKind::Unit || kind == DeclKind::Program)) facts.unitDecl = id;
    // A dotted unit name is declared on its first part.
    SourceRef& ref = Ref(name.substr(0, name.find('.')), CrossLookup::None, d.line);
    // The ref carries CrossLookup::None, so the resolver looks it up nowhere, and a dotted name is
    // not traced back through it.
    ref.declares = id;
    ref.mark = RefMark::Declared;
    return id;
  }
  /// A uses clause's unit: the refs of its parts, the first at the use's place.
  void Use(const std::string& unit, bool implementation = false) {
    // The use must be recorded before its refs: UsesDotted takes the next line, which is line_ + 1
    // here, and puts the first part in column 1. The resolver knows a clause's ref by an exact
    // match of place, so a different line or column would make it an ordinary ref.
    facts.uses.push_back(SourceUse{unit, implementation, 1, line_ + 1, 1});
    UsesDotted(unit);
  }
  /// A use left unresolved by its file; its number among the source's refs.
  size_t Uses(const std::string& name, CrossLookup lookup = CrossLookup::Plain) {
    Ref(name, lookup, NextLine());
    return facts.refs.size() - 1;
  }
  /// "A.B.N" as the reader tells it: the first plain, each behind a dot a member. The number
  /// of the first.
  size_t UsesDotted(const std::string& dotted, CrossLookup first = CrossLookup::Plain) {
    size_t at = facts.refs.size();
    int64_t line = NextLine();
    size_t begin = 0;
    // For "Vendor.Lib.Hello" the parts begin at 0, 7 and 11, giving columns 1, 8 and 12 on one
    // line. The last part finds no further dot, which sets begin to npos and ends the loop; a name
    // without a dot makes one ref.
    for (size_t dot = dotted.find('.'); begin != std::string::npos; dot = dotted.find('.', begin)) {
      SourceRef& ref = Ref(dotted.substr(begin, dot == std::string::npos ? dot : dot - begin),
                           begin == 0 ? first : CrossLookup::Member, line);
      ref.column = static_cast<int32_t>(begin + 1);
      begin = dot == std::string::npos ? dot : dot + 1;
    }
    return at;
  }
  SourceFacts facts;

 private:
  int64_t NextLine() { return ++line_; }
  // The reference returned points into facts.refs, so it is good only until the next ref is added.
  // Callers that need the ref later keep its number.
  SourceRef& Ref(const std::string& spelled, CrossLookup lookup, int64_t line) {
    std::string key = KeyOf(spelled);
    SourceRef ref;
    ref.line = line;
    ref.column = 1;
    ref.lookup = lookup;
    // Names are shared by key: "lib.helpers" gets the same numbers as an earlier "Lib.Helpers",
    // and the first spelling stays in names. names and keys must grow together, since the resolver
    // sizes its tables by one and reads the other with the same number.
    for (size_t i = 0; i < facts.keys.size() && ref.name < 0; ++i) {
      if (facts.keys[i] == key) ref.name = static_cast<int32_t>(i);
    }
    if (ref.name < 0) {
      ref.name = static_cast<int32_t>(facts.keys.size());
      facts.names.push_back(spelled);
      facts.keys.push_back(key);
    }
    facts.refs.push_back(ref);
    return facts.refs.back();
  }
  int64_t line_ = 0;
};

/// Where a ref resolved: the source's path and the declaration's name and line, or "-".
std::string TargetOf(const ProjectFacts& project, size_t source, size_t ref) {
  const SourceRef& r = project.sources[source].refs[ref];
  // A target without a source is a declaration of the ref's own file, which the resolver leaves
  // alone; "own" keeps that apart from an unresolved ref.
  if (r.targetSource < 0) return r.target < 0 ? "-" : "own";
  const SourceFacts& target = project.sources[static_cast<size_t>(r.targetSource)];
  const SourceDecl& d = target.decls[static_cast<size_t>(r.target)];
  return target.path + ":" + d.name + ":" + std::to_string(d.line);
}

// The order must be that of project.sources, because the resolver uses the source number in the
// finder's answer as an index into that list.
std::vector<std::string> PathsOf(const ProjectFacts& project) {
  std::vector<std::string> paths;
  for (const SourceFacts& facts : project.sources) paths.push_back(facts.path);
  return paths;
}

/// The project of tests/projects/shapes, its sources in the byte order of their paths.
struct Shapes {
  Shapes() {
    base.Declare("Base", DeclKind::Unit);
    scaleBase = base.Declare("Scale", DeclKind::Const);
    base.Declare("Origin", DeclKind::Const);
    base.Declare("TPoint", DeclKind::Type);
    // X, AX and Hidden are there to be missed: the first two have an owner other than the unit,
    // and the third stands in the implementation section. Red keeps the default owner and so can
    // be found.
    base.Declare("X", DeclKind::Field, false, OwnerKind::Structure);
    base.Declare("TColor", DeclKind::Type);
    base.Declare("Red", DeclKind::EnumMember);
    makePoint = base.Declare("MakePoint", DeclKind::Function);
    base.Declare("MakePoint", DeclKind::Function);
    base.Declare("AX", DeclKind::Parameter, false, OwnerKind::Routine);
    base.Declare("Hidden", DeclKind::Const, true);

    geometry.Declare("Geometry", DeclKind::Unit);
    geometry.Use("Base");
    geometry.Declare("Scale", DeclKind::Const);
    geometry.Declare("Dist", DeclKind::Function);
    geometry.Declare("Describe", DeclKind::Procedure);
    geometryTPoint = geometry.Uses("TPoint");
    // The plain lookup keeps this Twice unresolved, not its place before the second clause: only
    // Base is in the plain order, while Lib.Helpers is added to the implementation order alone.
    geometryTwiceOutside = geometry.Uses("Twice");
    geometryDottedOutside = geometry.UsesDotted("Lib.Helpers.Twice");
    geometry.Use("Lib.Helpers", true);
    // App's Version has to miss this one because it is outside the interface, and the one in
    // Lib.Helpers because App does not use that unit.
    geometry.Declare("Version", DeclKind::Const, true);
    geometryTwice = geometry.Uses("Twice", CrossLookup::Implementation);
    geometryDotted = geometry.UsesDotted("lib.helpers.Twice", CrossLookup::Implementation);
    // The implementation order is Lib.Helpers, then Base. The first has no MakePoint, so the
    // lookup goes on to the interface section's clause.
    geometryBase = geometry.Uses("MakePoint", CrossLookup::Implementation);

    helpers.Declare("Lib.Helpers", DeclKind::Unit);
    helpers.Declare("Version", DeclKind::Const);
    helpers.Declare("Twice", DeclKind::Function);

    shapes.Declare("Shapes", DeclKind::Unit);
    shapes.Use("Geometry");
    shapes.Declare("Hello", DeclKind::Procedure);
    shapesDescribe = shapes.Uses("Describe", CrossLookup::Implementation);
    shapesMakePoint = shapes.Uses("MakePoint", CrossLookup::Implementation);

    vendor.Declare("Vendor.Lib", DeclKind::Unit);
    vendor.Declare("Hello", DeclKind::Procedure);

    app.Declare("App", DeclKind::Program);
    // Missing is named first on purpose. Units are looked in from the last named back, so the
    // order is Shapes, Vendor.Lib, Geometry, Base, then the unknown unit, where the search stops.
    // Named last, it would stop every plain name before the first known unit.
    for (const char* unit : {"Missing", "Base", "Geometry", "Vendor.Lib", "Shapes"}) app.Use(unit);
    for (const char* name : {"TPoint", "MakePoint", "Scale", "Dist", "Origin", "Hello", "Version", "WriteLn", "Red",
                             "X", "AX", "Hidden", "Base"}) {
      appUses.push_back(app.Uses(name));
    }
    appDescribe = app.UsesDotted("Geometry.Describe");
    appHello = app.UsesDotted("Vendor.Lib.Hello");
    appBaseScale = app.UsesDotted("base.Scale");
    appNotUnit = app.UsesDotted("TPoint.X");
  }
  ProjectFacts Resolved(int jobs = 1) const {
    ProjectFacts project;
    // The order here is what kApp, kGeometry and kShapes count on. The facts are copied, so one
    // fixture can be resolved again from unresolved refs.
    project.sources = {app.facts, base.facts, geometry.facts, helpers.facts, shapes.facts, vendor.facts};
    ResolveAcrossUnits(project, UnitFinder(PathsOf(project), {"lib"}), jobs);
    return project;
  }
  static constexpr size_t kApp = 0, kGeometry = 2, kShapes = 4;
  MadeSource app{"app.lpr", true};
  MadeSource base{"base.pas", true};
  MadeSource geometry{"geometry.pas", true};
  MadeSource helpers{"lib/lib.helpers.pp", true};
  MadeSource shapes{"shapes.pas"};
  MadeSource vendor{"vendor.lib.pas"};
  int32_t scaleBase, makePoint;
  std::vector<size_t> appUses;
  size_t appDescribe, appHello, appBaseScale, appNotUnit;
  size_t geometryTPoint, geometryTwiceOutside, geometryDottedOutside, geometryTwice, geometryDotted, geometryBase;
  size_t shapesDescribe, shapesMakePoint;
};

TEST(CrossUnitsTest, APlainNameResolvesInTheLastNamedUnitThatDeclaresItInItsInterface) {
  Shapes s;
  ProjectFacts project = s.Resolved();
  const char* expected[] = {
      "base.pas:TPoint:4",
      "base.pas:MakePoint:8",  // overloads: the first
      "geometry.pas:Scale:3",  // named after Base, Geometry shadows it
      "geometry.pas:Dist:4",
      "base.pas:Origin:3",
      "shapes.pas:Hello:3",    // Shapes is named after Vendor.Lib
      "-",                     // Version: no used unit declares it in its interface
      "-",                     // WriteLn
      "base.pas:Red:7",        // an enum member at unit level
      "-",                     // a field
      "-",                     // a parameter
      "-",                     // an implementation section's
      "-",                     // a unit's name alone names nothing
  };
  // Has to stop the test when the lengths differ, as the loop reads both lists with one index.
  ASSERT_EQ(s.appUses.size(), std::size(expected));
  for (size_t i = 0; i < s.appUses.size(); ++i) {
    EXPECT_EQ(TargetOf(project, Shapes::kApp, s.appUses[i]), expected[i])
        << project.sources[Shapes::kApp].names[project.sources[Shapes::kApp].refs[s.appUses[i]].name];
  }
}

TEST(CrossUnitsTest, ADottedNameResolvesInTheUnitItsFirstPartsSpell) {
  Shapes s;
  ProjectFacts project = s.Resolved();
  struct Case {
    size_t first;
    std::vector<std::string> parts;
  } cases[] = {
      {s.appDescribe, {"geometry.pas:Geometry:1", "geometry.pas:Describe:5"}},
      {s.appHello, {"vendor.lib.pas:Vendor.Lib:1", "vendor.lib.pas:Vendor.Lib:1", "vendor.lib.pas:Hello:2"}},
      {s.appBaseScale, {"base.pas:Base:1", "base.pas:Scale:2"}},
      // The type's field needs the type: no guess.
      {s.appNotUnit, {"base.pas:TPoint:4", "-"}},
  };
  for (const Case& c : cases) {
    // In Vendor.Lib.Hello the first two refs stay open until Hello is reached: only then do the
    // parts before it spell VENDOR.LIB, a used unit, and both are pointed at its declaration. At
    // Lib the chain is just VENDOR, which matches no unit.
    for (size_t i = 0; i < c.parts.size(); ++i) {
      EXPECT_EQ(TargetOf(project, Shapes::kApp, c.first + i), c.parts[i]) << c.first << " part " << i;
    }
  }
}

TEST(CrossUnitsTest, TheUsesClausesNamesResolveToTheUnitsAMissingOneToNothing) {
  Shapes s;
  ProjectFacts project = s.Resolved();
  // The program's clause: Missing, Base, Geometry, Vendor (.Lib), Shapes, after App's ref.
  std::vector<std::string> named;
  // Five units make six refs, since Vendor.Lib has one for each part and both get the unit's
  // declaration.
  for (size_t i = 1; i <= 6; ++i) named.push_back(TargetOf(project, Shapes::kApp, i));
  EXPECT_EQ(named, (std::vector<std::string>{"-", "base.pas:Base:1", "geometry.pas:Geometry:1",
                                             "vendor.lib.pas:Vendor.Lib:1", "vendor.lib.pas:Vendor.Lib:1",
                                             "shapes.pas:Shapes:1"}));
  // Only units named in a clause are counted. ObjPas and System are not in this project either,
  // yet they add nothing to the count and do not stop a lookup.
  EXPECT_EQ(project.missingUnits, 1);
  EXPECT_EQ(project.ambiguousUnits, 0);
}

TEST(CrossUnitsTest, TheImplementationSectionsClauseComesFirstThereAndIsSeenNowhereElse) {
  Shapes s;
  ProjectFacts project = s.Resolved();
  struct Case {
    size_t ref;
    const char* target;
  } cases[] = {
      {s.geometryTPoint, "base.pas:TPoint:4"},
      {s.geometryTwiceOutside, "-"},
      {s.geometryDottedOutside, "-"},
      {s.geometryDottedOutside + 2, "-"},
      {s.geometryTwice, "lib/lib.helpers.pp:Twice:3"},
      {s.geometryDotted, "lib/lib.helpers.pp:Lib.Helpers:1"},
      {s.geometryDotted + 2, "lib/lib.helpers.pp:Twice:3"},
      {s.geometryBase, "base.pas:MakePoint:8"},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetOf(project, Shapes::kGeometry, c.ref), c.target) << c.ref;
}

TEST(CrossUnitsTest, UsesAreNotTransitive) {
  Shapes s;
  ProjectFacts project = s.Resolved();
  EXPECT_EQ(TargetOf(project, Shapes::kShapes, s.shapesDescribe), "geometry.pas:Describe:5");
  // MakePoint is in Base, which Geometry uses but Shapes does not, so Base never enters the lookup
  // order of Shapes.
  EXPECT_EQ(TargetOf(project, Shapes::kShapes, s.shapesMakePoint), "-");
}

TEST(CrossUnitsTest, TheCountsAndTheTargetsDoNotDependOnTheThreads) {
  Shapes s;
  ProjectFacts one = s.Resolved(1);
  // More jobs than sources: the threads are capped at the number of items, so the six sources are
  // resolved on at most six threads, the calling one included.
  ProjectFacts eight = s.Resolved(8);
  int64_t resolved = 0;
  for (size_t source = 0; source < one.sources.size(); ++source) {
    for (size_t ref = 0; ref < one.sources[source].refs.size(); ++ref) {
      EXPECT_EQ(TargetOf(eight, source, ref), TargetOf(one, source, ref)) << source << " " << ref;
      resolved += one.sources[source].refs[ref].targetSource >= 0 ? 1 : 0;
    }
  }
  // Without this, two runs that resolved nothing at all would agree and pass.
  EXPECT_GT(resolved, 0);
  EXPECT_EQ(one.crossResolved, resolved);
  EXPECT_EQ(eight.crossResolved, resolved);
}

/// A run-time library of its own: System, ObjPas, and two units Classes at one step.
struct Library {
  Library() {
    for (MadeSource* m : {&lateApp, &plainApp, &ambiguousApp}) {
      m->Declare("App", DeclKind::Program);
      // Classes goes before Strings so that the lookup order is Strings, the unknown unit, ObjPas,
      // System. StrLen is met before the stop, while TList and Halt would lie at or past it.
      if (m == &ambiguousApp) m->Use("Classes");
      m->Use("Strings");
    }
    lateStrings = {lateApp.Uses("Integer"), lateApp.Uses("TList"), lateApp.Uses("StrLen"), lateApp.Uses("Halt")};
    pastAmbiguous = {ambiguousApp.Uses("TList"), ambiguousApp.Uses("StrLen"), ambiguousApp.Uses("Halt")};
    // System can qualify a name though no clause names it, because it is among the used units of
    // every source. The qualified Integer goes to System's, where the plain one stops at ObjPas's.
    lateSystem = lateApp.UsesDotted("System.Integer");
    plainInteger = plainApp.Uses("Integer");
    plainObjPas = plainApp.UsesDotted("ObjPas.Integer");

    for (MadeSource* m : {&unixClasses, &winClasses}) {
      m->Declare("Classes", DeclKind::Unit);
      m->Declare("TList", DeclKind::Type);
    }
    strings.Declare("Strings", DeclKind::Unit);
    strings.Declare("StrLen", DeclKind::Function);
    objpas.Declare("ObjPas", DeclKind::Unit);
    objpas.Declare("Integer", DeclKind::Type);
    system.Declare("System", DeclKind::Unit);
    system.Declare("Integer", DeclKind::Type);
    system.Declare("Halt", DeclKind::Procedure);
    system.Declare("StrLen", DeclKind::Function);
  }
  ProjectFacts Resolved() const {
    ProjectFacts project;
    // The test picks the programs by their places here: 0 for late, 1 for plain and 7 for the one
    // with the ambiguous unit.
    project.sources = {lateApp.facts, plainApp.facts, objpas.facts, system.facts, unixClasses.facts, winClasses.facts,
                       strings.facts, ambiguousApp.facts};
    ResolveAcrossUnits(project, UnitFinder(PathsOf(project), {"rtl/**"}), 2);
    return project;
  }
  MadeSource lateApp{"late.lpr", true};
  MadeSource plainApp{"plain.lpr"};
  MadeSource ambiguousApp{"two.lpr", true};
  MadeSource objpas{"rtl/objpas/objpas.pp"};
  // This source counts System among its used units too, but a source is left out of its own lookup
  // orders.
  MadeSource system{"rtl/inc/system.pp"};
  MadeSource unixClasses{"rtl/unix/classes.pp"};
  MadeSource winClasses{"rtl/win/classes.pp"};
  MadeSource strings{"rtl/inc/strings.pp"};
  std::vector<size_t> lateStrings;
  std::vector<size_t> pastAmbiguous;
  size_t lateSystem, plainInteger, plainObjPas;
};

TEST(CrossUnitsTest, ObjPasComesAfterTheNamedUnitsThenSystemAndAnAmbiguousUnitResolvesNothing) {
  Library l;
  ProjectFacts project = l.Resolved();
  std::vector<std::string> late;
  for (size_t ref : l.lateStrings) late.push_back(TargetOf(project, 0, ref));
  // The order is Strings, ObjPas, System. Integer and StrLen are both declared in System as well,
  // and the earlier unit wins; TList is in none of the three, as this program does not use
  // Classes.
  EXPECT_EQ(late, (std::vector<std::string>{"rtl/objpas/objpas.pp:Integer:2", "-", "rtl/inc/strings.pp:StrLen:2",
                                            "rtl/inc/system.pp:Halt:3"}));
  // A name looked for past a unit found twice might be that unit's: it stays unresolved,
  // System's Halt included; the unit named after it is still looked in first.
  std::vector<std::string> past;
  for (size_t ref : l.pastAmbiguous) past.push_back(TargetOf(project, 7, ref));
  EXPECT_EQ(past, (std::vector<std::string>{"-", "rtl/inc/strings.pp:StrLen:2", "-"}));
  EXPECT_EQ(TargetOf(project, 0, l.lateSystem), "rtl/inc/system.pp:System:1");
  EXPECT_EQ(TargetOf(project, 0, l.lateSystem + 1), "rtl/inc/system.pp:Integer:2");
  // Without a mode that brings ObjPas in, System's Integer; nor does ObjPas name a unit.
  EXPECT_EQ(TargetOf(project, 1, l.plainInteger), "rtl/inc/system.pp:Integer:2");
  // ObjPas is not among this program's used units, so OBJPAS begins no unit's name and the member
  // behind it is not looked up, although the project holds that source.
  EXPECT_EQ(TargetOf(project, 1, l.plainObjPas), "-");
  EXPECT_EQ(TargetOf(project, 1, l.plainObjPas + 1), "-");
  // Classes stands twice below rtl/: its names and its own stay unresolved, counted once.
  EXPECT_EQ(TargetOf(project, 7, 1), "-");
  EXPECT_EQ(project.ambiguousUnits, 1);
  EXPECT_EQ(project.missingUnits, 0);
}

}  // namespace
}  // namespace vinta
