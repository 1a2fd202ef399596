#pragma once
// A growable run of 2-D points: the lasso's outlines and the sticker's outline. Points are
// stored flat (x0, y0, x1, y1, …) so they can go to GL as one attribute array.

#include <cstdint>
#include <functional>
#include <vector>

struct EngineTriangleMesh;
struct EngineProgram;

struct EnginePointPath {
  std::vector<float> data;  // capacity floats; the first `length` are in use
  uint32_t capacity = 0;    // floats allocated; starts at 2048 (1024 points), doubles when full
  uint32_t length = 0;      // floats in use, twice the point count
};

struct EnginePathBounds {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Enumeration marks: the first point, the points between, the last point.
enum : int { kPathMarkFirst = 0, kPathMarkInner = 1, kPathMarkLast = 2 };
using EnginePathVisitor = std::function<void(int mark, float x, float y)>;

EnginePointPath* pathCreate();
void pathFree(EnginePointPath* path);

inline uint32_t pathPointCount(const EnginePointPath* path) { return path->length / 2; }

void pathAppend(EnginePointPath* path, float x, float y);

// Appends the flattened cubic from the last point through (c1x, c1y) and (c2x, c2y) to
// (ex, ey): subdivision until each piece is flat, at most ten levels deep; only the pieces'
// end points are appended. An empty path gets the end point alone.
void pathCurveTo(EnginePointPath* path, float c1x, float c1y, float c2x, float c2y, float ex,
                 float ey);

// Closes a freehand outline with a curve that leaves the end along the stroke's final
// direction and arrives at the start along its initial one, after trimming the ends where
// they overlap. `tolerance` bounds the length over which the tangents are measured.
void pathSmoothClose(EnginePointPath* path, float tolerance);

// All zero for an empty path.
EnginePathBounds pathGetBounds(const EnginePointPath* path);
void pathTranslate(EnginePointPath* path, float dx, float dy);

// Nonzero winding over the segments between consecutive points; the path is taken as given
// (a closed outline repeats its first point at the end). Fewer than two points contain nothing.
bool pathContains(const EnginePointPath* path, float x, float y);

// Calls back once per point; a one-point path gives only the first mark.
void pathEnumerate(const EnginePointPath* path, const EnginePathVisitor& visitor);

// The filled area of the outline (every contour taken as closed, nonzero winding) as
// triangles; none when the tessellator fails. Defined with the mesh.
EngineTriangleMesh* pathTessellate(const EnginePointPath* path);

// Draws the points as one GL line strip (position attribute) with the given program.
void pathDrawLineStrip(const EnginePointPath* path, EngineProgram* program);
