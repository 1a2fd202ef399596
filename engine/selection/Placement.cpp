/*
 * Converts between placements and affine matrices and uses them to carry floating objects along
 * with the paper. A placement maps a unit square centred on the origin into view pixels. To follow
 * the paper, an object's matrix is multiplied by the paper's change, then split back into centre,
 * size and rotation.
 */
#include "engine/selection/Placement.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/selection/Selection.h"
#include "engine/sticker/EngineSticker.h"

#include <cmath>
#include <numbers>

namespace {
}

// Width 4, height 2 and a quarter turn give the columns (0, 4) and (-2, 0).
EngineAffine affineFromPlacement(const EnginePlacement& p) {
  double c = std::cos(static_cast<double>(p.rotation)), s = std::sin(static_cast<double>(p.rotation));
  return {c * p.width, s * p.width, -s * p.height, c * p.height, p.centerX, p.centerY};
}

// Sizes are column lengths and so never negative; mirroring and skew are not kept.
EnginePlacement placementFromAffine(const EngineAffine& m) {
  EnginePlacement p;
  p.centerX = static_cast<float>(m.tx);
  p.centerY = static_cast<float>(m.ty);
  p.width = static_cast<float>(std::hypot(m.a, m.b));
  p.height = static_cast<float>(std::hypot(m.c, m.d));
  p.rotation = placementNormalizeAngle(static_cast<float>(std::atan2(m.b, m.a)));
  return p;
}

// The product applies n first, then m.
EngineAffine affineMultiply(const EngineAffine& m, const EngineAffine& n) {
  return {m.a * n.a + m.c * n.b,          m.b * n.a + m.d * n.b,
          m.a * n.c + m.c * n.d,          m.b * n.c + m.d * n.d,
          m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
}

bool affineInvert(const EngineAffine& m, EngineAffine* out) {
  double det = m.a * m.d - m.b * m.c;
  // For a placement the determinant is width × height, so 0.003 by 0.003 already counts as not
  // invertible.
  if (std::fabs(det) < 0.00001) {
    *out = m;
    return false;
  }
  double a = m.d / det, b = -m.b / det, c = -m.c / det, d = m.a / det;
  *out = {a, b, c, d, -(a * m.tx + c * m.ty), -(b * m.tx + d * m.ty)};
  return true;
}

void affineApply(const EngineAffine& m, float x, float y, float* outX, float* outY) {
  *outX = static_cast<float>(m.a * x + m.c * y + m.tx);
  *outY = static_cast<float>(m.b * x + m.d * y + m.ty);
}

float placementNormalizeAngle(float radians) {
  double r = std::fmod(static_cast<double>(radians), (2 * std::numbers::pi));
  // fmod keeps the sign of its input: -π/2 becomes 3π/2.
  if (r < 0) r += (2 * std::numbers::pi);
  return static_cast<float>(r);
}

// Expects a normalized angle; a tiny negative one ends up near 2π, hence the second test.
bool placementIsUpright(float radians) { return std::fabs(radians) < 1e-5f || std::fabs(radians - (2 * std::numbers::pi)) < 1e-5; }

EngineAffine canvasPaperMatrix(EngineCanvas* canvas) {
  const EngineLayer* paper = canvas->paperLayer;
  if (!paper) return {};
  return affineFromPlacement({paper->center[0], paper->center[1], paper->size[0], paper->size[1], paper->rotation});
}

EngineAffine canvasViewToPaperMatrix(EngineCanvas* canvas) {
  EngineAffine inverse;
  affineInvert(canvasPaperMatrix(canvas), &inverse);
  auto w = static_cast<double>(canvas->paperWidth), h = static_cast<double>(canvas->paperHeight);
  // The inverse gives coordinates from -0.5 to 0.5 across the paper; with a width of 800 these
  // become 0 to 800.
  const EngineAffine toPixels{w, 0, 0, h, w / 2, h / 2};
  return affineMultiply(toPixels, inverse);
}

namespace {

EnginePlacement follow(const EngineAffine& move, const EnginePlacement& p) {
  return placementFromAffine(affineMultiply(move, affineFromPlacement(p)));
}

}  // namespace

// before must be taken before the paper layer changes. If an unrotated paper centred at x 50 grows
// from 100 to 200 wide, a sticker at x 60 moves to 70 and doubles its width.
void canvasMoveFloatingWithPaper(EngineCanvas* canvas, const EngineAffine& before) {
  if (!canvas->sticker && !canvas->selection) return;
  EngineAffine inverse;
  affineInvert(before, &inverse);
  const EngineAffine move = affineMultiply(canvasPaperMatrix(canvas), inverse);
  if (EngineSticker* s = canvas->sticker) {
    const EnginePlacement p = follow(move, {s->centerX, s->centerY, s->sizeW, s->sizeH, s->rotation});
    s->centerX = p.centerX, s->centerY = p.centerY, s->sizeW = p.width, s->sizeH = p.height, s->rotation = p.rotation;
  }
  // A lasso still being drawn holds raw view points; it follows once it is closed.
  if (EngineSelection* l = canvas->selection; l && !l->building) {
    const EnginePlacement p = follow(move, {l->centerX, l->centerY, l->scaleX, l->scaleY, l->rotation});
    l->centerX = p.centerX, l->centerY = p.centerY, l->scaleX = p.width, l->scaleY = p.height, l->rotation = p.rotation;
  }
}
