// The main road: a drawing shown by the canvas screen, painted through the canvas
// view's input, undone and redone, saved and read back.

#include "canvas/support/CanvasScreenFixture.h"

#include "documents/codec/EnginePixels.h"
#include "platform/foundation/PropertyListFile.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

class CanvasRoadTest : public testing::CanvasScreenTest {};

TEST_F(CanvasRoadTest, AStrokePaintsUndoesRedoesAndIsSaved) {
    auto url = folder / "Road.lmz";
    ASSERT_TRUE(testing::createSync(url).document);
    show(testing::openSync(url).document);
    ASSERT_NE(canvas(), nullptr);
    ASSERT_EQ(document->layers().size(), 2u);
    ASSERT_NE(document->layers()[1]->engineLayer, nullptr);
    // The frame read back from the drawable shows the paper in the middle.
    const QImage& frame = screen->canvasView()->frameImage();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.pixelColor(frame.width() / 2, frame.height() / 2).name().toStdString(), "#ffeedd");

    const auto before = layerPixels(1);
    screen->tools().setCurrentColor(platform::Color::rgb(0, 0, 1));
    stroke({{30, 60}, {60, 60}, {90, 60}, {120, 60}});
    const auto painted = layerPixels(1);
    ASSERT_NE(painted, before);
    // Paper pixels under the middle of the stroke are blue now; far from it nothing.
    float px, py;
    canvasViewToPaper(canvas(), 75, 60, &px, &py);
    auto middle = layerPixel(1, int(px), int(py));
    EXPECT_GT(middle[2], 200);
    EXPECT_GT(middle[3], 200);
    EXPECT_EQ(layerPixel(1, 1, 1)[3], 0);

    ASSERT_TRUE(document->undoManager().canUndo());
    screen->undoBridge().undo(screen.get());
    frames(1);
    EXPECT_EQ(layerPixels(1), before);
    screen->undoBridge().redo(screen.get());
    frames(1);
    EXPECT_EQ(layerPixels(1), painted);

    auto reopened = saveCloseAndReopen();
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(reopened->layers()[1]->fileContents);
    auto image = decodePNG(*reopened->layers()[1]->fileContents);
    ASSERT_TRUE(image);
    const std::size_t at = (std::size_t(py) * std::size_t(image->width) + std::size_t(px)) * 4;
    EXPECT_GT(image->rgba[at + 2], 200);
}

TEST_F(CanvasRoadTest, TheImageShownAfterPartialFramesIsTheWholeDrawable) {
    auto url = folder / "Partial.lmz";
    ASSERT_TRUE(testing::createSync(url).document);
    show(testing::openSync(url).document);
    ASSERT_NE(canvas(), nullptr);
    screen->tools().setCurrentColor(platform::Color::rgb(0, 0, 1));
    stroke({{30, 60}, {60, 60}, {90, 60}, {120, 60}});
    frames(2);
    EXPECT_FALSE(canvas()->frameMemory.drewWhole) << "the stroke's frames redraw part of the window";
    // Only the redrawn part was read back, yet the image shows the stroke.
    const QImage shown = screen->canvasView()->frameImage().copy();
    const QColor middle = shown.pixelColor(75, 60);
    EXPECT_GT(middle.blue(), 200);
    EXPECT_LT(middle.red(), 60);

    canvasInvalidateDrawable(canvas());
    frames(1);
    EXPECT_TRUE(canvas()->frameMemory.drewWhole);
    EXPECT_TRUE(shown == screen->canvasView()->frameImage()) << "the same state read back whole";
}

// A busy app reads a stroke's events and the close that followed them in one turn of its
// event loop, with no frame between: the stroke is in the saved drawing all the same.
TEST_F(CanvasRoadTest, AStrokeReadTogetherWithTheCloseIsSaved) {
    auto url = folder / "Late.lmz";
    ASSERT_TRUE(testing::createSync(url).document);
    show(testing::openSync(url).document);
    ASSERT_NE(canvas(), nullptr);
    screen->tools().setCurrentColor(platform::Color::rgb(0, 0, 1));
    float px, py;
    canvasViewToPaper(canvas(), 75, 60, &px, &py);
    framesBetweenTouches = false;
    stroke({{30, 60}, {60, 60}, {90, 60}, {120, 60}});

    screen->stopRendering();
    document->setEngineHost(nullptr);
    ASSERT_TRUE(testing::saveSync(document));
    ASSERT_TRUE(testing::closeSync(document));
    auto reopened = testing::openSync(url).document;
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(reopened->layers()[1]->fileContents);
    auto image = decodePNG(*reopened->layers()[1]->fileContents);
    ASSERT_TRUE(image);
    const std::size_t at = (std::size_t(py) * std::size_t(image->width) + std::size_t(px)) * 4;
    EXPECT_GT(image->rgba[at + 2], 200) << "the stroke's pixels under its middle";
    EXPECT_GT(image->rgba[at + 3], 200);
}

}  // namespace
}  // namespace lumigra

namespace lumigra {
namespace {

class PaperlessDrawingTest : public testing::DocumentTest {};

TEST_F(PaperlessDrawingTest, APaperWithoutAreaIsRefusedWhenRead) {
    // A drawing package whose paper claims 0 x 600 pixels.
    auto url = folder / "Flat.lmt";
    std::filesystem::create_directories(url);
    platform::writePropertyListFile(
        (url / "Properties.plist").string(),
        platform::Value(platform::Dictionary{
            {"Version", platform::Value("4.0")},
            {"Paper", platform::Value(platform::Dictionary{{"Size", platform::Value("0x600x132")}})},
            {"Layers", platform::Value(platform::Array{})}}));
    auto opened = testing::openSync(url);
    EXPECT_FALSE(opened.document);
    EXPECT_TRUE(opened.error);
}

}  // namespace
}  // namespace lumigra
