// A stroke made the moment the window shows, before the first tool is in the engine's
// slots: its touches are kept and painted once the tool is loaded, as fully as a stroke
// made afterwards.

#include "canvas/support/CanvasScreenFixture.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

class CanvasEarlyStrokeTest : public testing::CanvasScreenTest {
protected:
    // Pixels with any coverage in the upper and lower halves of the paper.
    std::pair<std::size_t, std::size_t> paintedHalves(std::size_t layer) {
        const auto pixels = layerPixels(layer);
        const std::size_t half = pixels.size() / 2;  // rows run bottom-up
        std::size_t upper = 0, lower = 0;
        for (std::size_t i = 3; i < pixels.size(); i += 4) (i < half ? lower : upper) += pixels[i] != 0;
        return {upper, lower};
    }
    std::vector<StrokePoint> across(double y) {
        std::vector<StrokePoint> points;
        for (double x = 30; x <= 130; x += 10) points.push_back({x, y});
        return points;
    }
};

TEST_F(CanvasEarlyStrokeTest, AStrokeMadeBeforeTheToolLoadsIsPaintedOnceItIs) {
    const auto url = folder / "Early.lmz";
    ASSERT_TRUE(testing::createSync(url).document);
    bool loaded = false;
    show(testing::openSync(url).document,
         [&](CanvasViewController& s) { s.tools().toolDidLoadObserver = [&] { loaded = true; }; }, false);
    ASSERT_NE(canvas(), nullptr);
    const std::size_t layer = document->layerIndex();

    // Pen down to pen up while the tool is still loading: the main queue, where the load
    // ends, does not run in between.
    framesRunMainQueue = false;
    stroke(across(35));
    framesRunMainQueue = true;
    ASSERT_FALSE(loaded);
    ASSERT_TRUE(testing::pumpUntil([&] { return loaded; }));
    frames(3);
    const std::size_t early = paintedHalves(layer).first;

    // The same stroke once the tool is in, lower down, for comparison.
    stroke(across(85));
    frames(3);
    const std::size_t later = paintedHalves(layer).second;
    ASSERT_GT(later, 0u);
    EXPECT_GE(early, later * 9 / 10) << "early " << early << ", later " << later;
    EXPECT_EQ(paintedHalves(layer).first, early);
}

}  // namespace
}  // namespace lumigra
