/*
 * Stores outlines as flat x, y pairs and builds, closes, measures and draws them; `length` counts
 * floats, not points. Curves enter through pathCurveTo, which splits the cubic recursively and
 * hands the end points of flat pieces to pathAppend, where storage grows. pathSmoothClose measures
 * the outline, cuts back overlapping ends and bridges the gap with pathCurveTo. The queries take
 * the stored points as they are, so an outline must be closed before pathContains can count its
 * closing side.
 */
#include "engine/selection/PointPath.h"

#include "engine/gl/EngineGLState.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kInitialCapacity = 2048;
constexpr int kMaximumFlatteningLevel = 10;

struct Point {
  float x, y;
};

Point pointAt(const EnginePointPath* path, uint32_t index) {
  return {path->data[2 * index], path->data[2 * index + 1]};
}

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

Point midpoint(Point a, Point b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

// Halves the curve by de Casteljau's midpoints, first half before second, so points are appended
// in curve order. Points are passed by value, so storage moving in pathAppend does not disturb the
// recursion.
void flattenCubic(EnginePointPath* path, Point p0, Point p1, Point p2, Point p3, int level) {
  if (level > kMaximumFlatteningLevel) return;
  const float dx = p3.x - p0.x;
  const float dy = p3.y - p0.y;
  // d2 and d3 are the control points' distances from the chord, multiplied by its length. The test
  // below thus asks whether the two distances sum to less than half a unit: for a chord of 10 with
  // both controls 0.2 away, 25 > 16 is flat; at 1 away, 25 > 400 fails and the piece is split.
  const float d2 = std::fabs((p1.x - p3.x) * dy - (p1.y - p3.y) * dx);
  const float d3 = std::fabs((p2.x - p3.x) * dy - (p2.y - p3.y) * dx);
  const double chord = 0.25 * (static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  if (chord > (d2 + d3) * (d2 + d3)) {
    pathAppend(path, p3.x, p3.y);
    return;
  }
  const Point p01 = midpoint(p0, p1), p12 = midpoint(p1, p2), p23 = midpoint(p2, p3);
  const Point p012 = midpoint(p01, p12), p123 = midpoint(p12, p23);
  const Point middle = midpoint(p012, p123);
  flattenCubic(path, p0, p01, p012, middle, level + 1);
  flattenCubic(path, middle, p123, p23, p3, level + 1);
}

// Drops the points before `first` and after `last` (inclusive range kept).
void keepRange(EnginePointPath* path, uint32_t first, uint32_t last) {
  // A `last` before `first` empties the path, which happens when pathSmoothClose has trimmed away
  // all points.
  const uint32_t count = last >= first ? last - first + 1 : 0;
  if (first > 0 && count > 0) {
    std::copy(path->data.begin() + 2 * first, path->data.begin() + 2 * (first + count),
              path->data.begin());
  }
  path->length = 2 * count;
}

// The point reached by walking from `start` in steps of `step` (+1 or −1) while the
// walked length stays within `reach`.
Point walkWithin(const EnginePointPath* path, uint32_t start, int step, float reach) {
  const int64_t count = pathPointCount(path);
  // Signed and wider than the point index, so stepping back from point 0 gives −1 and ends the
  // loop instead of wrapping.
  int64_t index = start;
  float walked = 0;
  while (index + step >= 0 && index + step < count) {
    const float segment = distance(pointAt(path, index), pointAt(path, index + step));
    // Three segments of 3 with a reach of 7 end two points away. If the first segment is already
    // too long, the start point itself comes back, giving the caller a zero span.
    if (walked + segment > reach) break;
    walked += segment;
    index += step;
  }
  return pointAt(path, static_cast<uint32_t>(index));
}

}  // namespace

EnginePointPath* pathCreate() {
  auto* path = new EnginePointPath;
  path->capacity = kInitialCapacity;
  path->data.resize(kInitialCapacity);
  return path;
}

void pathFree(EnginePointPath* path) { delete path; }

void pathAppend(EnginePointPath* path, float x, float y) {
  if (path->length + 2 > path->capacity) {
    // The lower bound lets a record with capacity 0 grow, since doubling 0 would not.
    path->capacity = std::max(path->capacity * 2, kInitialCapacity);
    path->data.resize(path->capacity);
  }
  path->data[path->length] = x;
  path->data[path->length + 1] = y;
  path->length += 2;
}

void pathCurveTo(EnginePointPath* path, float c1x, float c1y, float c2x, float c2y, float ex,
                 float ey) {
  const uint32_t count = pathPointCount(path);
  if (count == 0) {
    pathAppend(path, ex, ey);
    return;
  }
  flattenCubic(path, pointAt(path, count - 1), {c1x, c1y}, {c2x, c2y}, {ex, ey}, 0);
}

void pathSmoothClose(EnginePointPath* path, float tolerance) {
  uint32_t count = pathPointCount(path);
  if (count < 2) return;

  const EnginePathBounds box = pathGetBounds(path);
  float length = 0;
  for (uint32_t i = 1; i < count; ++i) length += distance(pointAt(path, i - 1), pointAt(path, i));

  Point first = pointAt(path, 0);
  Point last = pointAt(path, count - 1);
  const float reach = std::min(tolerance, 0.05f * length);
  const Point middle = midpoint(first, last);
  // Radius of the trimming around the point midway between the ends. In a 200 × 100 box, ends 10
  // apart give min(10, 40) = 10; both lie 5 from the middle and are cut back. Ends 100 apart give
  // 40, less than their 50, so nothing is trimmed.
  const float overlap =
      std::min(distance(last, first), 0.4f * std::min(box.maxX - box.minX, box.maxY - box.minY));

  // Where the stroke ended on top of its start, both ends are cut back to where they leave
  // the overlap, so the closing curve does not retrace them.
  uint32_t kept = 0;
  while (kept < count && distance(pointAt(path, kept), middle) <= overlap) ++kept;
  uint32_t end = count;
  while (end > kept + 1 && distance(pointAt(path, end - 1), middle) <= overlap) --end;
  if (kept > 0 || end < count) keepRange(path, kept, end - 1);
  count = pathPointCount(path);
  if (count < 2) return;
  first = pointAt(path, 0);
  last = pointAt(path, count - 1);

  const Point startReach = walkWithin(path, 0, +1, reach);
  const Point endReach = walkWithin(path, count - 1, -1, reach);
  const float startSpan = distance(first, startReach);
  const float endSpan = distance(last, endReach);
  // A first or last segment longer than the reach gives no tangent: the outline stays open.
  if (startSpan == 0 || endSpan == 0) return;
  // u points backwards out of the start and v onwards past the end, both of unit length. Control
  // points half the gap along them make the curve leave along v and arrive against u, which is the
  // stroke's initial direction.
  const Point u{(first.x - startReach.x) / startSpan, (first.y - startReach.y) / startSpan};
  const Point v{(last.x - endReach.x) / endSpan, (last.y - endReach.y) / endSpan};
  const double half = static_cast<double>(distance(last, first)) / 2;
  const float h = static_cast<float>(half);
  pathCurveTo(path, last.x + h * v.x, last.y + h * v.y, first.x + h * u.x, first.y + h * u.y,
              first.x, first.y);
}

EnginePathBounds pathGetBounds(const EnginePointPath* path) {
  const uint32_t count = pathPointCount(path);
  if (count == 0) return {};
  EnginePathBounds bounds{path->data[0], path->data[1], path->data[0], path->data[1]};
  for (uint32_t i = 1; i < count; ++i) {
    const Point p = pointAt(path, i);
    bounds.minX = std::min(bounds.minX, p.x);
    bounds.minY = std::min(bounds.minY, p.y);
    bounds.maxX = std::max(bounds.maxX, p.x);
    bounds.maxY = std::max(bounds.maxY, p.y);
  }
  return bounds;
}

void pathTranslate(EnginePointPath* path, float dx, float dy) {
  for (uint32_t i = 0; i < path->length; i += 2) {
    path->data[i] += dx;
    path->data[i + 1] += dy;
  }
}

bool pathContains(const EnginePointPath* path, float x, float y) {
  const uint32_t count = pathPointCount(path);
  if (count < 2) return false;
  int winding = 0;
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const Point a = pointAt(path, i);
    const Point b = pointAt(path, i + 1);
    const float side = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    // The half-open test on y counts a vertex shared by two segments once and ignores horizontal
    // ones. For the square (0,0), (4,0), (4,4), (0,4), (0,0) and the point (2,2), the side at x =
    // 4 adds 1 and the side at x = 0 adds nothing, so the winding is 1.
    if (a.y <= y) {
      if (b.y > y && side > 0) ++winding;
    } else if (b.y <= y && side < 0) {
      --winding;
    }
  }
  return winding != 0;
}

void pathEnumerate(const EnginePointPath* path, const EnginePathVisitor& visitor) {
  const uint32_t count = pathPointCount(path);
  for (uint32_t i = 0; i < count; ++i) {
    const int mark = i == 0 ? kPathMarkFirst : (i + 1 == count ? kPathMarkLast : kPathMarkInner);
    const Point p = pointAt(path, i);
    visitor(mark, p.x, p.y);
  }
}

void pathDrawLineStrip(const EnginePointPath* path, EngineProgram* program) {
  if (!path || !program || pathPointCount(path) == 0) return;
  glStateSetPositionArray(path->data.data(), 0, program);
  glStateDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(pathPointCount(path)), program);
  // Clears the array pointer, because the path's storage moves when it grows and goes away with
  // pathFree.
  glStateSetPositionArray(nullptr, 0, program);
}
