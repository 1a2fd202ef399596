#include "support/GeometryPrinters.h"
#include "common/QtApplication.h"
#include "platform/view/core/View.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumigra::platform;

namespace {
QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
}  // namespace

TEST(ViewTree, HitTestingFollowsTransformsAndSkipsHiddenOrDisabledViews) {
    auto root = View::withFrame(Rect(0, 0, 200, 200));
    auto rotated = View::withFrame(Rect(50, 50, 100, 20));
    rotated->setTransform(AffineTransform::rotation(M_PI / 2));  // now a vertical bar centred at (100, 60)
    root->addSubview(rotated);
    auto child = View::withFrame(Rect(0, 0, 10, 20));  // left end of the bar → top end once rotated
    rotated->addSubview(child);

    EXPECT_EQ(root->hitTest({100, 15}), child);   // the child's corner, turned to the top
    EXPECT_EQ(root->hitTest({100, 100}), rotated); // lower part of the vertical bar
    EXPECT_EQ(root->hitTest({60, 60}), root);      // where the bar was before turning
    Point local = child->convertPointFrom({100, 15}, root.get());
    EXPECT_NEAR(local.x, 5, 1e-9);
    EXPECT_NEAR(local.y, 10, 1e-9);

    child->setHidden(true);
    EXPECT_EQ(root->hitTest({100, 15}), rotated);
    rotated->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({100, 100}), root);
    EXPECT_EQ(root->hitTest({250, 10}), nullptr);
}

TEST(ViewTree, SubviewOrderDecidesDrawingAndHitOrder) {
    auto root = View::withFrame(Rect(0, 0, 40, 40));
    auto a = View::withFrame(Rect(0, 0, 40, 40));
    auto b = View::withFrame(Rect(0, 0, 40, 40));
    a->setBackgroundColor(ViewColor::rgb(255, 0, 0));
    b->setBackgroundColor(ViewColor::rgb(0, 0, 255));
    root->addSubview(a);
    root->addSubview(b);
    EXPECT_EQ(root->hitTest({5, 5}), b);
    root->bringSubviewToFront(a);
    EXPECT_EQ(root->hitTest({5, 5}), a);
    EXPECT_EQ(pixel(ViewRenderer::renderToImage(*root), 20, 20), QColor(255, 0, 0));
    root->insertSubviewBelow(b, a);
    root->sendSubviewToBack(a);
    EXPECT_EQ(pixel(ViewRenderer::renderToImage(*root), 20, 20), QColor(0, 0, 255));
}

TEST(ViewTree, RendersCornersBordersClippingAndAlphaToPNG) {
    lumigra::testing::ensureQtApplication();
    auto root = View::withFrame(Rect(0, 0, 100, 100));
    root->setBackgroundColor(ViewColor::white());
    auto card = View::withFrame(Rect(10, 10, 80, 80));
    card->setBackgroundColor(ViewColor::rgb(0, 128, 0));
    card->layer()->setCornerRadius(20);
    card->layer()->setBorderWidth(4);
    card->layer()->setBorderColor(ViewColor::black());
    card->setClipsToBounds(true);
    auto overflow = View::withFrame(Rect(60, 60, 60, 60));  // clipped by the card's corner
    overflow->setBackgroundColor(ViewColor::rgb(255, 0, 0));
    card->addSubview(overflow);
    auto faded = View::withFrame(Rect(0, 0, 10, 10));
    faded->setBackgroundColor(ViewColor::black());
    faded->setAlpha(0.5);
    root->addSubview(card);
    root->addSubview(faded);

    QTemporaryDir dir;
    const QString path = dir.filePath("tree.png");
    ASSERT_TRUE(ViewRenderer::writePNG(*root, path, 2));
    QImage image(path);
    ASSERT_EQ(image.size(), QSize(200, 200));
    EXPECT_EQ(pixel(image, 24, 24), QColor(255, 255, 255));   // outside the rounded corner
    EXPECT_EQ(pixel(image, 100, 100), QColor(0, 128, 0));     // card body
    EXPECT_EQ(pixel(image, 100, 23), QColor(0, 0, 0));        // top border (y 10…14 points)
    EXPECT_EQ(pixel(image, 170, 170), QColor(255, 255, 255)); // red square cut by the corner
    EXPECT_EQ(pixel(image, 150, 150), QColor(255, 0, 0));     // red square inside the card
    EXPECT_NEAR(pixel(image, 5, 5).red(), 128, 2);            // half-transparent black on white
}

// A faded group is drawn alone over only the pixels it can reach; what lies outside its
// own bounds (a child placed beyond them, a shadow) still fades with it, at every scale and
// under a scrolled parent.
TEST(ViewTree, FadedGroupsKeepEverythingTheyDraw) {
    lumigra::testing::ensureQtApplication();
    auto root = View::withFrame(Rect(0, 0, 100, 100));
    root->setBackgroundColor(ViewColor::white());
    auto scroller = View::withFrame(Rect(0, 0, 100, 100));
    scroller->setBounds(Rect(0, 10, 100, 100));
    scroller->setClipsToBounds(true);
    root->addSubview(scroller);
    auto group = View::withFrame(Rect(20, 30, 10, 10));
    group->setBackgroundColor(ViewColor::black());
    group->setAlpha(0.5);
    scroller->addSubview(group);
    auto beyond = View::withFrame(Rect(40, 40, 10, 10));  // 60…70 past the group's corner
    beyond->setBackgroundColor(ViewColor::rgb(255, 0, 0));
    group->addSubview(beyond);
    auto shadowed = View::withFrame(Rect(-10, 0, 5, 5));
    shadowed->setBackgroundColor(ViewColor::rgb(0, 0, 255));
    shadowed->layer()->setShadowOpacity(1);
    shadowed->layer()->setShadowRadius(1);
    shadowed->layer()->setShadowOffset(Size(0, 40));
    group->addSubview(shadowed);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage image = ViewRenderer::renderToImage(*root, scale);
        auto at = [&](double x, double y) { return pixel(image, int(x * scale), int(y * scale)); };
        EXPECT_NEAR(at(25, 25).red(), 128, 3);                                          // the group's own body
        EXPECT_EQ(at(25, 25).green(), at(25, 25).red());
        EXPECT_NEAR(at(65, 65).red(), 255, 3);                                          // the child beyond its bounds
        EXPECT_NEAR(at(65, 65).green(), 128, 3);
        EXPECT_NEAR(at(12, 22).blue(), 255, 3);                                         // a child left of it
        EXPECT_NEAR(at(12, 22).red(), 128, 3);
        EXPECT_LT(at(12, 62).red(), 200);                                               // that child's shadow
        EXPECT_EQ(at(90, 90), QColor(255, 255, 255));
    }
}

TEST(ViewTree, CachedContentsRedrawOnlyWhenMarked) {
    lumigra::testing::ensureQtApplication();
    struct Counting : View {
        int draws = 0;
        Counting() { setDrawsContent(true); }
        void draw(QPainter&, const Rect&) override { ++draws; }
    };
    auto view = View::make<Counting>();
    view->setFrame(Rect(0, 0, 20, 20));
    ViewRenderer::renderToImage(*view);
    ViewRenderer::renderToImage(*view);
    EXPECT_EQ(view->draws, 1);
    view->setNeedsDisplay();
    ViewRenderer::renderToImage(*view);
    EXPECT_EQ(view->draws, 2);
    view->setFrame(Rect(0, 0, 30, 20));  // a new size needs new pixels
    ViewRenderer::renderToImage(*view);
    EXPECT_EQ(view->draws, 3);
}

// A clipping view (a scrolled list) draws only the children its clip shows; what may
// spill out of its own bounds (a shadow, a shape's path) is drawn wherever it lies.
TEST(ViewTree, ChildrenOutsideAClipAreNotDrawnUnlessTheySpillIntoIt) {
    lumigra::testing::ensureQtApplication();
    struct Counting : View {
        int draws = 0;
        Counting() { setDrawsContent(true); }
        void draw(QPainter& painter, const Rect& rect) override {
            ++draws;
            painter.fillRect(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height), Qt::red);
        }
    };
    auto root = View::withFrame(Rect(0, 0, 100, 100));
    auto list = View::withFrame(Rect(0, 0, 100, 50));
    list->setClipsToBounds(true);
    root->addSubview(list);
    auto rowFor = [&](double y) {
        auto row = View::make<Counting>();
        row->setFrame(Rect(0, y, 100, 20));
        list->addSubview(row);
        return row;
    };
    auto inSight = rowFor(10), partly = rowFor(45), below = rowFor(60);
    // Spilling out of bounds far below the clip: a shadow cast up into it, and a shape.
    auto shadowed = View::withFrame(Rect(0, 80, 20, 10));
    shadowed->setBackgroundColor(ViewColor::rgb(0, 0, 255));
    shadowed->layer()->setShadowOpacity(1);
    shadowed->layer()->setShadowOffset(Size(0, -75));
    list->addSubview(shadowed);
    auto shape = ShapeLayer::create();
    shape->setFrame(Rect(60, 200, 0, 0));
    shape->path.addRect(QRectF(0, -195, 10, 10));
    shape->fillColor = ViewColor::rgb(0, 255, 0);
    list->layer()->addSublayer(shape);

    QImage image = ViewRenderer::renderToImage(*root);
    EXPECT_EQ(inSight->draws, 1);
    EXPECT_EQ(partly->draws, 1);
    EXPECT_EQ(below->draws, 0);
    EXPECT_EQ(pixel(image, 50, 47), QColor(255, 0, 0));
    EXPECT_GT(pixel(image, 10, 8).alpha(), 0);                 // the shadow
    EXPECT_EQ(pixel(image, 65, 10), QColor(0, 255, 0));        // the shape
    // Scrolled into sight, the row is drawn.
    list->setBounds(Rect(0, 30, 100, 50));
    image = ViewRenderer::renderToImage(*root);
    EXPECT_EQ(below->draws, 1);
    EXPECT_EQ(pixel(image, 50, 35), QColor(255, 0, 0));
}

TEST(ViewTree, WindowTraitsFollowWidthAndReachSubviews) {
    struct Watching : View {
        int changes = 0;
        void traitCollectionDidChange(const TraitCollection&) override { ++changes; }
    };
    auto window = Window::create(Rect(0, 0, 1024, 768));
    auto view = View::make<Watching>();
    window->addSubview(view);
    EXPECT_EQ(view->traitCollection().horizontalSizeClass, SizeClass::Regular);
    window->setFrame(Rect(0, 0, 400, 768));
    window->layoutIfNeeded();
    EXPECT_TRUE(isVerticalDisplay(view->traitCollection()));
    EXPECT_EQ(view->changes, 1);
    window->setInterfaceStyle(InterfaceStyle::Dark);
    EXPECT_EQ(view->changes, 2);
}

TEST(ViewTree, AutoresizingMaskFollowsSuperviewSize) {
    auto parent = View::withFrame(Rect(0, 0, 100, 100));
    auto pinnedRight = View::withFrame(Rect(80, 10, 10, 10));
    pinnedRight->autoresizingMask = FlexibleLeftMargin;
    auto stretchy = View::withFrame(Rect(10, 10, 80, 80));
    stretchy->autoresizingMask = FlexibleWidth | FlexibleHeight;
    parent->addSubview(pinnedRight);
    parent->addSubview(stretchy);
    parent->setFrame(Rect(0, 0, 200, 150));
    EXPECT_EQ(pinnedRight->frame(), Rect(180, 10, 10, 10));
    EXPECT_EQ(stretchy->frame(), Rect(10, 10, 180, 130));
}
