#include "common/QtApplication.h"
#include "platform/view/render/ShadowCache.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace lumigra::platform;

namespace {

// The shadow as every channel of the filled shape blurred: what the cache must look like.
QImage blurredFill(const QPainterPath& shape, double radius, const ViewColor& color, double scale) {
    const QRectF box = shape.boundingRect().adjusted(-2 * radius, -2 * radius, 2 * radius, 2 * radius);
    QImage image(int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-box.left(), -box.top());
        p.fillPath(shape, color.toQColor());
    }
    blurImage(image, radius * scale);
    return image;
}

int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                largest = std::max(largest, std::abs(d));
        }
    return largest;
}

}  // namespace

// Blurring only the shape's coverage and colouring it afterwards gives the shadow that
// blurring every channel of the coloured shape gives, to the rounding of six box passes
// (each rounds down, in different channels).
TEST(ShadowCache, TheShadowIsTheBlurredColouredShape) {
    lumigra::testing::ensureQtApplication();
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, 180, 135), 6, 6);
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, 40, 40));
    struct Case {
        const QPainterPath* shape;
        double radius;
        ViewColor color;
        double scale;
    } cases[] = {
        {&card, 8, ViewColor{0, 0, 0, 0.3}, 1},
        {&card, 8, ViewColor{0, 0, 0, 0.3}, 2},
        {&disc, 3, ViewColor{0.2, 0.4, 0.9, 0.6}, 1.5},
        {&disc, 0.4, ViewColor{1, 0, 0, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.radius << " " << c.scale);
        const QImage shadow = ShadowCache().shadowFor(*c.shape, c.radius, c.color, c.scale);
        const QImage expected = blurredFill(*c.shape, c.radius, c.color, c.scale);
        ASSERT_EQ(shadow.size(), expected.size());
        EXPECT_LE(largestDifference(shadow, expected), 3);
        // Solid inside, gone at the margin.
        const QRgb centre = shadow.pixel(shadow.width() / 2, shadow.height() / 2);
        EXPECT_NEAR(qAlpha(centre), std::lround(c.color.a * 255), 2);
        EXPECT_EQ(qAlpha(shadow.pixel(0, 0)), 0);
    }
}
