/*
 * Takes a lasso through begin, add and close and checks bounds, paths and mesh on the way. Each
 * call passes flat x, y pairs, one per symmetric copy, and copy i feeds path i. While building,
 * coordinates stay as given; closing re-centres them.
 */
#include "engine/selection/Selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/selection/PointPath.h"
#include "engine/selection/TriangleMesh.h"

namespace {

using SelectionPtr = std::unique_ptr<EngineSelection, decltype(&selectionFree)>;

std::vector<float> selectionRect(EngineSelectionRect r) { return {r.x, r.y, r.w, r.h}; }

TEST(Selection, FollowsBeginAddClose) {
  SelectionPtr lasso(selectionCreate(2, 1), &selectionFree);
  const float none[] = {0, 0};
  // Before a begin the size is -1 by -1, which tells an empty lasso from a single point, whose
  // size is 0 by 0.
  EXPECT_EQ(selectionRect(selectionGetBounds(lasso.get())), (std::vector<float>{0, 0, -1, -1}));
  EXPECT_FALSE(selectionAddPoints(lasso.get(), none, 1));
  EXPECT_FALSE(selectionClose(lasso.get(), none, 1));

  // Three symmetric copies per point; the lasso has two paths and ignores the third copy.
  const float first[] = {100, 100, 300, 100, 900, 900};
  ASSERT_TRUE(selectionBegin(lasso.get(), first, 3));
  EXPECT_FALSE(selectionBegin(lasso.get(), first, 3));
  const float second[] = {140, 100, 340, 100, 900, 900};
  const float third[] = {140, 140, 340, 140, 900, 900};
  ASSERT_TRUE(selectionAddPoints(lasso.get(), second, 3));
  ASSERT_TRUE(selectionAddPoints(lasso.get(), third, 3));
  // x runs from 100 to 340 and y from 100 to 140; had the third copy counted, 900 would stretch
  // both.
  EXPECT_EQ(selectionRect(selectionGetBounds(lasso.get())), (std::vector<float>{100, 100, 240, 40}));

  const float last[] = {100, 140, 300, 140, 900, 900};
  ASSERT_TRUE(selectionClose(lasso.get(), last, 3));
  EXPECT_FALSE(lasso->building);
  EXPECT_FALSE(selectionClose(lasso.get(), last, 3));
  // The paths now sit around the centre of their bounds, which the transform holds.
  EXPECT_FLOAT_EQ(lasso->centerX, 220);
  EXPECT_FLOAT_EQ(lasso->centerY, 120);
  // The left edge is 100 - 220 = -120 and the top 100 - 120 = -20; the size is unchanged.
  EXPECT_EQ(selectionRect(selectionGetBounds(lasso.get())), (std::vector<float>{-120, -20, 240, 40}));
  ASSERT_TRUE(lasso->mesh);
  EXPECT_FALSE(lasso->mesh->indices.empty());
  for (EnginePointPath* path : lasso->paths) {
    // The first path spanned x 100 to 140, now -120 to -80, so -100 is its middle; the second is
    // centred on 100.
    EXPECT_TRUE(pathContains(path, lasso->paths[0] == path ? -100.f : 100.f, 0.f));
  }
}

TEST(Selection, TwoPointLassoClosesWithNothingToFill) {
  SelectionPtr lasso(selectionCreate(1, 2), &selectionFree);
  const float a[] = {10, 10};
  const float b[] = {20, 30};
  ASSERT_TRUE(selectionBegin(lasso.get(), a, 1));
  ASSERT_TRUE(selectionClose(lasso.get(), b, 1));
  EXPECT_TRUE(!lasso->mesh || lasso->mesh->indices.empty());
}

TEST(Selection, BeginningAgainStartsFreshPaths) {
  SelectionPtr lasso(selectionCreate(1, 1), &selectionFree);
  const float p[] = {5, 5};
  ASSERT_TRUE(selectionBegin(lasso.get(), p, 1));
  ASSERT_TRUE(selectionClose(lasso.get(), p, 1));
  const float q[] = {50, 60};
  ASSERT_TRUE(selectionBegin(lasso.get(), q, 1));
  // One point and uncentred bounds show that neither the old points nor the old centre carry over.
  EXPECT_EQ(pathPointCount(lasso->paths[0]), 1u);
  EXPECT_EQ(selectionRect(selectionGetBounds(lasso.get())), (std::vector<float>{50, 60, 0, 0}));
}

}  // namespace
