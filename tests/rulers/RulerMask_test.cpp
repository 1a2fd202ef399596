// The ruler's mask as the engine takes it: opaque where strokes may land, rows
// bottom-up, over the whole paper.

#include "rulers/model/EllipseRuler.h"
#include "rulers/model/GraduatedRuler.h"
#include "rulers/model/RulerIdentifiers.h"
#include "rulers/model/RulerMask.h"
#include "rulers/model/SplineRuler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace lumigra {
namespace {

using platform::AffineTransform;

// The paper in pixels. Ruler space has its origin in the paper's middle, here pixel (100, 50).
constexpr int kWidth = 200, kHeight = 100;

// Alpha of the paper pixel (x, y), y counted from the top.
uint8_t alphaAt(const std::vector<uint8_t>& pixels, int x, int y) {
    // Turns a top-down y into the mask's bottom-up row and picks the fourth byte of the pixel: (0,
    // 0) reads byte (99 × 200 + 0) × 4 + 3 = 79203. There is no range check, so callers must stay
    // on the paper.
    return pixels[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4 + 3];
}

int opaqueCount(const std::vector<uint8_t>& pixels) {
    int count = 0;
    // Counts full opacity only. A smoothed pixel on the outline counts for neither side, so two
    // opposite masks may add up to a little less than the paper.
    for (size_t i = 3; i < pixels.size(); i += 4) count += pixels[i] == 255;
    return count;
}

template <class Kind>
std::shared_ptr<Kind> fresh(const char* identifier) {
    // Builds a separate ruler from a property list, leaving the shared ones untouched; the result
    // is null if the identifier makes another kind.
    return std::dynamic_pointer_cast<Kind>(Ruler::rulerWithPropertyList({{"identifier", identifier}}));
}

TEST(RulerMask, AnEllipseMasksItsInsideOrItsOutsideWithRowsBottomUp) {
    auto ellipse = fresh<EllipseRuler>(rulers::kEllipse);
    // Lengths are in ruler space: at scale 2 the axes 40 and 20 reach 80 and 40 pixels.
    ellipse->setSemiMajorAxisLength(40);
    ellipse->setSemiMinorAxisLength(20);
    // Scale 2: ruler space is half the paper's pixels; the ellipse sits in the top-left
    // quarter, centred on paper pixel (50, 30).
    ellipse->setTransform(AffineTransform::translation(-25, -10));
    ellipse->setGuide(TransformedRuler::kGuideOver);
    const auto inside = rulerMaskPixels(*ellipse, kWidth, kHeight, 2);
    ASSERT_EQ(inside.size(), size_t(kWidth * kHeight * 4));
    EXPECT_EQ(alphaAt(inside, 50, 30), 255);
    EXPECT_EQ(alphaAt(inside, 50 + 85, 30), 0) << "beyond the semi-major axis (80 pixels)";
    EXPECT_EQ(alphaAt(inside, 50 + 70, 30), 255);
    EXPECT_EQ(alphaAt(inside, 50, 30 + 45), 0) << "beyond the semi-minor axis (40 pixels)";
    EXPECT_EQ(alphaAt(inside, 150, 90), 0);
    // Reads a colour byte without the flip: row 30 from the bottom is paper y 69, still inside the
    // ellipse, which reaches down to 70.
    EXPECT_EQ(inside[(size_t(30) * kWidth + 50) * 4], 0) << "opaque black";

    ellipse->setGuide(TransformedRuler::kGuideUnder);
    const auto outside = rulerMaskPixels(*ellipse, kWidth, kHeight, 2);
    EXPECT_EQ(alphaAt(outside, 50, 30), 0);
    EXPECT_EQ(alphaAt(outside, 150, 90), 255);
    // Inside and outside must share out the 20000 pixels. The slack of 960 grows with the axes,
    // like the outline whose pixels may count for neither.
    EXPECT_NEAR(opaqueCount(inside) + opaqueCount(outside), kWidth * kHeight, 2 * 2 * (80 + 40) * 2);
}

TEST(RulerMask, TheStraightEdgeCoversThePaperHoweverFarItIsDragged) {
    auto edge = fresh<GraduatedRuler>(rulers::kGraduated);
    struct Place {
        double x, y, degrees;
    };
    for (const Place& place : {Place{0, 0, 0}, Place{0, 5000, 0}, Place{-3000, 2000, 30}, Place{9000, 0, 90}}) {
        // Turned first and then moved, so the shift is in paper directions whatever the angle.
        edge->setTransform(AffineTransform::rotation(place.degrees * std::numbers::pi / 180)
                               .concat(AffineTransform::translation(place.x, place.y)));
        edge->setGuide(TransformedRuler::kGuideOver);
        const int over = opaqueCount(rulerMaskPixels(*edge, kWidth, kHeight, 1));
        edge->setGuide(TransformedRuler::kGuideUnder);
        const int under = opaqueCount(rulerMaskPixels(*edge, kWidth, kHeight, 1));
        // Even when the edge is thousands of pixels away, one guide must open the whole paper and
        // the other none of it; a mask built from a shape of limited length would leave pixels
        // closed in both.
        EXPECT_NEAR(over + under, kWidth * kHeight, kWidth + kHeight) << place.x << "," << place.y;
        // Undragged, the edge runs through the middle, so each side gets about 10000 pixels, give
        // or take one row of 200.
        if (place.x == 0 && place.y == 0) EXPECT_NEAR(over, kWidth * kHeight / 2, kWidth);
    }
    // At rest: "Over" is the side above the edge (the top half of the paper).
    edge->setTransform(AffineTransform::identity());
    edge->setGuide(TransformedRuler::kGuideOver);
    const auto over = rulerMaskPixels(*edge, kWidth, kHeight, 1);
    EXPECT_EQ(alphaAt(over, 100, 10), 255);
    EXPECT_EQ(alphaAt(over, 100, 90), 0);
}

TEST(RulerMask, AStraightEdgeOpensTheSideItsGuideNamesAtAnyTurn) {
    auto edge = fresh<GraduatedRuler>(rulers::kGraduated);
    // Pixels 6 pixels off the edge on either side of its local y axis, taken through the
    // ruler's own transform: "Over" opens local y < 0, "Under" local y > 0.
    for (const AffineTransform& t :
         {AffineTransform::rotation(0.5), AffineTransform::rotation(2.6).concat(AffineTransform::translation(30, -10)),
          AffineTransform::rotation(-1.2).concat(AffineTransform::translation(-40, 10)),
          AffineTransform::scale(1, -1).concat(AffineTransform::rotation(0.4))}) {
        edge->setTransform(t);
        for (const int64_t guide : {TransformedRuler::kGuideOver, TransformedRuler::kGuideUnder}) {
            edge->setGuide(guide);
            const auto mask = rulerMaskPixels(*edge, kWidth, kHeight, 1);
            // Three places along the edge, so a side that is right only near the origin does not
            // pass. Six pixels off the edge keeps clear of smoothed pixels.
            for (const double x : {-30.0, 0.0, 30.0})
                for (const double y : {-6.0, 6.0}) {
                    const platform::Point p = t.apply({x, y});
                    // Moves the origin to the paper's middle: with no turn, local (0, -6) is pixel
                    // (100, 44). Rounding down matters, since a plain cast would turn -0.5 into 0
                    // and hide a point just off the paper.
                    const int px = int(std::floor(p.x + kWidth / 2)), py = int(std::floor(p.y + kHeight / 2));
                    ASSERT_TRUE(px >= 0 && px < kWidth && py >= 0 && py < kHeight);
                    // The side is decided in local coordinates, so a mirrored edge opens the
                    // mirrored side of the paper.
                    const bool open = guide == TransformedRuler::kGuideOver ? y < 0 : y > 0;
                    EXPECT_EQ(alphaAt(mask, px, py), open ? 255 : 0)
                        << "turn " << t.a << "," << t.b << "," << t.c << "," << t.d << " guide " << guide << " at " << x
                        << "," << y;
                }
        }
    }
}

TEST(RulerMask, TheSplineSplitsThePaperAlongItsExtendedCurve) {
    auto spline = fresh<SplineRuler>(rulers::kSpline);
    // A flat curve through the middle, its tangents running out left and right.
    ASSERT_TRUE(spline->setPoints({-20, 0}, {-10, 0}, {10, 0}, {20, 0}));
    spline->setGuide(TransformedRuler::kGuideOver);
    const auto one = rulerMaskPixels(*spline, kWidth, kHeight, 1);
    spline->setGuide(TransformedRuler::kGuideUnder);
    const auto two = rulerMaskPixels(*spline, kWidth, kHeight, 1);
    // The flat curve halves the paper; two rows of slack allow for the pixels along the line.
    EXPECT_NEAR(opaqueCount(one), kWidth * kHeight / 2, 2 * kWidth);
    EXPECT_NEAR(opaqueCount(one) + opaqueCount(two), kWidth * kHeight, 2 * kWidth);
    // Says only that the curve separates top from bottom, not which of them this guide opens.
    EXPECT_NE(alphaAt(one, 100, 10), alphaAt(one, 100, 90));
    // Column 5 is 95 left of the middle, while the curve starts at -20, so only its extension can
    // separate the two pixels here.
    EXPECT_NE(alphaAt(one, 5, 10), alphaAt(one, 5, 90)) << "the ray carries the split to the border";
}

}  // namespace
}  // namespace lumigra
