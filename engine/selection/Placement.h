#pragma once
// Placements of the lasso, the sticker and the paper: a centre, a size (or scale) along the
// object's own axes and a rotation, as one 2-D affine matrix. The floating objects live in
// view pixels; stamping, cutting and undo need them relative to the paper, so they move
// between the two spaces through these matrices.

struct EngineCanvas;

// x' = a·x + c·y + tx, y' = b·x + d·y + ty: columns (a, b) and (c, d), translation (tx, ty).
struct EngineAffine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

struct EnginePlacement {
  float centerX = 0, centerY = 0;
  float width = 1, height = 1;  // a size, or the scale of a shape given in its own units
  float rotation = 0;           // radians in [0, 2π)
};

// translation to the centre × rotation × scaling by the size.
EngineAffine affineFromPlacement(const EnginePlacement& placement);
// Centre = translation, size = column lengths, rotation = angle of the first column.
EnginePlacement placementFromAffine(const EngineAffine& m);
EngineAffine affineMultiply(const EngineAffine& m, const EngineAffine& n);
// False (and m itself in *out) when |determinant| < 0.00001.
bool affineInvert(const EngineAffine& m, EngineAffine* out);
void affineApply(const EngineAffine& m, float x, float y, float* outX, float* outY);

float placementNormalizeAngle(float radians);
// Whether an angle is within 1e-5 of 0 or 2π.
bool placementIsUpright(float radians);

// The paper's own matrix (its unit square onto view pixels), and the matrix from view
// pixels to paper pixels (top-down). Both need the paper layer.
EngineAffine canvasPaperMatrix(EngineCanvas* canvas);
EngineAffine canvasViewToPaperMatrix(EngineCanvas* canvas);

// Moves the floating sticker and the lasso by (paper matrix now) × inverse(before), so a
// change of the view keeps them on the same paper pixels. Not a change of the sticker.
void canvasMoveFloatingWithPaper(EngineCanvas* canvas, const EngineAffine& before);
