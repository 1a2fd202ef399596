/*
 * Draws the symmetry axes: it looks up the angles for the ruler's axis count, cuts each line at
 * the paper's border and maps the result to the view. The cutting is done with the paper's centre
 * as the origin, so each axis runs from -end to end.
 */
#include "rulers/overlays/SymmetryRulerOverlayView.h"

#include "rulers/model/SymmetryRuler.h"

#include <cmath>
#include <numbers>

namespace lumigra {

using platform::Point;

const std::vector<std::vector<double>>& SymmetryRulerOverlayView::axesAngles() {
    constexpr double pi = std::numbers::pi;
    static const std::vector<std::vector<double>> angles = {
        {}, {pi / 2}, {pi / 2, 0}, {pi / 2, pi / 6, -pi / 6}, {pi / 2, 0, pi / 4, -pi / 4}};
    return angles;
}

QColor SymmetryRulerOverlayView::overlayPathStrokeColor() const {
    return namedColor("ruler.overlay.path.stroke.symmetry");
}

void SymmetryRulerOverlayView::updatePaths() {
    const auto& symmetry = static_cast<const SymmetryRuler&>(*ruler());
    const double hw = paperPixels().width / (2 * contentScale()), hh = paperPixels().height / (2 * contentScale());
    platform::BezierPath axes;
    const int64_t count = symmetry.axisCount();
    // A count outside the table leaves the path empty, which clears the axes.
    if (count >= 0 && count < int64_t(axesAngles().size()))
        for (double theta : axesAngles()[size_t(count)]) {
            const double c = std::cos(theta), s = std::sin(theta);
            Point end;
            // The vertical axis is taken apart to avoid dividing by a cosine near zero; cos(pi /
            // 2) comes out as about 6e-17.
            if (std::fabs(float(c)) < 0.00001f) {
                end = {0, hh};
            } else {
                // The side border is tried first, then the top. For a half size of 100 by 50 and
                // pi / 4, the first end is (100, 100), which is too high, so it becomes (50, 50).
                end = {hw, hw * s / c};
                if (std::fabs(end.y) > hh) end = {hh * c / s, hh};
            }
            axes.moveTo({-end.x, -end.y});
            axes.lineTo(end);
        }
    axes.apply(canvasTransform());
    setLinePath(std::move(axes));
}

}  // namespace lumigra
