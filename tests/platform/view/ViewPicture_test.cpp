#include "common/QtApplication.h"
#include "platform/view/core/Layer.h"
#include "platform/view/core/View.h"
#include "platform/view/render/PictureBuffers.h"
#include "platform/view/render/ViewRenderer.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace lumigra::platform;

namespace {

// A view filling itself with a colour that can be changed, as a tile whose preview arrives.
struct Swatch : View {
    QColor colour = Qt::red;
    void draw(QPainter& painter, const Rect& rect) override {
        painter.fillRect(QRectF(rect.minX(), rect.minY(), rect.width(), rect.height()), colour);
    }

protected:
    void didCreate() override {
        View::didCreate();
        setDrawsContent(true);
    }
    friend class View;
};

struct ViewPictureTest : ::testing::Test {
    std::shared_ptr<View> root;
    std::shared_ptr<Swatch> swatch;
    void SetUp() override {
        lumigra::testing::ensureQtApplication();
        PictureBuffers::shared().clear();
        root = View::withFrame(Rect(0, 0, 200, 100));
        swatch = View::make<Swatch>();
        swatch->setFrame(Rect(10, 10, 120, 80));
        root->addSubview(swatch);
    }
    void TearDown() override { PictureBuffers::shared().clear(); }
    const uchar* pictureBits() const { return swatch->layer()->cachedContents.constBits(); }
    QColor drawnAt(int x, int y) const { return ViewRenderer::renderToImage(*root).pixelColor(x, y); }
};

}  // namespace

// A view drawn again at its size (a tile given its preview) draws over the picture it
// has, rather than into new memory, and the frame shows the new drawing.
TEST_F(ViewPictureTest, ARedrawAtTheSameSizeReusesThePicture) {
    EXPECT_EQ(drawnAt(50, 50), QColor(Qt::red));
    const uchar* first = pictureBits();
    swatch->colour = Qt::blue;
    swatch->setNeedsDisplay();
    EXPECT_EQ(drawnAt(50, 50), QColor(Qt::blue));
    EXPECT_EQ(pictureBits(), first);
}

// A picture someone else still holds (a snapshot kept of it) is never drawn over.
TEST_F(ViewPictureTest, APictureHeldElsewhereIsLeftAsItWas) {
    drawnAt(0, 0);
    const QImage kept = swatch->layer()->cachedContents;
    swatch->colour = Qt::green;
    swatch->setNeedsDisplay();
    EXPECT_EQ(drawnAt(50, 50), QColor(Qt::green));
    EXPECT_EQ(kept.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_NE(pictureBits(), kept.constBits());
}

// A view that changes size (a reused tile turning from landscape to portrait and back)
// hands its old picture back, and the next picture of that size is drawn into it, cleared
// of what was there before.
TEST_F(ViewPictureTest, APictureOfAnotherSizeIsDrawnIntoAHandedBackBuffer) {
    drawnAt(0, 0);
    const uchar* landscape = pictureBits();
    swatch->setFrame(Rect(10, 10, 60, 80));
    EXPECT_EQ(drawnAt(30, 50), QColor(Qt::red));
    EXPECT_GT(PictureBuffers::shared().keptBytes(), 0u);
    swatch->colour = QColor(0, 0, 255, 128);
    swatch->setFrame(Rect(10, 10, 120, 80));
    const QColor drawn = drawnAt(100, 50);
    EXPECT_EQ(pictureBits(), landscape);
    EXPECT_EQ(drawn.red(), 0);  // nothing left of the red drawn there before
    EXPECT_NEAR(drawn.alpha(), 128, 1);
}

// Kept buffers stay within their budget, the oldest going first.
TEST(PictureBuffers, KeepsNoMoreThanItsBudget) {
    PictureBuffers buffers;
    const QSize big(1024, 1024);  // 4 MB each
    for (int i = 0; i < 6; ++i) buffers.giveBack(QImage(big, QImage::Format_ARGB32_Premultiplied));
    EXPECT_LE(buffers.keptBytes(), PictureBuffers::kMaxKeptBytes);
    EXPECT_EQ(buffers.take(big).size(), big);
    EXPECT_EQ(buffers.take(QSize(3, 3)).size(), QSize(3, 3));
    const QImage shared(big, QImage::Format_ARGB32_Premultiplied);
    buffers.clear();
    buffers.giveBack(shared);
    EXPECT_EQ(buffers.keptBytes(), 0u);
}
