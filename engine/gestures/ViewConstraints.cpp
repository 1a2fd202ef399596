/*
 * Holds the geometry that keeps a displayed paper within its zoom limits, on the fit and inside
 * the window. Zooming and panning follow one path: read the paper's transform, change it, pass it
 * through canvasSnapViewToFit, then set it. The snap ends in canvasKeepViewInMargin, so callers of
 * the snap need no margin step of their own. Both adjust the caller's arrays in place and leave
 * the canvas transform alone.
 */
#include "engine/gestures/ViewConstraints.h"

#include "engine/canvas/EngineCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

}  // namespace

double settingRadians(EngineCanvas* canvas, const char* name) {
    return static_cast<double>(canvasGetFloatParameter(canvas, name)) * std::numbers::pi / 180.0;
}

double normaliseAngle(double angle) {
    double a = std::fmod(angle, 2 * std::numbers::pi);
    if (a < 0) a += 2 * std::numbers::pi;
    // Adding a full turn to a tiny negative remainder can round to exactly 2π, which has to become
    // 0 to stay inside the half-open range.
    return a >= 2 * std::numbers::pi ? 0 : a;
}

// Differences beyond half a turn are measured the other way round: 0.1 and 6.2 are 6.1 apart
// directly, but about 0.18 on the circle.
double angleDistance(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 2 * std::numbers::pi);
    return d > std::numbers::pi ? 2 * std::numbers::pi - d : d;
}

float canvasGetScaleLimit(EngineCanvas* canvas, const char* name) {
    float limit = canvasGetFloatParameter(canvas, name);
    auto W = static_cast<float>(canvas->windowWidth), H = static_cast<float>(canvas->windowHeight);
    auto pw = static_cast<float>(canvas->paperWidth), ph = static_cast<float>(canvas->paperHeight);
    // With a limit of 1, a 1000 × 800 window and a 500 × 600 paper, the result is min(0.5, 0.75) =
    // 0.5.
    if ((limit * W > pw || limit * H > ph) && W > 0 && H > 0) limit = std::min(pw / W, ph / H);
    return limit;
}

ViewFitAxis canvasFitAxis(EngineCanvas* canvas) {
    double c = std::fabs(std::cos(static_cast<double>(canvas->fitRotation)));
    double s = std::fabs(std::sin(static_cast<double>(canvas->fitRotation)));
    double W = canvas->windowWidth, H = canvas->windowHeight;
    // At a quarter turn the extents swap to {H, W}. The axis with the larger ratio of paper to
    // extent fills first: a 2000 × 1000 paper in an unrotated 1000 × 800 window has ratios 2 and
    // 1.25, so its width decides.
    ViewFitAxis fit{{c * W + s * H, c * H + s * W}, 1};
    if (fit.extent[0] > 0 && fit.extent[1] > 0 &&
        canvas->paperWidth / fit.extent[0] > canvas->paperHeight / fit.extent[1])
        fit.axis = 0;
    return fit;
}

void canvasKeepViewInMargin(EngineCanvas* canvas, float centre[2], const float size[2], float rotation) {
    double c = std::cos(static_cast<double>(rotation)), s = std::sin(static_cast<double>(rotation));
    double hw = size[0] / 2.0, hh = size[1] / 2.0;
    // Half the width and height of the upright box around the rotated paper; the margin is
    // measured against this box, not the paper's own edges.
    double ex = std::fabs(c * hw) + std::fabs(s * hh), ey = std::fabs(s * hw) + std::fabs(c * hh);
    const double window[2] = {static_cast<double>(canvas->windowWidth), static_cast<double>(canvas->windowHeight)};
    const double extent[2] = {ex, ey};
    double margin = static_cast<double>(canvasGetFloatParameter(canvas, "Margin")) * canvas->scale;
    for (int axis = 0; axis < 2; ++axis) {
        // A window narrower than twice the margin keeps half of itself covered instead;
        // a full margin there would push the paper out of the other side.
        double m = std::min(margin, window[axis] / 2);
        // In a window 1000 wide with a margin of 50, paper spanning 980 to 1500 starts beyond 950,
        // so its centre moves back by 30.
        double low = centre[axis] - extent[axis], high = centre[axis] + extent[axis];
        if (low > window[axis] - m)
            centre[axis] -= static_cast<float>(low - (window[axis] - m));
        else if (high < m)
            centre[axis] += static_cast<float>(m - high);
    }
}

void canvasSnapViewToFit(EngineCanvas* canvas, float centre[2], float size[2], float rotation) {
    double rho = normaliseAngle(rotation);
    ViewFitAxis fit = canvasFitAxis(canvas);
    double W = canvas->windowWidth, H = canvas->windowHeight;
    if (angleDistance(rho, canvas->fitRotation) < settingRadians(canvas, "SnapAngle") && size[0] > 0 && size[1] > 0 &&
        fit.extent[0] > 0 && fit.extent[1] > 0) {
        double rw = size[0] / fit.extent[0], rh = size[1] / fit.extent[1];
        double snap = canvasGetFloatParameter(canvas, "Snap"), snapMargin = canvasGetFloatParameter(canvas, "SnapMargin");
        // One side must nearly match the fit while the other does not exceed it, so a view that
        // overflows the window in either direction is left alone.
        bool sized = (std::fabs(rw - 1) < snap && rh <= 1) || (std::fabs(rh - 1) < snap && rw <= 1);
        bool centred = std::fabs(centre[0] - W / 2) < snapMargin * W * 0.5 &&
                       std::fabs(centre[1] - H / 2) < snapMargin * H * 0.5;
        if (sized && centred) {
            centre[0] = static_cast<float>(W / 2);
            centre[1] = static_cast<float>(H / 2);
            double w = size[0], h = size[1];
            // The aspect ratio is kept: 980 × 500 in a 1000 × 800 fit would be about 510 high at
            // full width, which fits, so the width is filled.
            if (fit.extent[0] * h / w > fit.extent[1]) {
                size[0] = static_cast<float>(w * fit.extent[1] / h);
                size[1] = static_cast<float>(fit.extent[1]);
            } else {
                size[0] = static_cast<float>(fit.extent[0]);
                size[1] = static_cast<float>(h * fit.extent[0] / w);
            }
        }
    }
    canvasKeepViewInMargin(canvas, centre, size, static_cast<float>(rho));
}

void canvasZoomAtPoint(EngineCanvas* canvas, double factor, float x, float y) {
    if (!canvas->paperLayer) return;
    float centre[2], size[2], rotation;
    canvasReadPaperTransform(canvas, centre, size, &rotation);
    double h = size[1];
    if (h <= 0 || !std::isfinite(factor) || factor <= 0) return;
    double lower = canvasGetFloatParameter(canvas, "MinInteractiveScale") * static_cast<double>(canvas->paperHeight);
    double upper = canvasGetFloatParameter(canvas, "MaxScale") * static_cast<double>(canvas->paperHeight);
    // The factor is clamped rather than the size, so that the centre below moves by the zoom
    // really applied.
    if (h * factor < lower)
        factor = lower / h;
    else if (h * factor > upper)
        factor = upper / h;
    size[0] = static_cast<float>(size[0] * factor);
    size[1] = static_cast<float>(h * factor);
    // Keeps the paper point under (x, y) in place: with the centre at 100, x at 300 and a factor
    // of 2, the centre goes to -100, and the point once 200 away is now 400 away, still at 300.
    centre[0] = static_cast<float>(centre[0] + (static_cast<double>(x) - centre[0]) * (1 - factor));
    centre[1] = static_cast<float>(centre[1] + (static_cast<double>(y) - centre[1]) * (1 - factor));
    canvasSnapViewToFit(canvas, centre, size, rotation);
    canvasSetTransform(canvas, centre[0], centre[1], size[0], size[1], rotation);
}

void canvasPanView(EngineCanvas* canvas, float dx, float dy) {
    if (!canvas->paperLayer) return;
    float centre[2], size[2], rotation;
    canvasReadPaperTransform(canvas, centre, size, &rotation);
    centre[0] += dx, centre[1] += dy;
    canvasSnapViewToFit(canvas, centre, size, rotation);
    canvasSetTransform(canvas, centre[0], centre[1], size[0], size[1], rotation);
}
