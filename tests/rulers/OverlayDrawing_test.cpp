// The overlays' own line and shading drawing against the painter's: the same pixels an
// unsmoothed fill or a clipped wide stroke covers, lines that keep a pen's ends and
// dashes, and a fade that matches a linear gradient.

#include "rulers/overlays/OverlayLineStroke.h"
#include "rulers/overlays/OverlayShading.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <functional>

namespace lumigra {
namespace {

// The tint is about a quarter opaque (0x40 of 255), so a pixel painted twice comes out darker than
// one painted once and shows up in the ink sums.
const QColor kTint(47, 111, 228, 0x40), kLine(47, 111, 228);
// Equals the whole picture in points: 600 × 400 pixels at 2 pixels a point.
const QRectF kVisible(0, 0, 300, 200);

// A 300 × 200 point picture at 2 pixels a point, drawn on white.
QImage picture(const std::function<void(QPainter&)>& draw) {
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    // From here the painter works in points while pixel() still counts raw pixels, which is why
    // the tests below read at twice the point coordinates.
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

struct Difference {
    int pixels = 0, largest = 0;
    long inkA = 0, inkB = 0;  // how far each picture is from white, summed
};

// Both pictures must have the same size: the loop runs over the first one's pixels and reads the
// second at the same places.
Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel's difference is that of its worst channel, so a change of hue counts as much
            // as one of brightness.
            const int delta = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            d.pixels += delta > 0;
            d.largest = std::max(d.largest, delta);
            // Red alone measures the ink, because both test colours sit farthest from white there:
            // 255 - 47 = 208, against 27 for blue.
            d.inkA += 255 - qRed(p);
            d.inkB += 255 - qRed(q);
        }
    return d;
}

QPainterPath turnedEllipse() {
    QPainterPath path;
    path.addEllipse(QPointF(150, 100), 120, 70);
    // QTransform puts each new step before the earlier ones, so the path is first moved to the
    // origin, then turned, then moved back; the ellipse turns about its own centre.
    return QTransform().translate(150, 100).rotate(25).translate(-150, -100).map(path);
}

QPainterPath star() {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, outer at even steps and inner at odd ones; the first lands
        // at (150, 10), straight above the centre, because y grows downwards.
        const double angle = i * M_PI / 5, radius = i % 2 ? 35 : 90;
        const QPointF p(150 + radius * std::sin(angle), 100 - radius * std::cos(angle));
        i ? path.lineTo(p) : path.moveTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath ring() {
    QPainterPath path;
    path.addEllipse(QPointF(150, 100), 90, 90);
    path.addEllipse(QPointF(170, 100), 40, 50);
    // The second ellipse spans x 130 to 210, wholly inside the circle's 60 to 240, so the odd-even
    // rule turns it into a hole.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

class OverlayDrawingTest : public testing::Test {
protected:
    // Qt keeps referring to argc and argv for as long as the application lives, hence the statics.
    // An application made by another suite is reused, since only one may exist.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "overlay-drawing";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

TEST_F(OverlayDrawingTest, ShadingCoversThePixelsAnUnsmoothedFillCovers) {
    struct Row {
        const char* name;
        QPainterPath path;
    };
    for (const Row& row : {Row{"turned ellipse", turnedEllipse()}, Row{"star", star()}, Row{"ring", ring()},
                           Row{"beyond the screen", QTransform::fromScale(6, 6).map(turnedEllipse())}}) {
        SCOPED_TRACE(row.name);
        const QImage painted = picture([&](QPainter& p) {
            // picture() switches smoothing on, so it has to be switched off again here; the
            // shading below runs with it still on and must give hard edges all the same.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillPath(row.path, kTint);
        });
        const QImage shaded = picture([&](QPainter& p) { OverlayShading::fill(p, row.path, kTint, kVisible); });
        // In the last row the ellipse's centre lies at (900, 600). Its bounding box reaches into
        // the picture from about (224, 113), but its outline stays just off the corner, so both
        // pictures must be white.
        const Difference d = compare(painted, shaded);
        // Only a pixel whose centre sits on the outline may go either way.
        EXPECT_LT(d.pixels, 60) << "of " << d.inkA / 200 << " tinted";
        // The ink may differ by 0.2 percent, which leaves no room for strips painted twice or left
        // out.
        EXPECT_NEAR(double(d.inkB), double(d.inkA), 0.002 * double(d.inkA));
    }
    // Nothing outside the visible part, even where the region goes on.
    const QImage clipped = picture([&](QPainter& p) { OverlayShading::fill(p, star(), kTint, {0, 0, 150, 200}); });
    // Both points lie 10 from the star's centre, well within its inner radius of 35; only the
    // visible part ending at x = 150 tells them apart.
    EXPECT_EQ(clipped.pixel(2 * 160, 2 * 100), qRgb(255, 255, 255));
    EXPECT_NE(clipped.pixel(2 * 140, 2 * 100), qRgb(255, 255, 255));
}

TEST_F(OverlayDrawingTest, TheBandIsTheWideStrokeKeptToItsSide) {
    QPainterPath outside;
    outside.addRect(kVisible.adjusted(-10, -10, 10, 10));
    outside.addPath(turnedEllipse());
    // Rectangle and ellipse together under the odd-even rule leave everything except the ellipse;
    // the 10 points of margin keep the rectangle's own border off the picture.
    outside.setFillRule(Qt::OddEvenFill);
    QPainterPath curve;
    curve.moveTo(-20, 150);
    curve.cubicTo(100, -50, 200, 250, 320, 50);
    struct Row {
        const char* name;
        QPainterPath line, side;
        Qt::PenCapStyle cap;
    };
    for (const Row& row : {Row{"outside an ellipse", turnedEllipse(), outside, Qt::SquareCap},
                           Row{"beside a curve", curve, star(), Qt::FlatCap}}) {
        SCOPED_TRACE(row.name);
        const QImage stroked = picture([&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, false);
            // A pen 60 wide reaches 30 to either side of the line, and the clip keeps what falls
            // in the given side.
            p.setClipPath(row.side);
            QPen pen(kTint, 60);
            pen.setCapStyle(row.cap);
            p.strokePath(row.line, pen);
        });
        const QImage banded = picture([&](QPainter& p) { OverlayShading::fillBand(p, row.line, 60, row.cap, row.side, kTint, kVisible); });
        const Difference d = compare(stroked, banded);
        // Without this, two blank pictures would agree and pass.
        EXPECT_GT(d.inkA, 0);
        EXPECT_NEAR(double(d.inkB), double(d.inkA), 0.005 * double(d.inkA));
    }
}

TEST_F(OverlayDrawingTest, LinesKeepThePensEndsAndDashesAndStayOnScreen) {
    QPainterPath open;
    open.moveTo(0, 5);
    open.lineTo(10, 5);
    const OverlayLineStroke line(open);
    // Keeps only the x ends, rounded to hundredths, so the horizontal test lines can be compared
    // exactly.
    auto xs = [](const std::vector<QLineF>& lines) {
        std::vector<std::pair<double, double>> out;
        for (const QLineF& l : lines) out.emplace_back(std::round(l.x1() * 100) / 100, std::round(l.x2() * 100) / 100);
        return out;
    };
    using Pairs = std::vector<std::pair<double, double>>;
    // A square cap adds half the width at each end: width 2 turns 0 to 10 into -1 to 11.
    EXPECT_EQ(xs(line.segments(2, Qt::SquareCap, nullptr, kVisible)), (Pairs{{-1, 11}}));
    EXPECT_EQ(xs(line.segments(2, Qt::FlatCap, nullptr, kVisible)), (Pairs{{0, 10}}));
    const OverlayLineStroke::Dashes dashes{{2, 2}, 0}, shifted{{2, 2}, 1};
    // The dashes proper are 0 to 2, 4 to 6 and 8 to 10; square caps lengthen each by 0.5 at both
    // ends.
    EXPECT_EQ(xs(line.segments(1, Qt::SquareCap, &dashes, kVisible)), (Pairs{{-0.5, 2.5}, {3.5, 6.5}, {7.5, 10.5}}));
    // An offset of 1 starts one unit into the first dash, leaving 0 to 1, then 3 to 5 and 7 to 9;
    // the gap from 9 swallows the line's end.
    EXPECT_EQ(xs(line.segments(1, Qt::FlatCap, &shifted, kVisible)), (Pairs{{0, 1}, {3, 5}, {7, 9}}));

    QPainterPath square;
    square.addRect(20, 20, 10, 10);
    EXPECT_EQ(OverlayLineStroke(square).segments(2, Qt::SquareCap, nullptr, kVisible).size(), 4u) << "closed: no ends";

    QPainterPath far;
    far.moveTo(-1e7, 50);
    far.lineTo(1e7, 50);
    const std::vector<QLineF> cut = OverlayLineStroke(far).segments(1, Qt::SquareCap, nullptr, kVisible);
    ASSERT_EQ(cut.size(), 1u);
    // The twenty million point line is cut to the visible part plus one point on either side, so
    // the cut ends themselves fall off screen.
    EXPECT_EQ(xs(cut), (Pairs{{-1, 301}}));
}

TEST_F(OverlayDrawingTest, CurvesLookAsThePenDrawsThem) {
    QPainterPath curves = turnedEllipse();
    curves.addEllipse(QPointF(40, 40), 4, 4);  // short segments: many joints in a few pixels
    curves.moveTo(20, 190);
    curves.cubicTo(80, 100, 200, 250, 290, 10);
    const OverlayLineStroke line(curves);
    for (const bool dashed : {false, true}) {
        SCOPED_TRACE(dashed ? "dashed" : "solid");
        const OverlayLineStroke::Dashes dashes{{8, 8}, 3};
        const QImage byPen = picture([&](QPainter& p) {
            QPen pen(kLine, 1);
            if (dashed) {
                // QPen measures dashes in pen widths; at width 1 the numbers are the same as those
                // given to the segments.
                pen.setDashPattern({8, 8});
                pen.setDashOffset(3);
            }
            p.strokePath(curves, pen);
        });
        const QImage bySegments = picture([&](QPainter& p) {
            // The pen above keeps QPen's default cap, which is square, so the segments must use
            // the same one.
            line.stroke(p, kLine, 1, Qt::SquareCap, dashed ? &dashes : nullptr, kVisible);
        });
        const Difference d = compare(byPen, bySegments);
        // Smoothing is computed another way and segments overlap at their joints, so
        // edge pixels differ a little; a seam, a dash out of place, a missing end or a
        // doubled line would differ fully.
        EXPECT_LT(d.largest, 128);
        EXPECT_NEAR(double(d.inkB), double(d.inkA), 0.1 * double(d.inkA));
    }
}

TEST_F(OverlayDrawingTest, AFadingLineMatchesALinearGradient) {
    QPainterPath path;
    path.moveTo(10, 100);
    path.lineTo(290, 100);
    const OverlayLineStroke line(path);
    QLinearGradient gradient(50, 0, 150, 0);
    gradient.setColorAt(0, kLine);
    // Same colour at zero alpha. The gradient pads beyond its stops, so the line is solid up to x
    // = 50 and clear from x = 150.
    gradient.setColorAt(1, QColor(47, 111, 228, 0));
    const QImage byGradient = picture([&](QPainter& p) { p.strokePath(path, QPen(QBrush(gradient), 4)); });
    const QImage faded = picture([&](QPainter& p) {
        line.strokeFading(p, kLine, 4, Qt::SquareCap, {50, 100}, {150, 100}, kVisible);
    });
    for (int x = 10; x < 300; x += 5) {
        SCOPED_TRACE(x);
        // Pixel row 200 is y = 100 in points, the middle of the 4 point wide line, so smoothing at
        // its edges does not enter the comparison.
        EXPECT_NEAR(qRed(faded.pixel(2 * x, 200)), qRed(byGradient.pixel(2 * x, 200)), 4);
    }
    EXPECT_EQ(faded.pixel(2 * 200, 200), qRgb(255, 255, 255)) << "clear beyond the fade";
}

}  // namespace
}  // namespace lumigra
