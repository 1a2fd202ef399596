#include "common/QtApplication.h"
#include "platform/graphics/GraphicsContext.h"

#include <gtest/gtest.h>

using namespace lumigra::platform;

namespace {

QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

TEST(GraphicsContext, StateStackRestoresTransformColourAndClip) {
    QImage image = blank(20, 20);
    GraphicsContext context(image);
    context.setFillColor(Color::rgb(1, 0, 0));
    context.saveGState();
    context.translateBy(10, 10);
    context.setFillColor(Color::rgb(0, 0, 1));
    context.clipToRect({0, 0, 5, 5});
    context.fillRect({0, 0, 10, 10});  // blue, moved and clipped to 10..15
    context.restoreGState();
    context.restoreGState();  // unbalanced: ignored
    EXPECT_TRUE(context.ctm().isIdentity());
    context.fillRect({0, 0, 5, 5});  // red again, unclipped, at the origin
    EXPECT_EQ(image.pixelColor(12, 12), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(17, 17).alpha(), 0);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 0, 0));
}

TEST(GraphicsContext, BottomLeftOriginAndCurrentContextStack) {
    QImage image = blank(10, 10);
    GraphicsContext context(image, Origin::bottomLeft);
    context.setFillColor(Color::rgb(0, 1, 0));
    context.fillRect({0, 0, 10, 2});  // the bottom two rows
    EXPECT_EQ(image.pixelColor(5, 9), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(5, 0).alpha(), 0);

    EXPECT_EQ(GraphicsContext::current(), nullptr);
    {
        QImage other = blank(2, 2);
        GraphicsContext inner(other);
        GraphicsContext::push(&context);
        GraphicsContext::push(&inner);
        EXPECT_EQ(GraphicsContext::current(), &inner);
    }  // a destroyed context leaves the stack
    EXPECT_EQ(GraphicsContext::current(), &context);
    GraphicsContext::pop();
    EXPECT_EQ(GraphicsContext::current(), nullptr);
}

TEST(GraphicsContext, DrawsImagesUprightByOrientation) {
    QImage bitmap = blank(2, 1);
    bitmap.setPixelColor(0, 0, Qt::red);
    bitmap.setPixelColor(1, 0, Qt::blue);
    struct Case { ImageOrientation o; int redX, redY; } cases[] = {
        {ImageOrientation::up, 0, 0}, {ImageOrientation::down, 1, 0}, {ImageOrientation::upMirrored, 1, 0},
        {ImageOrientation::right, 0, 0}, {ImageOrientation::left, 0, 1},
    };
    for (const auto& c : cases) {
        Image image(bitmap, 1, c.o);
        QImage target = blank(static_cast<int>(image.size().width), static_cast<int>(image.size().height));
        {
            GraphicsContext context(target);
            context.setInterpolationQuality(InterpolationQuality::none);
            context.drawImage(image, {0, 0, image.size().width, image.size().height});
        }
        EXPECT_EQ(target.pixelColor(c.redX, c.redY), QColor(255, 0, 0)) << static_cast<int>(c.o);
    }
}

TEST(GraphicsContext, TextMeasuresAndDrawsOnItsBaseline) {
    lumigra::testing::ensureQtApplication();
    TextAttributes attributes{Font::systemFont(20), Color::black()};
    Size size = measureLine("Hello", attributes);
    EXPECT_GT(size.width, 30);
    EXPECT_NEAR(size.height, attributes.font.ascender() - attributes.font.descender(), 2);
    EXPECT_EQ(measureLine("", attributes).width, 0);

    QImage image = blank(100, 40);
    {
        GraphicsContext context(image);
        context.drawText("Hello", attributes, {2, 30});
    }
    int inkAbove = 0, inkBelow = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (image.pixelColor(x, y).alpha() > 128) (y < 30 ? inkAbove : inkBelow)++;
    EXPECT_GT(inkAbove, 50);
    EXPECT_EQ(inkBelow, 0);  // no descenders in "Hello"
}
