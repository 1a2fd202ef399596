/*
 * Places the selection with its centre, scale and rotation, then draws its fill and its dashed
 * outline. selectionDraw reads alpha and blend factors from the record, and selectionDrawJittered
 * relies on this: it changes those fields, repeats the draw with shifted viewports and puts them
 * back. selectionGetOutlineBounds and selectionTransformPoints work out the same placement on the
 * CPU, so a change to the transform in placeSelection has to be made in them too.
 */
#include "engine/selection/SelectionDrawing.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/selection/PointPath.h"
#include "engine/selection/Selection.h"
#include "engine/selection/TriangleMesh.h"

namespace {

constexpr float kSelectionEpsilon = 1e-5f;

// Sub-pixel offsets of the eight jittered passes: together they sample each pixel at
// eight spread-out points, which is what antialiases the fill.
constexpr float kJitterOffsets[8][2] = {{-0.375f, 0.375f},  {0.375f, -0.375f}, {0.125f, 0.375f},
                                        {-0.125f, -0.375f}, {-0.125f, 0.125f}, {0.125f, -0.125f},
                                        {0.375f, 0.125f},   {-0.375f, -0.125f}};

// The ants' dash frequency is given against this many pixels per line width.
constexpr float kDashScale = 300;

void takeSelectionPrograms(EngineSelection* selection) {
  // Each slot is filled once and kept for later draws; one that is still null is asked for again
  // at the next draw.
  if (!selection->colorProgram) selection->colorProgram = programGet("colorShader");
  if (!selection->marchingAntsProgram) selection->marchingAntsProgram = programGet("marchingAntShader");
}

void placeSelection(const EngineSelection* selection) {
  glStateSelectModelView();
  matrixIdentity();
  // Translate, rotate, scale in this order means that a point is scaled about the selection's own
  // centre first, then turned, then moved. Another order would skew the shape or swing it around
  // the origin.
  matrixTranslate(selection->centerX, selection->centerY, -1);
  const float r = selection->rotation;
  // A rotation just below a full turn is as good as none, so both ends of the range skip the
  // matrix call.
  if (std::fabs(r) > kSelectionEpsilon && std::fabs(r - (2 * std::numbers::pi_v<float>)) > kSelectionEpsilon) matrixRotate(0, 0, 1, r);
  if (std::fabs(selection->scaleX - 1) > kSelectionEpsilon || std::fabs(selection->scaleY - 1) > kSelectionEpsilon)
    matrixScale(selection->scaleX, selection->scaleY, 1);
}

// A pair of fields read into optional outputs.
void readPair(float a, float b, float* x, float* y) {
  if (x) *x = a;
  if (y) *y = b;
}

}  // namespace

void selectionSetCenter(EngineSelection* selection, float x, float y) {
  selection->centerX = x;
  selection->centerY = y;
}

void selectionGetCenter(const EngineSelection* selection, float* x, float* y) {
  readPair(selection->centerX, selection->centerY, x, y);
}

void selectionSetScale(EngineSelection* selection, float x, float y) {
  selection->scaleX = x;
  selection->scaleY = y;
}

void selectionGetScale(const EngineSelection* selection, float* x, float* y) {
  readPair(selection->scaleX, selection->scaleY, x, y);
}

void selectionSetRotation(EngineSelection* selection, float radians) {
  // fmod keeps the sign of its input, hence the added turn below: −1.57 becomes about 4.71, while
  // 7 becomes about 0.72 without it.
  float r = std::fmod(radians, (2 * std::numbers::pi_v<float>));
  if (r < 0) r += (2 * std::numbers::pi_v<float>);
  selection->rotation = r;
}

float selectionGetRotation(const EngineSelection* selection) { return selection->rotation; }

void selectionSetDashPhase(EngineSelection* selection, float phase) { selection->dashPhase = phase; }

void selectionDraw(EngineSelection* selection, uint32_t flags, float x, float y, float w, float h) {
  if (!selection) return;
  takeSelectionPrograms(selection);
  glStateSetRectangleProjection(x, y, w, h);
  placeSelection(selection);
  glStateSetBlend(selection->blendSource, selection->blendDestination);

  if ((flags & kSelectionDrawFill) && selection->mesh && selection->colorProgram) {
    const float a = selection->alpha;
    // The colour is premultiplied, as a source factor of GL_ONE requires: an alpha of 0.5 goes in
    // as 0.5 in all four components.
    const float grey[4] = {a, a, a, a};
    glStateSetColor(grey, 0, selection->colorProgram);
    meshDraw(selection->mesh, selection->colorProgram);
  }
  const bool hasPath = !selection->paths.empty() && selection->paths.front();
  if ((flags & kSelectionDrawOutline) && hasPath && selection->marchingAntsProgram) {
    EngineProgram* ants = selection->marchingAntsProgram;
    // Keeps the dash frequency below from dividing by zero. A line width of 2 gives 300 / 2 = 150.
    const float lineWidth = selection->lineWidth > 0 ? selection->lineWidth : 1;
    // The colour slot carries the ants program's parameters here: viewport size, phase and dash
    // frequency.
    const float dashes[4] = {w, h, selection->dashPhase, kDashScale / lineWidth};
    glStateSetColor(dashes, 0, ants);
    glStateSetLineWidth(selection->lineWidth * selection->lineWidthFactor);
    for (const EnginePointPath* path : selection->paths)
      if (path) pathDrawLineStrip(path, ants);
  }
  glStateSelectNone();
}

void selectionDrawJittered(EngineSelection* selection, uint32_t flags, float x, float y, float w, float h) {
  if (!selection) return;
  if (!selection->jittered) {
    selectionDraw(selection, flags, x, y, w, h);
    return;
  }
  const float alpha = selection->alpha;
  selection->blendSource = GL_ONE;
  selection->blendDestination = GL_ONE;
  // The passes add up, so a pixel covered in all eight reaches the full alpha, and an edge pixel
  // covered in five gets 5 × 0.125 = 0.625 of it. This needs GL_ONE for both factors; the usual
  // blend would fade the earlier passes.
  selection->alpha = alpha * 0.125f;
  for (const auto& offset : kJitterOffsets) selectionDraw(selection, flags, x + offset[0], y + offset[1], w, h);
  selection->blendSource = GL_ONE;
  selection->blendDestination = GL_ONE_MINUS_SRC_ALPHA;
  selection->alpha = alpha;
  // The last pass left additive blending set in GL, and restoring the fields alone would not
  // change that.
  glStateSetBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

bool selectionGetOutlineBounds(const EngineSelection* selection, float out[4]) {
  if (!selection || selection->paths.empty() || !selection->paths.front()) return false;
  const EngineSelectionRect b = selectionGetBounds(selection);
  if (b.w < 0 || b.h < 0) return false;
  const float c = std::cos(selection->rotation), s = std::sin(selection->rotation);
  float left = 0, top = 0, right = 0, bottom = 0;
  for (int corner = 0; corner < 4; ++corner) {
    // Bit 0 of `corner` picks the right side and bit 1 the bottom one. Corner 0 seeds the
    // extremes, so the origin does not slip into the box, and taking min and max also copes with a
    // negative scale.
    const float u = (corner & 1 ? b.x + b.w : b.x) * selection->scaleX;
    const float v = (corner & 2 ? b.y + b.h : b.y) * selection->scaleY;
    const float x = selection->centerX + u * c - v * s, y = selection->centerY + u * s + v * c;
    left = corner ? std::min(left, x) : x, right = corner ? std::max(right, x) : x;
    top = corner ? std::min(top, y) : y, bottom = corner ? std::max(bottom, y) : y;
  }
  // Half the line on either side, and the jittered passes' sub-pixel shifts.
  const float reach = std::fabs(selection->lineWidth * selection->lineWidthFactor) / 2 +
                      (selection->jittered ? std::fabs(kJitterOffsets[0][0]) : 0);
  // With a line width of 2, a factor of 1 and jitter on, reach is 1.375, so the box grows by 2.75
  // in each dimension.
  out[0] = left - reach;
  out[1] = top - reach;
  out[2] = right - left + 2 * reach;
  out[3] = bottom - top + 2 * reach;
  return true;
}

void selectionTransformPoints(EngineSelection* selection, const EngineSelectionPointVisitor& visitor) {
  if (!selection || !visitor || selection->paths.empty() || !selection->paths.front()) return;
  const float c = std::cos(selection->rotation), s = std::sin(selection->rotation);
  const float sx = selection->scaleX, sy = selection->scaleY;
  const float cx = selection->centerX, cy = selection->centerY;
  for (const EnginePointPath* path : selection->paths) {
    if (!path) continue;
    pathEnumerate(path, [&](int mark, float px, float py) {
      // Scale, rotation and centre multiplied out. With scale (2, 1), a quarter turn and centre
      // (10, 10), the point (3, 4) gives x = −4 + 10 = 6 and y = 6 + 10 = 16. The marks start over
      // with each path.
      visitor(mark, sx * c * px - sy * s * py + cx, sx * s * px + sy * c * py + cy);
    });
  }
}

void selectionReleasePrograms(EngineSelection* selection) {
  if (!selection) return;
  programRelease(selection->colorProgram);
  programRelease(selection->marchingAntsProgram);
  // Cleared slots make the next selectionDraw fetch the programs again instead of using released
  // ones.
  selection->colorProgram = selection->marchingAntsProgram = nullptr;
}
