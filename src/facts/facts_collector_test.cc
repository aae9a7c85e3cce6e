/*
 * Drives a FactsCollector by hand as a run would and checks the SourceFacts that Finish returns.
 * Collecting owns the name table, the marks and the collector; Tell sends one name, and Declare
 * sends a declaration followed by its name. The expected numbers follow from the order of telling,
 * so moving or adding a call in a test shifts the names, scopes and declarations counted after it.
 */
#include "facts/facts_collector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/made_declaration.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

/// A run's table and a collector over it; names are told as the reader tells them.
struct Collecting {
  Collecting() { table.Clear(); }
  int32_t Entry(std::string text) {
    // Eight readable bytes behind every name, as a listed line has.
    text.append(8, '\0');
    return table.Find(text.data(), text.size() - 8);
  }
  /// Tells `name` at `line`:`column` of file 1 in `scope`.
  void Tell(const std::string& name, int64_t line, int32_t column, std::string_view scope = "app",
            const Declaration* declares = nullptr, const Declaration* target = nullptr,
            CrossLookup lookup = CrossLookup::None, RefMark mark = RefMark::Used) {
    // The collector keeps this element's address until Finish, so marks must not reallocate; more
    // than the 64 reserved names in one test could leave it with dangling pointers.
    FileRef& ref = marks.emplace_back(FileRef{static_cast<uint32_t>(line), 1, mark});
    NameFacts facts{&ref, 1, line, column, scope, declares, target};
    facts.index = Entry(name);
    facts.lookup = lookup;
    collector.OnNameFacts(facts);
  }
  /// Tells `d` as declared by its name, as the reader tells a declaration: the declaration,
  /// then the facts naming a copy of it (the reader's own, at another address). A dotted
  /// unit name is declared on its first part, `told`.
  void Declare(const Declaration& d, std::string_view scope = "app", std::string told = {}) {
    collector.OnDeclaration(d);
    // A local copy is enough: OnNameFacts reads the declaration during the call and stores only
    // its number.
    Declaration readers = d;
    Tell(told.empty() ? d.name : told, d.line, d.column, scope, &readers, nullptr, CrossLookup::None, RefMark::Declared);
  }
  // Members are initialised in the order written, so the channels have to stand above the console,
  // and the table above the collector that takes its address.
  StringChannel screen;
  StringChannel out;
  Console console{screen, out};
  HeapBudget heap;
  NameTable table{console, heap};
  std::vector<FileRef> marks = [] {
    std::vector<FileRef> v;
    v.reserve(64);  // the facts point into it
    return v;
  }();
  FactsCollector collector{table};
};

// Gives the declaration a column as well, since the collector tells places apart by file, line and
// column; the file is 1, as in Tell.
Declaration At(std::string name, DeclKind kind, int64_t line, int32_t column) {
  Declaration d = MadeDeclaration(std::move(name), kind, 1, line);
  d.column = column;
  return d;
}

// Checks that case variants share one name number, that the first declaration sets the spelling,
// and that numbers get neither a name nor a reference.
TEST(FactsCollectorTest, NamesAreOneEntryEachKeyedUpperSpelledAsDeclaredAndNumbersAreLeftOut) {
  Collecting c;
  c.Tell("writeln", 3, 1);
  c.Tell("$FF", 3, 9);
  c.Tell("MakePoint", 4, 1);
  c.Tell("12", 4, 11);
  c.Declare(At("makePoint", DeclKind::Function, 5, 10));
  c.Tell("WriteLn", 6, 1);
  c.Tell("&17", 6, 9);
  c.Tell("%101", 6, 13);
  c.Tell("&begin", 6, 18);
  // A second declaration of the same key, which must not replace the spelling "makePoint".
  c.Declare(At("MAKEPOINT", DeclKind::Function, 7, 10));
  SourceFacts facts = c.collector.Finish({"app.lpr"}, 7, "");

  // A name the source only uses keeps its key; a declared one its first declaration's spelling.
  EXPECT_EQ(facts.names, (std::vector<std::string>{"WRITELN", "makePoint", "&BEGIN"}));
  // Keys stay upper case even where the spelling has changed, so both lists keep the same length
  // and order.
  EXPECT_EQ(facts.keys, (std::vector<std::string>{"WRITELN", "MAKEPOINT", "&BEGIN"}));
  std::vector<int32_t> names;
  for (const SourceRef& ref : facts.refs) names.push_back(ref.name);
  // Ten names are told and four are numbers, which leaves six references: writeln 0, MakePoint 1,
  // makePoint 1, WriteLn 0, &begin 2, MAKEPOINT 1.
  EXPECT_EQ(names, (std::vector<int32_t>{0, 1, 1, 0, 2, 1}));
}

// Checks that a declaration is recognised by its place rather than its address or name, and that
// each reference carries the mark, scope and lookup it was told with.
TEST(FactsCollectorTest, DeclarationsAreMatchedByTheirPlaceAndRefsKeepMarkScopeAndLookup) {
  Collecting c;
  Declaration unit = At("Vendor.Lib", DeclKind::Unit, 1, 6);
  c.Declare(unit, "Vendor.Lib", "Vendor");
  Declaration hello = At("Hello", DeclKind::Procedure, 5, 11);
  c.Declare(hello, "Vendor.Lib");
  Declaration count = At("Count", DeclKind::Var, 6, 3);
  c.Declare(count, "Vendor.Lib");
  // Has the name and kind of `count` but a place that is never told to the collector, so a
  // reference to it must end with target -1.
  Declaration elsewhere = At("Count", DeclKind::Var, 40, 3);
  // Hello is not the newest declaration any more, so this one goes through the lookup by place;
  // `count` on the next line is the newest and is matched directly.
  c.Tell("Hello", 9, 11, "Vendor.Lib.Hello", nullptr, &hello);
  c.Tell("count", 10, 3, "Vendor.Lib.Hello", nullptr, &count, CrossLookup::None, RefMark::Assigned);
  c.Tell("count", 11, 3, "Vendor.Lib.Hello", nullptr, &elsewhere);
  // The scope returns to "Vendor.Lib" after a run in another one and must get its old number 0,
  // not a third entry.
  c.Tell("Twice", 12, 3, "Vendor.Lib", nullptr, nullptr, CrossLookup::Implementation);
  c.Tell("N", 12, 9, "Vendor.Lib", nullptr, nullptr, CrossLookup::Member);
  SourceFacts facts = c.collector.Finish({"vendor.lib.pas"}, 12, "");

  ASSERT_EQ(facts.decls.size(), 3u);
  EXPECT_EQ(facts.decls[1].name, "Hello");
  // The unit was the first declaration told, hence number 0.
  EXPECT_EQ(facts.unitDecl, 0);
  // The unit's whole dotted name is no spelling of its first part.
  EXPECT_EQ(facts.names[facts.refs[0].name], "VENDOR");
  EXPECT_EQ(facts.scopes, (std::vector<std::string>{"Vendor.Lib", "Vendor.Lib.Hello"}));
  struct Expected {
    int32_t declares, target, scope;
    RefMark mark;
    CrossLookup lookup;
  } expected[] = {
      {0, -1, 0, RefMark::Declared, CrossLookup::None},  {1, -1, 0, RefMark::Declared, CrossLookup::None},
      {2, -1, 0, RefMark::Declared, CrossLookup::None},  {-1, 1, 1, RefMark::Used, CrossLookup::None},
      {-1, 2, 1, RefMark::Assigned, CrossLookup::None},  {-1, -1, 1, RefMark::Used, CrossLookup::None},
      {-1, -1, 0, RefMark::Used, CrossLookup::Implementation}, {-1, -1, 0, RefMark::Used, CrossLookup::Member},
  };
  // Three declaring names and five plain ones; the size is asserted first because the loop indexes
  // both lists.
  ASSERT_EQ(facts.refs.size(), std::size(expected));
  for (size_t i = 0; i < facts.refs.size(); ++i) {
    const SourceRef& ref = facts.refs[i];
    EXPECT_EQ(ref.declares, expected[i].declares) << i;
    EXPECT_EQ(ref.target, expected[i].target) << i;
    // The collector sets no targetSource, so the default has to come through untouched.
    EXPECT_EQ(ref.targetSource, -1) << i;
    EXPECT_EQ(ref.scope, expected[i].scope) << i;
    EXPECT_EQ(ref.mark, expected[i].mark) << i;
    EXPECT_EQ(ref.lookup, expected[i].lookup) << i;
  }
  EXPECT_EQ(facts.refs[7].line, 12);
  EXPECT_EQ(facts.refs[7].column, 9);
}

// Checks what is gathered outside the names: used units in the order told, the mode flag, and
// faults, whose paths are shortened like those of the files.
TEST(FactsCollectorTest, KeepsTheUsedUnitsTheModeAndTheFaults) {
  Collecting c;
  EXPECT_FALSE(c.collector.AnyWritten());
  c.collector.OnObjPasMode();
  c.collector.OnUsedUnit(UsedUnit{"Base", false, 1, 5, 6});
  c.collector.OnUsedUnit(UsedUnit{"Vendor.Lib", false, 1, 5, 12});
  c.collector.OnUsedUnit(UsedUnit{"Lib.Helpers", true, 1, 19, 6});
  // The path holds "lib/..", which Finish takes out: below "/p/shapes/" it becomes "common.inc",
  // the same text as in the file list, so the two can be matched.
  c.collector.OnFault(FaultPlace{"/p/shapes/lib/../common.inc", 2, 3}, "Comment not closed");
  EXPECT_TRUE(c.collector.AnyWritten());
  SourceFacts facts = c.collector.Finish({"/p/shapes/geometry.pas", "/p/shapes/lib/../common.inc"}, 31, "/p/shapes/");

  EXPECT_TRUE(facts.objPas);
  ASSERT_EQ(facts.uses.size(), 3u);
  EXPECT_EQ(facts.uses[1].name, "Vendor.Lib");
  EXPECT_FALSE(facts.uses[1].implementation);
  EXPECT_EQ(facts.uses[1].column, 12);
  EXPECT_EQ(facts.uses[2].name, "Lib.Helpers");
  EXPECT_TRUE(facts.uses[2].implementation);
  EXPECT_EQ(facts.uses[2].line, 19);
  ASSERT_EQ(facts.faults.size(), 1u);
  EXPECT_EQ(facts.faults[0].path, "common.inc");
  EXPECT_EQ(facts.faults[0].line, 2);
  EXPECT_EQ(facts.faults[0].column, 3);
  EXPECT_EQ(facts.faults[0].text, "Comment not closed");
  EXPECT_EQ(facts.files, (std::vector<std::string>{"geometry.pas", "common.inc"}));
  EXPECT_EQ(facts.path, "geometry.pas");
  EXPECT_EQ(facts.lines, 31);
}

TEST(FactsCollectorTest, AMarkMadeFinalAfterItsNameWasToldIsTheOneHandedOver) {
  Collecting c;
  c.Tell("current_module", 4, 3);
  c.Tell("M", 4, 21);
  // The ":=" behind the first name is read after both names were told.
  c.marks[0].mark = RefMark::Assigned;
  SourceFacts facts = c.collector.Finish({"app.lpr"}, 4, "");
  ASSERT_EQ(facts.refs.size(), 2u);
  EXPECT_EQ(facts.refs[0].mark, RefMark::Assigned);
  EXPECT_EQ(facts.refs[1].mark, RefMark::Used);
}

// Runs two sources through one collector and checks that nothing of the first shows up in the
// second.
TEST(FactsCollectorTest, FinishLeavesTheCollectorEmptyForTheNextSource) {
  Collecting c;
  c.collector.OnObjPasMode();
  c.Declare(At("Base", DeclKind::Unit, 1, 6), "Base");
  c.collector.OnFault(FaultPlace{"base.pas", 1, 1}, "Comment not closed");
  c.collector.Finish({"base.pas"}, 1, "");

  // The table is not cleared between the sources, so this name meets the entry it had before; the
  // collector must number it anew from 0.
  c.Tell("Base", 3, 6, "Shapes");
  SourceFacts next = c.collector.Finish({"shapes.pas"}, 3, "");
  EXPECT_FALSE(next.objPas);
  EXPECT_TRUE(next.decls.empty());
  EXPECT_EQ(next.unitDecl, -1);
  EXPECT_TRUE(next.faults.empty());
  // Upper case again: the spelling "Base" belonged to the first source's declaration and must be
  // forgotten with it.
  EXPECT_EQ(next.names, (std::vector<std::string>{"BASE"}));
  EXPECT_EQ(next.scopes, (std::vector<std::string>{"Shapes"}));
  ASSERT_EQ(next.refs.size(), 1u);
  EXPECT_EQ(next.refs[0].name, 0);
  EXPECT_EQ(next.refs[0].scope, 0);
}

}  // namespace
}  // namespace vinta
