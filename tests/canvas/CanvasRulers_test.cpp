// The ruler hooks of the canvas screen: points go to the ruler in ruler space and come
// back in engine pixels, a ruler that moves touches bends real strokes, and without a
// ruler nothing is moved.

#include "canvas/support/CanvasScreenFixture.h"

#include "documents/Document.h"
#include "documents/model/PaperSettings.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

// Pulls every touch onto the horizontal line through the paper's middle row.
struct HorizontalLineRuler : CanvasRuler {
    double y = 0;
    int calls = 0, initializations = 0;
    bool transformsTouches() const override { return true; }
    platform::Point transformPoint(platform::Point point, bool initialization) override {
        ++calls;
        initializations += initialization ? 1 : 0;
        return {point.x, y};
    }
};

class CanvasRulersTest : public testing::CanvasScreenTest {};

TEST_F(CanvasRulersTest, WithoutARulerPointsComeBackUnchanged) {
    showNewDrawing("NoRuler.lmz");
    for (auto ruler : {std::shared_ptr<CanvasRuler>(), std::make_shared<CanvasRuler>()}) {
        screen->rulers().ruler = ruler;
        screen->rulers().updateRuler();
        EXPECT_EQ(screen->rulers().applyRulerToPoint({12.5, 40}), (platform::Point{12.5, 40}));
        EXPECT_EQ(screen->rulers().applyRulerToTouchAtLocation({3, 4}, true), (platform::Point{3, 4}));
        EXPECT_FALSE(screen->canvasView()->transformsTouches());
        EXPECT_FALSE(screen->canvasView()->transformsPoints());
    }
}

TEST_F(CanvasRulersTest, TheRulerWorksInPaperSpaceWhateverTheViewScale) {
    showNewDrawing("Space.lmz");
    screen->canvasView()->setContentScaleFactor(2);
    const platform::AffineTransform transform = screen->canvasView()->canvasTransform();
    // Engine pixels (100, 60) are view points (50, 30), which map to this paper point.
    const platform::Point paper = transform.inverted().apply({50, 30});
    platform::Point seen;
    const platform::Point back = screen->rulers().applyTransform(
        [&](platform::Point p) {
            seen = p;
            return platform::Point{p.x + 1, p.y};
        },
        {100, 60});
    EXPECT_NEAR(seen.x, paper.x, 1e-9);
    EXPECT_NEAR(seen.y, paper.y, 1e-9);
    const platform::Point expected = transform.apply({paper.x + 1, paper.y});
    EXPECT_NEAR(back.x, expected.x * 2, 1e-9);
    EXPECT_NEAR(back.y, expected.y * 2, 1e-9);
}

TEST_F(CanvasRulersTest, ARulerThatMovesTouchesStraightensAStroke) {
    Document::setLastPaperSettings(PaperSettings::settingsWithSize("64x48x240"));
    showNewDrawing("Ruler.lmz");
    auto ruler = std::make_shared<HorizontalLineRuler>();
    // The paper's middle row in ruler space.
    ruler->y = screen->canvasView()->canvasTransform().inverted().apply({80, 60}).y;
    screen->rulers().ruler = ruler;
    screen->rulers().updateRuler();
    ASSERT_TRUE(screen->canvasView()->transformsTouches());
    frames(1);  // the engine takes the new callback table with the next frame

    stroke({{50, 30}, {70, 50}, {90, 70}, {110, 90}});
    EXPECT_GT(ruler->calls, 0);
    EXPECT_EQ(ruler->initializations, 1);
    // Paint lies along the middle row only, nowhere near the stroke's diagonal ends.
    int painted = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (layerPixel(1, x, y)[3] > 0) {
                ++painted;
                EXPECT_NEAR(y, 24, 6) << x << "," << y;
            }
    EXPECT_GT(painted, 0);

    screen->rulers().disableRuler();
    EXPECT_FALSE(screen->rulers().ruler);
    EXPECT_FALSE(screen->canvasView()->transformsTouches());
}

}  // namespace
}  // namespace lumigra
