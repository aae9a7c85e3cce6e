#include "facts/decl_places.h"

#include <gtest/gtest.h>

namespace vinta {
namespace {

TEST(DeclPlacesTest, EachPlaceFindsItsDeclarationThroughTheGrowth) {
  DeclPlaces places;
  EXPECT_EQ(places.Find(1, 1, 1), -1);
  // Places that differ in one of file, line and column only, far more than the first slots.
  constexpr int kLines = 3000;
  int32_t id = 0;
  for (int64_t line = 1; line <= kLines; ++line) {
    places.Enter(1, line, 5, id++);
    places.Enter(1, line, 9, id++);
    places.Enter(2, line, 5, id++);
  }
  id = 0;
  for (int64_t line = 1; line <= kLines; ++line) {
    EXPECT_EQ(places.Find(1, line, 5), id++);
    EXPECT_EQ(places.Find(1, line, 9), id++);
    EXPECT_EQ(places.Find(2, line, 5), id++);
    EXPECT_EQ(places.Find(2, line, 9), -1);
    EXPECT_EQ(places.Find(3, line, 5), -1);
  }
  EXPECT_EQ(places.Find(1, kLines + 1, 5), -1);
  // A place told twice keeps its first declaration.
  places.Enter(1, 7, 5, id);
  EXPECT_EQ(places.Find(1, 7, 5), 18);
  places.Clear();
  EXPECT_EQ(places.Find(1, 1, 5), -1);
}

}  // namespace
}  // namespace vinta
