#include "common/QtApplication.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"
#include "platform/view/core/Layer.h"
#include "platform/view/core/View.h"
#include "platform/view/render/BandedSnapshot.h"
#include "platform/view/render/OwnSizeContents.h"
#include "platform/view/render/ViewRenderer.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace lumigra::platform;

namespace {

// A red square drawn by the view itself, counting how often it is drawn.
struct RedSquare : View {
    int draws = 0;
    void draw(QPainter& painter, const Rect& rect) override {
        ++draws;
        painter.fillRect(QRectF(rect.minX(), rect.minY(), rect.width(), rect.height()), Qt::red);
    }

protected:
    void didCreate() override {
        View::didCreate();
        setDrawsContent(false);
        OwnSizeContents::install(*this);
    }
    friend class View;
};

bool isRed(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::red); }

}  // namespace

// A view scaled on every frame (a carousel's cover) keeps one picture at its own size;
// a redraw request or a new size makes a new one, and the scaled picture lands where
// the scaled view is.
TEST(OwnSizeContents, AViewScaledFrameAfterFrameIsDrawnOnce) {
    lumigra::testing::ensureQtApplication();
    auto root = View::withFrame(Rect(0, 0, 200, 200));
    auto square = View::make<RedSquare>();
    square->setFrame(Rect(50, 50, 100, 100));
    root->addSubview(square);
    for (double scale : {1.0, 0.95, 0.9, 0.93}) {
        square->setTransform(AffineTransform::scale(scale, scale));
        const QImage frame = ViewRenderer::renderToImage(*root);
        const int inside = int(100 - 50 * scale + 2), outside = int(100 - 50 * scale - 2);
        EXPECT_TRUE(isRed(frame, inside, inside)) << scale;
        EXPECT_FALSE(isRed(frame, outside, outside)) << scale;
    }
    EXPECT_EQ(square->draws, 1);
    square->setNeedsDisplay();
    ViewRenderer::renderToImage(*root);
    EXPECT_EQ(square->draws, 2);
    square->setTransform(AffineTransform::identity());
    square->setFrame(Rect(50, 50, 120, 100));
    ViewRenderer::renderToImage(*root);
    EXPECT_EQ(square->draws, 3);
    // Drawn sharper for a sharper display (the picture follows what lies above it).
    ViewRenderer::renderToImage(*root, 2);
    EXPECT_EQ(square->draws, 4);
}

// A snapshot drawn through the frame's transform shows the same picture whether it is
// turned in perspective, shrunk or shown whole.
TEST(OwnSizeContents, ASnapshotDrawnThroughTheTransformFollowsTurnAndSize) {
    lumigra::testing::ensureQtApplication();
    QImage picture(100, 60, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    auto root = View::withFrame(Rect(0, 0, 200, 200));
    auto snapshot = View::make<ImageView>();
    snapshot->setImage({picture, 1});
    snapshot->contentMode = ContentMode::ScaleToFill;
    snapshot->setDrawsThroughTransform(true);
    snapshot->setFrame(Rect(50, 70, 100, 60));
    root->addSubview(snapshot);
    snapshot->layer()->setPerspectiveDistance(200);
    for (const auto& [turn, width] : {std::pair{0.0, 100.0}, {-0.6, 100.0}, {0.0, 60.0}, {0.4, 140.0}}) {
        snapshot->layer()->setRotationX(turn);
        snapshot->setFrame(Rect(100 - width / 2, 70, width, 60));
        const QImage frame = ViewRenderer::renderToImage(*root);
        EXPECT_TRUE(isRed(frame, 100, 100)) << turn << " " << width;
        EXPECT_FALSE(isRed(frame, int(100 - width / 2 - 8), 100)) << turn << " " << width;
        EXPECT_FALSE(isRed(frame, 100, 30)) << turn << " " << width;
    }
}

// A picture drawn ahead (a cover about to come into sight) is the one the frame that
// shows the view uses: that frame draws nothing, and at another scale it draws again.
TEST(OwnSizeContents, APictureDrawnAheadIsTheOneTheFrameShows) {
    lumigra::testing::ensureQtApplication();
    auto root = View::withFrame(Rect(0, 0, 200, 200));
    auto square = View::make<RedSquare>();
    square->setFrame(Rect(50, 50, 100, 100));
    EXPECT_EQ(OwnSizeContents::keptScale(*square), 0);
    EXPECT_TRUE(OwnSizeContents::prepare(*square, 1));
    EXPECT_EQ(square->draws, 1);
    EXPECT_EQ(OwnSizeContents::keptScale(*square), 1);
    root->addSubview(square);
    square->setTransform(AffineTransform::scale(0.9, 0.9));
    EXPECT_TRUE(isRed(ViewRenderer::renderToImage(*root), 100, 100));
    EXPECT_EQ(square->draws, 1);
    OwnSizeContents::prepare(*square, 1);
    EXPECT_EQ(square->draws, 1);
    OwnSizeContents::prepare(*square, 2);
    EXPECT_EQ(square->draws, 2);
    auto empty = View::make<RedSquare>();
    EXPECT_FALSE(OwnSizeContents::prepare(*empty, 1));
}

// A view drawn a band at a time is the picture a single drawing makes, at any scale
// and any number of bands (shapes and text crossing the bands' edges included); one
// resized meanwhile is drawn again at its new size.
TEST(BandedSnapshot, TheBandsMakeThePictureOfOneDrawing) {
    lumigra::testing::ensureQtApplication();
    auto screen = View::withFrame(Rect(0, 0, 240, 170));
    screen->setBackgroundColor(ViewColor::rgb(240, 240, 245));
    for (int i = 0; i < 6; ++i) {
        auto tile = View::withFrame(Rect(10 + 37 * i, 7 + 23 * i, 60, 41));
        tile->setBackgroundColor(ViewColor::rgb(40 * i, 90, 200 - 30 * i));
        tile->layer()->setCornerRadius(9);
        screen->addSubview(tile);
    }
    auto label = View::make<Label>();
    label->setText("Folder settings");
    label->setFrame(Rect(20, 60, 200, 30));
    screen->addSubview(label);
    for (double scale : {1.0, 2.0}) {
        const QImage whole = ViewRenderer::renderToImage(*screen, scale);
        for (int bands : {1, 3, 7}) {
            BandedSnapshot banded(screen, scale, bands);
            int steps = 0;
            while (banded.step()) ++steps;
            EXPECT_EQ(steps, bands) << scale << " " << bands;  // the layout, then a band a step
            EXPECT_TRUE(banded.isComplete());
            EXPECT_EQ(banded.finish(), whole) << scale << " " << bands;
        }
    }
    BandedSnapshot banded(screen, 1, 4);
    banded.step();
    banded.step();
    screen->setFrame(Rect(0, 0, 200, 100));
    const QImage resized = ViewRenderer::renderToImage(*screen);
    EXPECT_EQ(banded.finish(), resized);
}
