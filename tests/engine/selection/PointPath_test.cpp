/*
 * Builds point paths, runs one path operation on each and compares the resulting points, marks or
 * containment answers with expected ones. Paths are made by appending points in order and read
 * back by enumeration, so most checks depend on both working. The cases cover growth, translation
 * and bounds, curve flattening, winding and the closing of hand-drawn outlines.
 */
#include "engine/selection/PointPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<float, float>>;
using PathPtr = std::unique_ptr<EnginePointPath, decltype(&pathFree)>;

// The pointer carries pathFree as its deleter, so a path made inside a call's arguments lives
// until that full expression ends and is then freed.
PathPtr makePath(const Points& points) {
  PathPtr path(pathCreate(), &pathFree);
  for (auto [x, y] : points) pathAppend(path.get(), x, y);
  return path;
}

// Drops the marks and keeps the order, so callers can compare whole paths with exact float
// equality.
Points pointsOf(const EnginePointPath* path) {
  Points points;
  pathEnumerate(path, [&](int, float x, float y) { points.emplace_back(x, y); });
  return points;
}

TEST(PointPath, GrowsPastItsInitialCapacityKeepingEveryPoint) {
  PathPtr path(pathCreate(), &pathFree);
  for (int i = 0; i < 1500; ++i) pathAppend(path.get(), static_cast<float>(i), static_cast<float>(-i));
  ASSERT_EQ(pathPointCount(path.get()), 1500u);
  EXPECT_GE(path->capacity, 3000u);
  pathTranslate(path.get(), 10, 20);
  // Before the shift x runs from 0 to 1499 and y from -1499 to 0; adding (10, 20) gives the
  // expected box.
  EnginePathBounds b = pathGetBounds(path.get());
  EXPECT_EQ((std::vector<float>{b.minX, b.minY, b.maxX, b.maxY}),
            (std::vector<float>{10, -1479, 1509, 20}));
  EXPECT_EQ(pointsOf(path.get())[1234], std::make_pair(1244.0f, -1214.0f));
}

TEST(PointPath, EnumerationMarksFirstInnerAndLastPoints) {
  struct Case {
    Points points;
    std::vector<int> marks;
  } cases[] = {
      {{}, {}},
      {{{1, 1}}, {kPathMarkFirst}},
      {{{1, 1}, {2, 2}}, {kPathMarkFirst, kPathMarkLast}},
      {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {kPathMarkFirst, kPathMarkInner, kPathMarkInner, kPathMarkLast}},
  };
  // A lone point is marked first and not last, and an empty path never reaches the callback.
  for (const Case& c : cases) {
    std::vector<int> marks;
    pathEnumerate(makePath(c.points).get(), [&](int mark, float, float) { marks.push_back(mark); });
    EXPECT_EQ(marks, c.marks) << c.points.size() << " points";
  }
}

TEST(PointPath, CubicFlattening) {
  // Control points on the chord: the cubic is already flat and adds its end point alone.
  PathPtr straight = makePath({{0, 0}});
  pathCurveTo(straight.get(), 10, 0, 20, 0, 30, 0);
  EXPECT_EQ(pointsOf(straight.get()), (Points{{0, 0}, {30, 0}}));

  // An empty path takes the end point as its start.
  PathPtr empty = makePath({});
  pathCurveTo(empty.get(), 5, 5, 6, 6, 7, 8);
  EXPECT_EQ(pointsOf(empty.get()), (Points{{7, 8}}));

  // A bulging cubic is split into short pieces that stay inside its control hull and end
  // exactly at its end point.
  PathPtr arch = makePath({{0, 0}});
  pathCurveTo(arch.get(), 0, 50, 50, 50, 50, 0);
  Points points = pointsOf(arch.get());
  EXPECT_GT(points.size(), 8u);
  EXPECT_EQ(points.back(), std::make_pair(50.0f, 0.0f));
  // The curve peaks halfway along, where the two control points at height 50 together weigh 3/4:
  // 0.75 * 50 = 37.5.
  for (auto [x, y] : points) {
    EXPECT_TRUE(x >= 0 && x <= 50 && y >= 0 && y <= 37.5f) << x << ", " << y;
  }
}

// Closed outlines (last point repeats the first) with some points inside and outside.
const Points kConcave = {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 20}, {30, 20}, {30, 30}, {0, 30}, {0, 0}};
const Points kFigureEight = {{0, 0}, {20, 20}, {20, 0}, {0, 20}, {0, 0}};
// Each edge skips a corner of the pentagon, so the outline circles its centre twice.
const Points kPentagram = {{50, 0}, {79.4f, 90.5f}, {2.4f, 34.5f}, {97.6f, 34.5f}, {20.6f, 90.5f}, {50, 0}};

TEST(PointPath, ContainmentUsesNonzeroWinding) {
  struct Case {
    const char* what;
    const Points& outline;
    float x, y;
    bool inside;
  } cases[] = {
      {"concave arm", kConcave, 20, 5, true},
      {"concave notch", kConcave, 20, 15, false},
      {"concave spine", kConcave, 5, 15, true},
      {"figure eight, left loop", kFigureEight, 3, 10, true},
      {"figure eight, right loop", kFigureEight, 17, 10, true},
      {"figure eight, above the crossing", kFigureEight, 10, 3, false},
      {"pentagram centre, wound twice", kPentagram, 50, 50, true},
      {"pentagram point", kPentagram, 50, 10, true},
      {"pentagram between points", kPentagram, 20, 20, false},
  };
  // The two loops of the figure eight wind in opposite senses, and both count as inside because
  // only a winding of zero is outside. The pentagram's centre winds twice, so an even-odd rule
  // would wrongly leave it out.
  for (const Case& c : cases) {
    EXPECT_EQ(pathContains(makePath(c.outline).get(), c.x, c.y), c.inside) << c.what;
  }
  // A single point encloses nothing, not even itself.
  EXPECT_FALSE(pathContains(makePath({{5, 5}}).get(), 5, 5));
}

TEST(PointPath, SmoothCloseTrimsOverlappingEndsAndClosesWithACurve) {
  // A circular stroke of radius 50 that runs 0.6 rad past its start.
  Points circle;
  // The stroke starts at (50, 0) and its last 0.6 rad retraces the beginning, which gives the
  // close something to trim.
  for (float a = 0; a < 2 * M_PI + 0.6f; a += 0.1f) circle.emplace_back(50 * std::cos(a), 50 * std::sin(a));
  PathPtr path = makePath(circle);
  pathSmoothClose(path.get(), 60);
  Points closed = pointsOf(path.get());
  ASSERT_GE(closed.size(), 3u);
  EXPECT_EQ(closed.front(), closed.back()) << "the closing curve ends on the start";
  // An untrimmed path would still start at (50, 0), at distance 0.
  EXPECT_GT(std::hypot(closed.front().first - 50, closed.front().second), 20)
      << "the overlapping start was trimmed";
  // A closing piece that cut across the circle or bulged out of it would leave this band around
  // radius 50.
  for (auto [x, y] : closed) {
    float r = std::hypot(x, y);
    EXPECT_TRUE(r > 40 && r < 60) << "(" << x << ", " << y << ") strays from the circle";
  }
}

TEST(PointPath, SmoothCloseLeavesAnOutlineOpenWhenItsEndSegmentsAreTooLong) {
  // The first segment is 100 long, more than the 60 passed to the close, while the later steps are
  // 2 long. The points must come back unchanged, with no curve added.
  Points hook = {{0, 0}, {100, 0}};
  for (float y = 2; y <= 60; y += 2) hook.emplace_back(100, y);
  for (float x = 98; x >= 40; x -= 2) hook.emplace_back(x, 60);
  PathPtr path = makePath(hook);
  pathSmoothClose(path.get(), 60);
  EXPECT_EQ(pointsOf(path.get()), hook);

  PathPtr single = makePath({{1, 2}});
  pathSmoothClose(single.get(), 60);
  EXPECT_EQ(pointsOf(single.get()), (Points{{1, 2}}));
}

}  // namespace
