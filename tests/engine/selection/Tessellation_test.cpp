/*
 * Checks the triangles made from point paths against an independent answer: pathContains on the
 * same path, and areas worked out by hand. Outlines become paths through makeTessPath, are
 * tessellated into a mesh, and are then probed by meshCovers and measured by meshArea. Unusable
 * input must give a null mesh, which differs from a valid mesh with no triangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/selection/PointPath.h"
#include "engine/selection/TriangleMesh.h"

namespace {

using Points = std::vector<std::pair<float, float>>;
using PathPtr = std::unique_ptr<EnginePointPath, decltype(&pathFree)>;
using MeshPtr = std::unique_ptr<EngineTriangleMesh, decltype(&meshFree)>;

PathPtr makeTessPath(const Points& points) {
  PathPtr path(pathCreate(), &pathFree);
  for (auto [x, y] : points) pathAppend(path.get(), x, y);
  return path;
}

// Twice the signed area of triangle a, b, p: its sign tells on which side of the line from a to b
// the point lies, and zero means on it.
float cross(float ax, float ay, float bx, float by, float px, float py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// A point is inside a triangle when it lies on the same side of its three edges, so either vertex
// order works. Points exactly on an edge count as outside, even on one shared by two triangles, so
// callers must pick points off the edges.
bool meshCovers(const EngineTriangleMesh& mesh, float x, float y) {
  const auto& v = mesh.vertices;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    float d1 = cross(v[2 * a], v[2 * a + 1], v[2 * b], v[2 * b + 1], x, y);
    float d2 = cross(v[2 * b], v[2 * b + 1], v[2 * c], v[2 * c + 1], x, y);
    float d3 = cross(v[2 * c], v[2 * c + 1], v[2 * a], v[2 * a + 1], x, y);
    if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0)) return true;
  }
  return false;
}

// Overlapping triangles are counted twice, so a match with the expected area also shows that the
// mesh does not cover a spot more than once.
float meshArea(const EngineTriangleMesh& mesh) {
  const auto& v = mesh.vertices;
  float area = 0;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    area += std::fabs(cross(v[2 * a], v[2 * a + 1], v[2 * b], v[2 * b + 1], v[2 * c], v[2 * c + 1])) / 2;
  }
  return area;
}

// Closed outlines; the tessellated fill must cover exactly what the winding test calls inside.
const Points kTessConcave = {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 20}, {30, 20}, {30, 30}, {0, 30}, {0, 0}};
const Points kTessFigureEight = {{0, 0}, {20, 20}, {20, 0}, {0, 20}, {0, 0}};
const Points kTessPentagram = {{50, 0}, {79.4f, 90.5f}, {2.4f, 34.5f}, {97.6f, 34.5f}, {20.6f, 90.5f}, {50, 0}};
// The second lap cuts the corner through (10, 30) and stays within the square, so the union is 40
// * 40 = 1600; adding both laps would give 2800.
const Points kDoubleLoop = {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}, {40, 0}, {40, 40}, {10, 30}, {0, 0}};

TEST(Tessellation, FillMatchesTheWindingTestForConcaveAndSelfIntersectingOutlines) {
  struct Case {
    const char* what;
    const Points& outline;
    float area;
  } cases[] = {
      {"concave", kTessConcave, 700},
      {"figure eight (both loops)", kTessFigureEight, 200},
      {"pentagram (centre wound twice)", kTessPentagram, -1},
      {"outline traced twice over", kDoubleLoop, 1600},
  };
  for (const Case& c : cases) {
    PathPtr path = makeTessPath(c.outline);
    MeshPtr mesh(pathTessellate(path.get()), &meshFree);
    ASSERT_TRUE(mesh) << c.what;
    // A negative area means that no figure is given, and the grid below is the check.
    if (c.area > 0) {
      EXPECT_NEAR(meshArea(*mesh), c.area, 0.01f) << c.what;
    }
    // These starts and steps never land on a whole number, which keeps samples off the upright and
    // level edges.
    for (float y = -2.63f; y < 100; y += 1.7f) {
      for (float x = -2.41f; x < 100; x += 1.3f) {
        ASSERT_EQ(meshCovers(*mesh, x, y), pathContains(path.get(), x, y))
            << c.what << " at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(Tessellation, DegenerateOutlinesGiveAnEmptyMeshAndBrokenOnesNone) {
  for (const Points& thin : {Points{}, Points{{1, 1}}, Points{{0, 0}, {10, 10}}, Points{{0, 0}, {5, 5}, {10, 10}}}) {
    // The temporary path is freed when this statement ends, so the mesh must not depend on it
    // afterwards.
    MeshPtr mesh(pathTessellate(makeTessPath(thin).get()), &meshFree);
    ASSERT_TRUE(mesh) << thin.size() << " points";
    EXPECT_TRUE(mesh->indices.empty()) << thin.size() << " points";
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(pathTessellate(makeTessPath({{0, 0}, {10, 0}, {nan, 5}}).get()), nullptr);
}

TEST(Tessellation, PathsJoinIntoOneMeshOrNoneWhenAnyFails) {
  PathPtr square = makeTessPath({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  PathPtr shifted = makeTessPath({{100, 0}, {110, 0}, {110, 10}, {100, 10}});
  EnginePointPath* both[] = {square.get(), shifted.get()};
  MeshPtr mesh(meshTessellatePaths(both, 2), &meshFree);
  ASSERT_TRUE(mesh);
  EXPECT_NEAR(meshArea(*mesh), 200, 1e-3);
  // With x at 2.5 the square's diagonals pass through y 2.5 and 7.5, so 6.1 avoids whichever one
  // splits it.
  EXPECT_TRUE(meshCovers(*mesh, 2.5f, 6.1f));
  EXPECT_TRUE(meshCovers(*mesh, 102.5f, 6.1f)) << "the second path's indices are offset past the first's vertices";

  const float inf = std::numeric_limits<float>::infinity();
  PathPtr broken = makeTessPath({{0, 0}, {inf, 0}, {10, 10}});
  EnginePointPath* withBroken[] = {square.get(), broken.get()};
  // The good square does not rescue the call: no partial mesh comes back.
  EXPECT_EQ(meshTessellatePaths(withBroken, 2), nullptr);
}

}  // namespace
