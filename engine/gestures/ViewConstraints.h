#pragma once

// The view operations every view gesture shares: zooming at a point, the scale limits,
// snapping a nearly fitted view onto the fit and keeping the paper inside the window.
// Callers hold the engine lock. Sizes and centres are view pixels, angles radians.
struct EngineCanvas;

// Zooms the displayed paper by factor around the view point (x, y), within the zoom
// limits, snaps to the fit and sets the view transform.
void canvasZoomAtPoint(EngineCanvas* canvas, double factor, float x, float y);
// Moves the view by (dx, dy) at its size and rotation, snapped to the fit.
void canvasPanView(EngineCanvas* canvas, float dx, float dy);
// Snaps centre and size onto the fit when the view is close to it (same rotation, size
// within "Snap", centre within "SnapMargin"), then keeps the view in the margin.
// Rotation is the rotation the view is shown at.
void canvasSnapViewToFit(EngineCanvas* canvas, float centre[2], float size[2], float rotation);
// Moves centre so that at least "Margin" points of the paper stay in the window along
// each axis.
void canvasKeepViewInMargin(EngineCanvas* canvas, float centre[2], const float size[2], float rotation);
// The named scale setting, lowered so that it never asks for more than one paper pixel
// per view pixel.
float canvasGetScaleLimit(EngineCanvas* canvas, const char* name);

// The window's extents along the fitted paper's axes, and the axis the fit fills.
struct ViewFitAxis {
    double extent[2];  // W′, H′
    int axis;          // 0: the paper's width fills the fit, 1: its height
    double along() const { return extent[axis]; }
};
ViewFitAxis canvasFitAxis(EngineCanvas* canvas);

// Radians of a settings angle given in degrees.
double settingRadians(EngineCanvas* canvas, const char* name);
// An angle in [0, 2π).
double normaliseAngle(double angle);
// The distance of two angles on the circle, in [0, π].
double angleDistance(double a, double b);
