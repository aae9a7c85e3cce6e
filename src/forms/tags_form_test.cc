/*
 * Feeds made declarations to a TagsForm and compares the text it leaves in a StringChannel. Calls
 * follow the order the form needs: files first, since a declaration with an unknown file number is
 * dropped, then declarations, then End, which sorts and writes. TagsOf wraps that sequence; the
 * path and heap tests build their own form, to open a file twice or to watch the budget.
 */
#include "forms/tags_form.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "testing/made_declaration.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

// The form's own copy lies in an anonymous namespace and cannot be reached from here, so the two
// must be changed together.
constexpr char kPseudoTags[] =
    "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
    "!_TAG_FILE_SORTED\t2\t/0=unsorted, 1=sorted, 2=foldcase/\n";

Declaration Decl(const char* name, DeclKind kind, int32_t file, int64_t line, OwnerKind owner = OwnerKind::Unit,
                 const char* ownerName = "", bool implementation = false) {
  return MadeDeclaration(name, kind, file, line, owner, ownerName, implementation);
}

/// The tags file of `declarations` over the source `source` and the include files
/// `includes` (numbered from 2), the tags file standing in `place`.
std::string TagsOf(const std::vector<Declaration>& declarations, const char* source = "u.pas",
                   const std::vector<const char*>& includes = {}, TagsPlace place = {"", "/work"}) {
  StringChannel out;
  HeapBudget heap;
  TagsForm form(out, "u.tags", source, place, heap);
  form.Begin();
  int32_t number = 1;
  // The constructor has already taken number 1 for the source. The form ignores a number it knows,
  // so counting from 1 here would lose the first include file.
  for (const char* include : includes) form.OnFileOpened(++number, include, 1, 1);
  for (const Declaration& d : declarations) form.OnDeclaration(d);
  form.End(0);
  return out.text;
}

TEST(TagsFormTest, WithoutDeclarationsOnlyThePseudoTagsStand) { EXPECT_EQ(TagsOf({}), kPseudoTags); }

TEST(TagsFormTest, EachDeclarationIsALineOfItsPlaceKindAndOwner) {
  std::string tags = TagsOf({
      Decl("u", DeclKind::Unit, 1, 1),
      Decl("TFoo", DeclKind::Type, 1, 3),
      Decl("FCount", DeclKind::Field, 1, 4, OwnerKind::Structure, "TFoo"),
      Decl("GetCount", DeclKind::Function, 1, 5, OwnerKind::Structure, "TFoo"),
      Decl("TInner", DeclKind::Type, 1, 6, OwnerKind::Structure, "TFoo"),
      Decl("Depth", DeclKind::Field, 1, 7, OwnerKind::Structure, "TFoo.TInner"),
      Decl("T", DeclKind::TypeParameter, 1, 8),
      Decl("Red", DeclKind::EnumMember, 1, 9),
      Decl("GetCount", DeclKind::Function, 1, 20, OwnerKind::Unit, "", true),
      Decl("Step", DeclKind::Parameter, 1, 20, OwnerKind::Routine, "u.TFoo.GetCount", true),
      Decl("Local", DeclKind::Var, 2, 1, OwnerKind::Routine, "u.TFoo.GetCount", true),
  }, "src/u.pas", {"src/inc/part.inc"});
  EXPECT_EQ(tags, std::string(kPseudoTags) +
                      "Depth\tsrc/u.pas\t7;\"\tkind:field\tclass:TFoo.TInner\n"
                      "FCount\tsrc/u.pas\t4;\"\tkind:field\tclass:TFoo\n"
                      "GetCount\tsrc/u.pas\t5;\"\tkind:function\tclass:TFoo\n"
                      "GetCount\tsrc/u.pas\t20;\"\tkind:function\tfile:\n"
                      "Local\tsrc/inc/part.inc\t1;\"\tkind:var\tfunction:u.TFoo.GetCount\tfile:\n"
                      "Red\tsrc/u.pas\t9;\"\tkind:enum member\n"
                      "Step\tsrc/u.pas\t20;\"\tkind:parameter\tfunction:u.TFoo.GetCount\tfile:\n"
                      "T\tsrc/u.pas\t8;\"\tkind:type parameter\n"
                      "TFoo\tsrc/u.pas\t3;\"\tkind:type\n"
                      "TInner\tsrc/u.pas\t6;\"\tkind:type\tclass:TFoo\n"
                      "u\tsrc/u.pas\t1;\"\tkind:unit\n");
}

/// The names of the lines of `tags` behind the pseudo-tags, one a line.
std::string NamesOf(const std::string& tags) {
  std::string names;
  // Skips the header by its length, so `tags` must begin with it. Every line must end in a line
  // feed, the last one too, or the search for the end would start over from the front.
  size_t at = std::string(kPseudoTags).size();
  while (at < tags.size()) {
    size_t end = tags.find('\n', at);
    names += tags.substr(at, tags.find('\t', at) - at) + "\n";
    at = end + 1;
  }
  return names;
}

TEST(TagsFormTest, NamesSortFoldedToUpperCaseAndEqualNamesKeepTheirFileOrder) {
  std::vector<Declaration> declarations;
  // "_" sorts behind the letters folded to upper case, before them in small letters; a
  // name sorts before the longer names it begins; equal folded names stay as told.
  for (const char* name : {"b_x", "Bz", "BA", "b", "ba", "&begin", "x1", "X_", "Xa", "B", "_under", "a", "Ba"}) {
    // The line number is the place in the list, counted from 1, so it tells apart names that fold
    // to the same text: "BA" is 3, "ba" 5 and "Ba" 13.
    declarations.push_back(Decl(name, DeclKind::Var, 1, static_cast<int64_t>(declarations.size()) + 1));
  }
  // All these names are shorter than eight bytes, so foldedHead alone decides their order. "b_x"
  // follows "Bz" because "_" is 0x5F and "Z" 0x5A; "x1" precedes "Xa" because digits lie below
  // letters.
  EXPECT_EQ(NamesOf(TagsOf(declarations)), "&begin\na\nb\nB\nBA\nba\nBa\nBz\nb_x\nx1\nXa\nX_\n_under\n");
  std::string lines = TagsOf(declarations);
  EXPECT_NE(lines.find("BA\tu.pas\t3;"), std::string::npos);
  EXPECT_LT(lines.find("ba\tu.pas\t5;"), lines.find("Ba\tu.pas\t13;"));
}

TEST(TagsFormTest, PathsLeadFromTheTagsFileAndAFileOpenedAgainKeepsItsNumber) {
  StringChannel out;
  HeapBudget heap;
  TagsForm form(out, "out/u.tags", "src/u.pas", TagsPlace{"out/", "/work"}, heap);
  form.OnFileOpened(2, "src/a\tb.inc", 1, 2);
  // Number 2 is known by now, so this returns early and "other.inc" appears nowhere in the output.
  form.OnFileOpened(2, "src/other.inc", 1, 3);
  // An absolute path against a relative tags directory: both are taken from "/work", giving
  // work/src/c.inc and work/out. They share "work", so one ".." leads out of "out" and the field
  // is "../src/c.inc".
  form.OnFileOpened(3, "/work/src/c.inc", 2, 1);
  form.OnDeclaration(Decl("A", DeclKind::Const, 1, 1));
  form.OnDeclaration(Decl("B", DeclKind::Const, 2, 2));
  form.OnDeclaration(Decl("C", DeclKind::Const, 3, 3));
  form.End(0);
  EXPECT_EQ(out.text, std::string(kPseudoTags) +
                          "A\t../src/u.pas\t1;\"\tkind:const\n"
                          "B\t../src/a\\tb.inc\t2;\"\tkind:const\n"
                          "C\t../src/c.inc\t3;\"\tkind:const\n");
}

TEST(TagsFormTest, EveryDeclarationIsChargedAndAHeapUsedUpStopsTheRun) {
  StringChannel out;
  HeapBudget heap;
  // Read before the form is made, so `one` also covers the 5 bytes charged for the path "u.pas".
  int64_t before = heap.TotalFree();
  TagsForm form(out, "u.tags", "u.pas", TagsPlace{}, heap);
  form.OnDeclaration(Decl("First", DeclKind::Var, 1, 1, OwnerKind::Structure, "TOwner"));
  int64_t one = before - heap.TotalFree();
  // OwnerAt finds "TOwner" still its last text, so this call charges sizeof(Tag) and the 5 bytes
  // of the name, but no owner.
  form.OnDeclaration(Decl("Other", DeclKind::Var, 1, 2, OwnerKind::Structure, "TOwner"));
  // The owner's name is held once for the members that follow one another.
  EXPECT_LT(before - heap.TotalFree(), 2 * one);
  HeapBudget small(100);
  TagsForm full(out, "u.tags", "u.pas", TagsPlace{}, small);
  // Each call asks for sizeof(Tag) + 4 bytes before it stores anything; the first request above
  // what is free throws, and its tag is not added.
  EXPECT_THROW(
      for (int i = 0; i < 10; ++i) full.OnDeclaration(Decl("Name", DeclKind::Var, 1, i)), std::bad_alloc);
}

}  // namespace
}  // namespace vinta
