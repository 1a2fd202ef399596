/*
 * Takes a lasso through its phases: selectionBegin makes fresh paths, selectionAddPoints extends
 * them, and selectionClose smooths, centres and tessellates them. The `building` flag guards that
 * order, and calls in the wrong phase return false. The record owns its paths and mesh until
 * selectionFree. Closing moves the outline's position out of the points and into the centre, so
 * later moves need to change only the record's transform.
 */
#include "engine/selection/Selection.h"

#include <algorithm>

#include "engine/selection/PointPath.h"
#include "engine/selection/SelectionDrawing.h"
#include "engine/selection/TriangleMesh.h"

namespace {

// The closing curve's tangents are measured over at most this many line widths.
constexpr float kCloseToleranceInLineWidths = 30;

void appendCopies(EngineSelection* selection, const float* points, int32_t pointCount) {
  // With four paths and two points, paths 0 and 1 grow and the others stay as they are; a
  // pointCount of zero or less adds nothing.
  const int32_t copies = std::min(selection->count, pointCount);
  for (int32_t i = 0; i < copies; ++i) {
    if (selection->paths[i]) pathAppend(selection->paths[i], points[2 * i], points[2 * i + 1]);
  }
}

void freePaths(EngineSelection* selection) {
  for (EnginePointPath*& path : selection->paths) {
    pathFree(path);
    path = nullptr;
  }
}

}  // namespace

EngineSelection* selectionCreate(int32_t count, float lineWidth) {
  auto* selection = new EngineSelection;
  selection->count = std::max(count, 0);
  selection->paths.assign(static_cast<size_t>(selection->count), nullptr);
  selection->lineWidth = lineWidth;
  return selection;
}

void selectionFree(EngineSelection* selection) {
  if (!selection) return;
  selectionReleasePrograms(selection);
  meshFree(selection->mesh);
  freePaths(selection);
  delete selection;
}

bool selectionBegin(EngineSelection* selection, const float* points, int32_t pointCount) {
  if (selection->building) return false;
  selection->building = 1;
  for (EnginePointPath*& path : selection->paths) {
    pathFree(path);
    path = pathCreate();
  }
  appendCopies(selection, points, pointCount);
  return true;
}

bool selectionAddPoints(EngineSelection* selection, const float* points, int32_t pointCount) {
  if (!selection->building) return false;
  appendCopies(selection, points, pointCount);
  return true;
}

bool selectionClose(EngineSelection* selection, const float* points, int32_t pointCount) {
  if (!selection->building) return false;
  appendCopies(selection, points, pointCount);
  for (EnginePointPath* path : selection->paths) {
    // A line width of 2 allows 60 units of tangent length, which pathSmoothClose further limits to
    // a twentieth of the outline.
    if (path) pathSmoothClose(path, selection->lineWidth * kCloseToleranceInLineWidths);
  }
  selection->building = 0;

  const EngineSelectionRect bounds = selectionGetBounds(selection);
  const double centerX = bounds.x + static_cast<double>(bounds.w) / 2;
  const double centerY = bounds.y + static_cast<double>(bounds.h) / 2;
  // The paths are shifted by these same rounded floats, so centre and points still add up to the
  // drawn position. Bounds of (100, 50, 40, 20) give the centre (120, 60), and x then runs from
  // −20 to 20.
  selection->centerX = static_cast<float>(centerX);
  selection->centerY = static_cast<float>(centerY);
  selection->rotation = 0;
  for (EnginePointPath* path : selection->paths) {
    if (path) pathTranslate(path, -selection->centerX, -selection->centerY);
  }

  meshFree(selection->mesh);
  // Tessellated after the shift, so that mesh and outline share the same centred coordinates and
  // one transform places both.
  selection->mesh = meshTessellatePaths(selection->paths.data(), selection->count);
  return true;
}

EngineSelectionRect selectionGetBounds(const EngineSelection* selection) {
  // The negative size sets "no points" apart from a single point, whose bounds have width and
  // height 0.
  const EngineSelectionRect empty{0, 0, -1, -1};
  if (selection->paths.empty() || !selection->paths.front()) return empty;
  bool any = false;
  EnginePathBounds all{};
  for (const EnginePointPath* path : selection->paths) {
    // A path without points has no extent; it must not drag the union towards (0, 0).
    if (!path || pathPointCount(path) == 0) continue;
    const EnginePathBounds b = pathGetBounds(path);
    if (!any) {
      all = b;
      any = true;
      continue;
    }
    all.minX = std::min(all.minX, b.minX);
    all.minY = std::min(all.minY, b.minY);
    all.maxX = std::max(all.maxX, b.maxX);
    all.maxY = std::max(all.maxY, b.maxY);
  }
  if (!any) return empty;
  return {all.minX, all.minY, all.maxX - all.minX, all.maxY - all.minY};
}

void selectionSetJittered(EngineSelection* selection, bool jittered) {
  selection->jittered = jittered ? 1 : 0;
}
