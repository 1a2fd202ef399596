// Pictures floating as a sticker over the drawing: the sticker bar's fit, cancel and
// validate (buttons and keys), the mouse dragging the sticker, stickers the engine makes
// (a layer lift) bringing the bar, shapes dropped at a place and size, a sticker that
// waits for the canvas, and a second import putting the first sticker down.

#include "canvas/support/CanvasScreenFixture.h"

#include "canvas/stickers/Sticker.h"
#include "canvas/stickers/StickerBarViewController.h"
#include "documents/Document.h"
#include "documents/model/PaperSettings.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/sticker/EngineSticker.h"
#include "platform/view/input/KeyInput.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

struct Placement {
    float x, y, w, h, rotation;
};

class CanvasStickersTest : public testing::CanvasScreenTest {
protected:
    // A 64 × 48 drawing, shown 2.5 times larger in the 160 × 120 window.
    void SetUp() override {
        CanvasScreenTest::SetUp();
        Document::setLastPaperSettings(PaperSettings::settingsWithSize("64x48x240"));
    }
    void showSmallDrawing() {
        showNewDrawing("Stickers.lmz");
        document->undoManager().removeAllActions();
    }
    static QImage filled(int width, int height, QColor colour) {
        QImage image(width, height, QImage::Format_RGBA8888);
        image.fill(colour);
        return image;
    }
    std::optional<Placement> placement() {
        std::optional<Placement> out;
        screen->synchronizeBlock([&] {
            if (const EngineSticker* s = canvasGetSticker(canvas()))
                out = Placement{s->centerX, s->centerY, s->sizeW, s->sizeH, s->rotation};
        });
        return out;
    }
    bool tinted() {
        bool out = false;
        screen->synchronizeBlock([&] {
            if (const EngineSticker* s = canvasGetSticker(canvas())) out = s->tinted != 0;
        });
        return out;
    }
    std::shared_ptr<StickerBarViewController> bar() {
        for (const auto& child : screen->childViewControllers())
            if (auto found = std::dynamic_pointer_cast<StickerBarViewController>(child)) return found;
        return nullptr;
    }
    void key(std::uint32_t code, const std::string& characters) {
        platform::KeyPress press;
        press.keyCode = code;
        press.characters = press.charactersIgnoringModifiers = characters;
        window->sendKeyPress(press);
        press.phase = platform::KeyPress::Phase::Ended;
        window->sendKeyPress(press);
        frames(1);
    }
    bool isTransparent(std::size_t index) {
        const auto pixels = layerPixels(index);
        for (std::size_t i = 3; i < pixels.size(); i += 4)
            if (pixels[i] != 0) return false;
        return true;
    }
};

// The sticker bar sits at the bottom of the canvas and takes its own touches; the mouse
// (a finger) drags the sticker; fit brings it back; cancel (Escape) takes back the moves,
// the sticker and its layer at once, and Return puts a sticker down.
TEST_F(CanvasStickersTest, BarAndKeysFitCancelAndValidateADraggedSticker) {
    showSmallDrawing();
    const auto layersBefore = document->layers();
    ASSERT_TRUE(screen->imports().importImage(filled(8, 8, QColor(255, 0, 0))));
    frames(20);  // the bar slides in
    auto shown = bar();
    ASSERT_TRUE(shown);
    const platform::Rect barFrame = shown->view()->frame();
    EXPECT_DOUBLE_EQ(barFrame.origin.y + barFrame.size.height, 120);
    EXPECT_DOUBLE_EQ(barFrame.origin.x + barFrame.size.width / 2, 80);
    EXPECT_DOUBLE_EQ(barFrame.size.width, 160);  // narrowed to the small window
    auto hit = window->hitTest({80, 120 - barFrame.size.height / 2});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isDescendantOfView(shown->view().get()));
    // Fitted on the paper's centre at its own size: 8 paper pixels are 20 view pixels.
    auto fitted = placement();
    ASSERT_TRUE(fitted);
    EXPECT_FLOAT_EQ(fitted->x, 80);
    EXPECT_FLOAT_EQ(fitted->y, 60);
    EXPECT_FLOAT_EQ(fitted->w, 20);

    // A mouse lets go where it last moved.
    stroke({{80, 60}, {90, 55}, {100, 50}, {110, 45}, {110, 45}});
    auto dragged = placement();
    ASSERT_TRUE(dragged);
    EXPECT_FLOAT_EQ(dragged->x, 110);
    EXPECT_FLOAT_EQ(dragged->y, 45);
    EXPECT_TRUE(isTransparent(2));  // a drag paints nothing

    // Fit brings it back to the centre, as large as the paper holds: the 64 × 48 paper
    // takes the square 48 paper pixels a side, 120 view pixels.
    shown->fitButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(1);
    auto refitted = placement();
    ASSERT_TRUE(refitted);
    EXPECT_FLOAT_EQ(refitted->x, 80);
    EXPECT_FLOAT_EQ(refitted->y, 60);
    EXPECT_FLOAT_EQ(refitted->w, 120);
    EXPECT_FLOAT_EQ(refitted->h, 120);
    // Undo takes the fit back.
    document->undoManager().undo();
    frames(1);
    EXPECT_FLOAT_EQ(placement()->w, 20);
    EXPECT_FLOAT_EQ(placement()->x, 110);
    shown->fitButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(1);
    stroke({{80, 60}, {70, 60}, {60, 60}, {60, 60}});
    EXPECT_FLOAT_EQ(placement()->x, 60);

    key(0x29, "\x1b");  // Escape
    EXPECT_FALSE(canvasHasSticker(canvas()));
    EXPECT_FALSE(screen->stickers().isPresentingStickerBar());
    EXPECT_EQ(document->layers(), layersBefore);
    EXPECT_FALSE(document->undoManager().canUndo());

    ASSERT_TRUE(screen->imports().importImage(filled(8, 8, QColor(255, 0, 0))));
    frames(1);
    key(0x28, "\r");  // Return
    EXPECT_FALSE(canvasHasSticker(canvas()));
    EXPECT_FALSE(screen->stickers().isPresentingStickerBar());
    EXPECT_EQ(layerPixel(2, 28, 20), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(layerPixel(2, 27, 20)[3], 0);
    // Without a bar the keys are the canvas's again: nothing is undone.
    key(0x29, "\x1b");
    EXPECT_EQ(layerPixel(2, 28, 20), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

// A lift (or lasso cut) the engine makes brings the bar with pattern making allowed; the
// engine's deletion report (here an undo) takes it away, and cancel leaves the layer as
// it was before the lift.
TEST_F(CanvasStickersTest, EngineMadeStickersBringTheBarAndCancelRestoresTheLayer) {
    showSmallDrawing();
    stroke({{40, 40}, {80, 60}, {120, 80}});
    const auto painted = layerPixels(1);
    frames(1);
    screen->synchronizeBlock([&] {
        EngineSticker* lifted = canvasLiftLayerToSticker(canvas());
        ASSERT_NE(lifted, nullptr);
        canvasReportStickerCreated(canvas(), lifted, true);
    });
    ASSERT_TRUE(screen->stickers().isPresentingStickerBar());
    EXPECT_TRUE(bar()->allowsPatternCreation());
    EXPECT_TRUE(isTransparent(1));
    frames(1);

    screen->undoBridge().undo(screen.get());
    EXPECT_FALSE(canvasHasSticker(canvas()));
    EXPECT_FALSE(screen->stickers().isPresentingStickerBar());
    EXPECT_EQ(layerPixels(1), painted);
    screen->undoBridge().redo(screen.get());
    ASSERT_TRUE(canvasHasSticker(canvas()));
    EXPECT_TRUE(screen->stickers().isPresentingStickerBar());
    frames(20);

    bar()->cancelButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_FALSE(canvasHasSticker(canvas()));
    EXPECT_FALSE(screen->stickers().isPresentingStickerBar());
    EXPECT_EQ(layerPixels(1), painted);
    frames(20);
    EXPECT_EQ(bar(), nullptr);  // slid away and gone
}

// A shape dropped on the canvas floats where it was dropped at its drop size, tinted
// with the tool colour, and leaves the colour mixer visible; a photo hides it.
TEST_F(CanvasStickersTest, DroppedShapeTakesItsPlaceSizeAndTint) {
    showSmallDrawing();
    ASSERT_TRUE(screen->imports().performDrop({{.image = filled(4, 4, QColor(255, 255, 255)), .shapeSizeAtDrop = platform::Size{40, 30}}},
                                    {70, 50}));
    auto placed = placement();
    ASSERT_TRUE(placed);
    EXPECT_FLOAT_EQ(placed->x, 70);
    EXPECT_FLOAT_EQ(placed->y, 50);
    EXPECT_FLOAT_EQ(placed->w, 40);
    EXPECT_FLOAT_EQ(placed->h, 30);
    EXPECT_FLOAT_EQ(placed->rotation, 0);
    EXPECT_TRUE(tinted());
    EXPECT_FALSE(screen->stickers().isColorMixerHidden());
    frames(1);
    screen->stickers().validateSticker();
    // 40 × 30 view pixels at (70, 50) are 16 × 12 paper pixels from (20, 14), in black.
    EXPECT_EQ(layerPixel(2, 20, 14), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(layerPixel(2, 35, 25), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(layerPixel(2, 19, 14)[3], 0);
    EXPECT_EQ(layerPixel(2, 36, 25)[3], 0);

    ASSERT_TRUE(screen->imports().performDrop({{.image = filled(4, 4, QColor(255, 255, 255))}}));
    EXPECT_FALSE(tinted());
    EXPECT_TRUE(screen->stickers().isColorMixerHidden());
}

// A sticker imported before the canvas exists waits and is placed after the first tool
// load, on a layer of its own.
TEST_F(CanvasStickersTest, PendingStickerIsPlacedAfterTheFirstToolLoad) {
    const auto url = folder / "Pending.lmz";
    ASSERT_TRUE(testing::createSync(url).document);
    show(testing::openSync(url).document, [&](CanvasViewController& shown) {
        EXPECT_TRUE(shown.stickers().importSticker(Sticker::stickerWithImage(platform::Image(filled(8, 8, Qt::blue)), true)));
        EXPECT_TRUE(shown.stickers().pendingSticker());
        EXPECT_EQ(document->layers().size(), 2u);
    });
    ASSERT_NE(canvas(), nullptr);
    EXPECT_FALSE(screen->stickers().pendingSticker());
    EXPECT_TRUE(canvasHasSticker(canvas()));
    EXPECT_TRUE(screen->stickers().isPresentingStickerBar());
    EXPECT_EQ(document->layers().size(), 3u);
    EXPECT_EQ(document->layerIndex(), 2u);
}

// Importing while a sticker floats puts that one down in the same undo step: one undo
// takes the new sticker and its layer away and floats the first one again.
TEST_F(CanvasStickersTest, SecondImportPutsTheFirstStickerDownInTheSameStep) {
    showSmallDrawing();
    ASSERT_TRUE(screen->imports().importImage(filled(8, 8, QColor(255, 0, 0))));
    frames(1);
    ASSERT_TRUE(screen->imports().importImage(filled(4, 4, QColor(0, 0, 255))));
    ASSERT_EQ(document->layers().size(), 4u);
    EXPECT_EQ(layerPixel(2, 28, 20), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_TRUE(isTransparent(3));
    EXPECT_TRUE(screen->stickers().isPresentingStickerBar());
    EXPECT_FALSE(bar()->allowsPatternCreation());
    frames(1);

    screen->undoBridge().undo(screen.get());
    ASSERT_EQ(document->layers().size(), 3u);
    EXPECT_TRUE(canvasHasSticker(canvas()));
    EXPECT_TRUE(isTransparent(2));
    EXPECT_TRUE(screen->stickers().isPresentingStickerBar());
    EXPECT_FLOAT_EQ(placement()->w, 20);  // the red one, 8 paper pixels wide
}

}  // namespace
}  // namespace lumigra
