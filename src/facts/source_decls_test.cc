/*
 * Checks that declarations survive being stored with numbered paths. One list of made declarations
 * is fed in through push_back and through the vector constructor, then compared with what
 * DeclarationAt, Scope and OwnerName give back. Other tests compare the numbers themselves, to
 * show that equal paths share one, and go on adding to a copy.
 */
#include "facts/source_decls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/made_declaration.h"

namespace vinta {
namespace {

Declaration Made(std::string name, DeclKind kind, std::string scope, OwnerKind owner, std::string ownerName,
                 int32_t file, int64_t line, int32_t column, bool body = false, bool implementation = false) {
  // Scope, column and body are not among the arguments of MadeDeclaration, so they are set
  // afterwards.
  Declaration d = MadeDeclaration(std::move(name), kind, file, line, owner, std::move(ownerName), implementation);
  d.scope = std::move(scope);
  d.column = column;
  d.body = body;
  return d;
}

// Compares field by field, so a failure names the field that was lost. A field added to
// Declaration needs a line here to be covered.
void ExpectSame(const Declaration& told, const Declaration& kept) {
  EXPECT_EQ(kept.name, told.name);
  EXPECT_EQ(kept.kind, told.kind);
  EXPECT_EQ(kept.scope, told.scope);
  EXPECT_EQ(kept.file, told.file);
  EXPECT_EQ(kept.line, told.line);
  EXPECT_EQ(kept.column, told.column);
  EXPECT_EQ(kept.body, told.body);
  EXPECT_EQ(kept.implementation, told.implementation);
  EXPECT_EQ(kept.owner, told.owner);
  EXPECT_EQ(kept.ownerName, told.ownerName);
}

/// Scopes and owners that repeat, come back after others, differ from their scope, are
/// empty, and a long one: each declaration given back whole as told.
const std::vector<Declaration>& Told() {
  static const std::vector<Declaration> told = {
      Made("Shapes", DeclKind::Unit, "", OwnerKind::Unit, "", 1, 1, 6),
      Made("TPoint", DeclKind::Type, "shapes", OwnerKind::Unit, "", 1, 4, 3),
      Made("X", DeclKind::Field, "shapes.TPoint", OwnerKind::Structure, "TPoint", 1, 5, 5),
      Made("Y", DeclKind::Field, "shapes.TPoint", OwnerKind::Structure, "TPoint", 1, 5, 8),
      Made("Move", DeclKind::Procedure, "shapes.TPoint", OwnerKind::Structure, "TPoint", 2, 6, 15),
      Made("DX", DeclKind::Parameter, "shapes.TPoint.Move", OwnerKind::Routine, "shapes.TPoint.Move", 2, 6, 20),
      Made("Area", DeclKind::Function, "shapes", OwnerKind::Unit, "", 1, 9, 10, true, true),
      Made("R", DeclKind::Parameter, "shapes.Area", OwnerKind::Routine, "shapes.Area", 1, 9, 15),
      Made("Z", DeclKind::Field, "shapes.TPoint", OwnerKind::Structure, "TPoint", 1, 12, 5),
      Made("Deep", DeclKind::Var, "shapes." + std::string(5000, 'q'), OwnerKind::Routine, "shapes.Area", 1, 20, 3),
  };
  return told;
}

TEST(SourceDeclsTest, EachDeclarationComesBackWholeAsTold) {
  SourceDecls kept;
  for (const Declaration& d : Told()) kept.push_back(d);
  // Stops the test on a wrong count, since the loop indexes Told() up to kept.size().
  ASSERT_EQ(kept.size(), Told().size());
  for (size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(Told()[i].name);
    ExpectSame(Told()[i], kept.DeclarationAt(i));
    EXPECT_EQ(kept.Scope(i), Told()[i].scope);
    EXPECT_EQ(kept.OwnerName(i), Told()[i].ownerName);
  }
}

TEST(SourceDeclsTest, APathIsKeptOnceHoweverOftenItComes) {
  // Goes through the vector constructor, where the test above calls push_back itself.
  const SourceDecls kept(Told());
  // TPoint's fields and method, apart and back again, share their scope and owner.
  EXPECT_EQ(kept[2].scopeId, kept[8].scopeId);
  // Numbers 2 and 8 are X and Z. DX, Area and R stand between them with other scopes, so
  // remembering only the last path would not be enough to give Z the number of X.
  EXPECT_EQ(kept[2].ownerNameId, kept[8].ownerNameId);
  EXPECT_EQ(kept[1].scopeId, kept[6].scopeId);
  // A routine's owner is its scope; Deep's owner is Area's scope.
  EXPECT_EQ(kept[5].ownerNameId, kept[5].scopeId);
  // Number 7 is R, whose scope is "shapes.Area". Deep has that text as its owner while its own
  // scope is the long path, so this holds only if scopes and owners are numbered in one table.
  EXPECT_EQ(kept[9].ownerNameId, kept[7].scopeId);
  // The unit has neither scope nor owner, and both are number 0.
  EXPECT_EQ(kept[0].scopeId, kept[0].ownerNameId);
}

TEST(SourceDeclsTest, ACopyGoesOnOfItsOwn) {
  SourceDecls original(Told());
  SourceDecls copy = original;
  // Replaces the original's declarations and paths, so whatever the copy still answers comes from
  // its own.
  original = SourceDecls{};
  copy.push_back(Made("W", DeclKind::Field, "shapes.TPoint", OwnerKind::Structure, "TPoint", 1, 13, 5));
  EXPECT_EQ(copy.Scope(copy.size() - 1), "shapes.TPoint");
  // The copied index still knows the path: W gets the number X already had, not a new one.
  EXPECT_EQ(copy.back().scopeId, copy[2].scopeId);
  // Bounded by Told(), as the copy now holds one declaration more.
  for (size_t i = 0; i < Told().size(); ++i) ExpectSame(Told()[i], copy.DeclarationAt(i));
}

}  // namespace
}  // namespace vinta
