// Pictures and PSD layers brought onto an open drawing (files written by ImageMagick and
// psd-tools), clipping masks, the pasteboard and drops: what each adds (pictures float as
// a sticker over a new layer until put down), that one undo takes exactly that away,
// and that unreadable input changes nothing and is reported.

#include "canvas/support/CanvasScreenFixture.h"
#include "documents/psd/PSDTestSupport.h"

#include "canvas/layers/ImportedPictures.h"
#include "canvas/stickers/StickerBarViewController.h"
#include "documents/Document.h"
#include "documents/model/PaperSettings.h"
#include "engine/layers/EngineLayer.h"
#include "engine/sticker/CanvasSticker.h"
#include "platform/pasteboard/Pasteboard.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

// Runs imports, pastes, drops and layer edits through the screen's own objects and judges them by
// the layers' pixels, the layer list and the undo stack. A test opens a small drawing, takes a
// snapshot, acts, and compares again after undo. A picture first exists as a floating sticker, so
// its pixels can only be read from the layer once validate() has put it down. PSD layers have no
// floating stage and can be read at once. Hooks on the screen's feedback object capture alerts and
// choices, and a test presses a button by calling the captured handler.
class CanvasImportsTest : public testing::CanvasScreenTest {
protected:
    // A 64 × 48 drawing (paper and one layer) on a canvas.
    void showSmallDrawing() {
        // The paper size is stored before the drawing is created, because the new drawing takes
        // its size from it. Coordinates passed to layerPixel in these tests assume 64 × 48. A
        // failed ASSERT in this helper only leaves the helper, and the calling test carries on.
        Document::setLastPaperSettings(PaperSettings::settingsWithSize("64x48x240"));
        showNewDrawing("Imports.lmz");
        ASSERT_EQ(document->layers()[1]->width, 64);
        ASSERT_EQ(document->layers()[1]->height, 48);
    }
    // The arguments reach the shell as written and only the output path is quoted, so callers must
    // quote colours and escape parentheses themselves. A failed command is recorded but the path
    // is still returned, so an import failure may follow from it.
    fs::path magick(const std::string& name, const std::string& arguments) {
        const fs::path path = folder / name;
        auto made = testing::runCommand("convert " + arguments + " " + testing::shellQuoted(path.string()));
        EXPECT_EQ(made.exitCode, 0) << made.output;
        return path;
    }
    // Copies the pixels layer by layer in index order, so comparing two results also compares the
    // number of layers.
    std::vector<std::vector<uint8_t>> allPixels() {
        std::vector<std::vector<uint8_t>> out;
        for (std::size_t i = 0; i < document->layers().size(); ++i) out.push_back(layerPixels(i));
        return out;
    }
    bool isTransparent(std::size_t index) {
        const auto pixels = layerPixels(index);
        // Looks at the alpha byte of each RGBA pixel, at offsets 3, 7, 11 and so on. Colour bytes
        // are ignored, and an empty buffer counts as transparent.
        for (std::size_t i = 3; i < pixels.size(); i += 4)
            if (pixels[i] != 0) return false;
        return true;
    }
    // Puts the floating sticker down with the bar's own button.
    void validate() {
        // Works only while the bar is the screen's most recently added child: the cast below gives
        // null for any other controller and the helper stops there. As in any helper, that stop
        // does not end the calling test.
        ASSERT_TRUE(screen->stickers().isPresentingStickerBar());
        auto bar = std::dynamic_pointer_cast<StickerBarViewController>(screen->childViewControllers().back());
        ASSERT_TRUE(bar);
        bar->validateButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        EXPECT_FALSE(canvasHasSticker(canvas()));
        EXPECT_FALSE(screen->stickers().isPresentingStickerBar());
        frames(1);  // the put-down is its own undo step
    }
    // Holds shared pointers, so comparing it with the current list checks identity: after an undo
    // the very same Layer objects must be back, not equal copies.
    std::vector<std::shared_ptr<Layer>> layersBefore;
};

TEST_F(CanvasImportsTest, PNGFloatsOverANewLayerUntilPutDownAndOneUndoTakesItAway) {
    showSmallDrawing();
    // Two layers so that "above the current one" is not simply "on top".
    document->insertLayerAtIndex(2);
    // The stack is now paper, layer 1, layer 2, with layer 1 current. The picture must therefore
    // take index 2 and push the old layer 2 up to index 3.
    document->selectLayerAtIndex(1);
    // Drops the undo steps of the setup, so the undo calls below can only reach the import and the
    // put-down.
    document->undoManager().removeAllActions();
    layersBefore = document->layers();
    const auto pixelsBefore = allPixels();
    // 20 × 10: red left half, half-transparent blue right half.
    const fs::path png = magick("picture.png", "-size 10x10 xc:'rgb(255,0,0)' "
                                               "\\( -size 10x10 xc:'rgba(0,0,255,0.5)' \\) +append");

    ASSERT_TRUE(screen->imports().importFileAtURL(png));
    ASSERT_EQ(document->layers().size(), 4u);
    EXPECT_EQ(document->layerIndex(), 2u);
    EXPECT_EQ(document->layers()[1], layersBefore[1]);
    EXPECT_EQ(document->layers()[3], layersBefore[2]);
    // The picture floats over its empty layer, with the bar to place it.
    EXPECT_TRUE(canvasHasSticker(canvas()));
    // Until the put-down the picture's pixels belong to the sticker, so the new layer must still
    // be blank.
    EXPECT_TRUE(isTransparent(2));
    EXPECT_TRUE(screen->stickers().isPresentingStickerBar());
    EXPECT_TRUE(screen->stickers().isColorMixerHidden());
    frames(1);

    validate();
    // Centred at its own size: columns 22–41, rows 19–28 (top-down).
    EXPECT_EQ(layerPixel(2, 22, 19), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    // Centring gives (64 − 20) / 2 = 22 and (48 − 10) / 2 = 19, so the last pixel is at 22 + 20 −
    // 1 = 41 and 19 + 10 − 1 = 28. Half opacity is 0.5 × 255 = 127.5, stored as 128, and full blue
    // multiplied by that alpha is 255 × 128 / 255 = 128.
    const auto blue = layerPixel(2, 41, 28);
    EXPECT_EQ(blue[2], 128);  // premultiplied
    EXPECT_EQ(blue[3], 128);
    // One column left of the picture and one row below it: a placement off by a single pixel, or a
    // scaled picture, would show here.
    EXPECT_EQ(layerPixel(2, 21, 19)[3], 0);
    EXPECT_EQ(layerPixel(2, 22, 29)[3], 0);
    EXPECT_FALSE(layerIsEmpty(document->layers()[2]->engineLayer));

    // Undo the put-down: floating again, with its bar; undo the import: all gone.
    screen->undoBridge().undo(screen.get());
    EXPECT_TRUE(canvasHasSticker(canvas()));
    EXPECT_TRUE(isTransparent(2));
    EXPECT_TRUE(screen->stickers().isPresentingStickerBar());
    screen->undoBridge().undo(screen.get());
    EXPECT_FALSE(canvasHasSticker(canvas()));
    EXPECT_FALSE(screen->stickers().isPresentingStickerBar());
    EXPECT_EQ(document->layers(), layersBefore);
    EXPECT_EQ(allPixels(), pixelsBefore);
    // Redo replays the two steps in their first order: this one brings back the layer with its
    // floating sticker, the next one puts the sticker down.
    screen->undoBridge().redo(screen.get());
    ASSERT_EQ(document->layers().size(), 4u);
    EXPECT_TRUE(canvasHasSticker(canvas()));
    screen->undoBridge().redo(screen.get());
    EXPECT_FALSE(canvasHasSticker(canvas()));
    EXPECT_EQ(layerPixel(2, 22, 19), (std::array<uint8_t, 4>{255, 0, 0, 255}));

    // The import reaches the file.
    auto reopened = saveCloseAndReopen();
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->layers().size(), 4u);
    // The layer's stored contents are decoded as a PNG, so the pixels checked are those that went
    // through the file, not those of the canvas that was closed.
    ASSERT_TRUE(reopened->layers()[2]->fileContents);
    auto image = decodePNG(*reopened->layers()[2]->fileContents);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(22, 19)[0], 255);
    EXPECT_EQ(image->pixel(21, 19)[3], 0);
}

TEST_F(CanvasImportsTest, LargePicturesAreScaledDownToFitThePaper) {
    // Wide, tall and exact fits on a 64 × 48 paper.
    struct Case {
        int width, height;
        PicturePlacement placed;
    };
    // The scale is the smaller of 64 / width and 48 / height, but never above 1. For 128 × 48 that
    // is 0.5, giving 64 × 24 at y = (48 − 24) / 2 = 12. For 10 × 96 it is also 0.5, giving 5 × 48
    // at x = 59 / 2 = 29.5, rounded down to 29. The 3 × 3 picture is not enlarged, and its offsets
    // 30.5 and 22.5 become 30 and 22.
    for (const Case& c : {Case{128, 48, {0, 12, 64, 24}}, Case{10, 96, {29, 0, 5, 48}}, Case{64, 48, {0, 0, 64, 48}},
                          Case{3, 3, {30, 22, 3, 3}}})
        EXPECT_EQ(placementOnPaper(c.width, c.height, 64, 48), c.placed) << c.width << "x" << c.height;

    showSmallDrawing();
    QImage wide(128, 48, QImage::Format_RGBA8888);
    wide.fill(QColor(0, 200, 0));
    ASSERT_TRUE(screen->imports().importImage(wide));
    validate();
    // The picture is halved to 64 × 24 and covers rows 12 to 12 + 24 − 1 = 35 across the full
    // width, so rows 11 and 36 must stay clear.
    EXPECT_EQ(layerPixel(2, 0, 12), (std::array<uint8_t, 4>{0, 200, 0, 255}));
    EXPECT_EQ(layerPixel(2, 63, 35), (std::array<uint8_t, 4>{0, 200, 0, 255}));
    EXPECT_EQ(layerPixel(2, 0, 11)[3], 0);
    EXPECT_EQ(layerPixel(2, 0, 36)[3], 0);
}

TEST_F(CanvasImportsTest, PSDLayersGoAboveTheCurrentLayerWithTheirModesAndFlags) {
    showSmallDrawing();
    const fs::path psd = folder / "layered.psd";
    fs::copy_file(testing::psdFixtures() / "layered.psd", psd);
    layersBefore = document->layers();
    const auto pixelsBefore = allPixels();

    ASSERT_TRUE(screen->imports().importFileAtURL(psd));
    const auto& layers = document->layers();
    ASSERT_EQ(layers.size(), 2u + 6u);  // the fixture's six pixel layers
    // The six layers take indices 2 to 7 above the drawing's own layer, and the topmost one
    // becomes current.
    EXPECT_EQ(document->layerIndex(), 7u);
    // Bottom first: the fixture's base, then its offset multiply layer at half opacity…
    EXPECT_EQ(layers[2]->compositingMode, 0);
    EXPECT_EQ(layers[3]->compositingMode, 1);
    // The expected values come from an opacity byte of 128. The document layer keeps a percentage,
    // 128 × 100 / 255 ≈ 50.2, while the engine layer keeps a fraction, 128 / 255 ≈ 0.502. Both are
    // checked because the import has to set the two sides separately scaled.
    EXPECT_NEAR(layers[3]->opacity, 128 * 100.0 / 255, 1e-3);
    EXPECT_NEAR(layerGetOpacity(layers[3]->engineLayer), 128 / 255.0, 1e-3);
    // Hidden and grouped are kept on the document layer and on its engine layer, and the two must
    // agree, or the layer list and the canvas would show different things.
    EXPECT_TRUE(layers[4]->hidden && layers[4]->alphaLocked && layers[4]->grouped);
    EXPECT_TRUE(layerIsHidden(layers[4]->engineLayer) && layerIsGrouped(layers[4]->engineLayer));
    EXPECT_EQ(layers[5]->compositingMode, 2);
    EXPECT_EQ(layerGetCompositingMode(layers[6]->engineLayer), 11u);
    // The offset layer lands where it was in the PSD (which has the paper's size).
    const std::uint8_t alpha = testing::fixtureSample(1, 0, 0, 3);
    // The layer's own corner pixel is expected at (20, 30) on the paper. If its offset were
    // dropped, that pixel would land at (0, 0), which has to be clear.
    EXPECT_EQ(layerPixel(3, 0, 0)[3], 0);
    EXPECT_EQ(layerPixel(3, 20, 30)[3], alpha);

    // A single undo must remove all six layers together, so the import may not record one step per
    // layer.
    screen->undoBridge().undo(screen.get());
    EXPECT_EQ(document->layers(), layersBefore);
    EXPECT_EQ(allPixels(), pixelsBefore);
}

TEST_F(CanvasImportsTest, ImageMagickPSDIsPlacedCentredOnALargerPaper) {
    showSmallDrawing();
    // 40 × 30: a red-to-blue gradient and a green square at (5, 6).
    const fs::path psd = magick("magick.psd", "-size 40x30 xc:'rgb(200,40,10)' "
                                              "\\( -size 40x30 gradient:'rgb(255,0,0)-rgb(0,0,255)' \\) "
                                              "\\( -size 10x8 xc:'rgb(0,255,0)' -repage +5+6 \\) -depth 8");
    ASSERT_TRUE(screen->imports().importFileAtURL(psd));
    // ImageMagick writes the first image of the list as the PSD's merged picture, so only the
    // gradient and the square arrive as layers: 2 + 2 = 4.
    ASSERT_EQ(document->layers().size(), 4u);
    // Placed at (12, 9) on the paper.
    EXPECT_EQ(layerPixel(2, 12, 9)[0], 255);
    // With offsets (64 − 40) / 2 = 12 and (48 − 30) / 2 = 9, the gradient's last row is 9 + 30 − 1
    // = 38. It runs from red at the top to blue at the bottom, so a flipped import would fail
    // here.
    EXPECT_EQ(layerPixel(2, 12, 38)[2], 255);
    EXPECT_EQ(layerPixel(2, 11, 9)[3], 0);
    // The square's offset inside the PSD adds to the centring offset: (12 + 5, 9 + 6) = (17, 15),
    // and column 16 beside it stays clear.
    EXPECT_EQ(layerPixel(3, 12 + 5, 9 + 6), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(layerPixel(3, 12 + 4, 9 + 6)[3], 0);
}

TEST_F(CanvasImportsTest, UnreadableFilesChangeNothingAndAreReported) {
    showSmallDrawing();
    // Both damaged files start with the opening bytes of their format and then break off, so
    // looking at the start alone is not enough to refuse them.
    testing::writeBytes(folder / "damaged.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    testing::writeBytes(folder / "damaged.psd", {'8', 'B', 'P', 'S', 0, 1, 0});
    testing::writeBytes(folder / "notes.txt", {'h', 'i'});
    const auto psd = magick("huge.psd", "-size 9000x2 xc:white -depth 8");
    for (const fs::path& file : {folder / "damaged.png", folder / "damaged.psd", folder / "missing.png", psd}) {
        alerts.clear();
        const auto undoCount = document->undoManager().undoCount();
        EXPECT_FALSE(screen->imports().importFileAtURL(file)) << file;
        EXPECT_EQ(document->layers().size(), 2u) << file;
        // A refused import must leave neither an extra undo step nor an open undo group. A group
        // left open would swallow the edits that follow into one step.
        EXPECT_EQ(document->undoManager().undoCount(), undoCount) << file;
        EXPECT_EQ(document->undoManager().groupingLevel(), 0) << file;
        EXPECT_EQ(alerts, std::vector<std::string>{"Import"}) << file;
    }
    // Drops take pictures only.
    EXPECT_FALSE(screen->imports().canHandleDrop({{.file = folder / "notes.txt"}}));
    EXPECT_FALSE(screen->imports().canHandleDrop({}));
}

TEST_F(CanvasImportsTest, ClippingMasksGoBelowTheLayerTheyClip) {
    showSmallDrawing();
    // Stroke points are on-screen points, not paper pixels: (120, 80) would lie outside a 64 × 48
    // paper.
    stroke({{40, 40}, {80, 60}, {120, 80}});
    const auto painted = layerPixels(1);
    document->undoManager().removeAllActions();
    std::vector<std::string> help;
    screen->feedback().presentHelpGroup = [&](const std::string& group) { help.push_back(group); };

    struct Case {
        bool empty;
        std::array<uint8_t, 4> maskPixel;
        std::string toolCase, help;
    };
    ToolCase::setCurrentToolCaseIdentifier("pen");
    // An empty mask is transparent and leaves the pen current. A filled one is opaque mid-grey and
    // switches to the eraser. Each kind shows its own help.
    for (const Case& c : {Case{true, {0, 0, 0, 0}, "pen", "canvas.layer.mask-hide-content"},
                          Case{false, {128, 128, 128, 255}, "eraser", "canvas.layer.mask-show-content"}}) {
        help.clear();
        screen->editing().addClippingMaskAtIndex(1, c.empty);
        ASSERT_EQ(document->layers().size(), 3u);
        // The mask takes index 1, the place of the painted layer, which moves up to index 2 with
        // its pixels unchanged.
        auto mask = document->layers()[1], clipped = document->layers()[2];
        EXPECT_TRUE(mask->hidden && layerIsHidden(mask->engineLayer));
        EXPECT_EQ(layerPixel(1, 5, 5), c.maskPixel);
        EXPECT_TRUE(clipped->grouped && layerIsGrouped(clipped->engineLayer));
        EXPECT_EQ(layerPixels(2), painted);
        EXPECT_EQ(ToolCase::currentToolCaseIdentifier(), c.toolCase);
        EXPECT_EQ(help, std::vector<std::string>{c.help});
        // One undo step takes the mask and the grouping away.
        screen->undoBridge().undo(screen.get());
        ASSERT_EQ(document->layers().size(), 2u);
        EXPECT_FALSE(document->layers()[1]->grouped);
        EXPECT_FALSE(layerIsGrouped(document->layers()[1]->engineLayer));
        EXPECT_EQ(layerPixels(1), painted);
        // The current tool case is static state, not part of this screen, so the eraser chosen by
        // the second case would otherwise carry over into what follows.
        ToolCase::setCurrentToolCaseIdentifier("pen");
    }
    // The alert's buttons choose the kind.
    std::vector<AlertChoice> offered;
    // Keeps the choices instead of showing them. The lambda refers to a local of this test, so it
    // must not be called after the test has returned.
    screen->feedback().presentChoices = [&](const std::string&, const std::string&, std::vector<AlertChoice> choices) {
        offered = std::move(choices);
    };
    screen->editing().presentClippingMaskInsertionAtIndex(1);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].title, "Show content");
    EXPECT_EQ(offered[1].title, "Hide content");
    // The second button makes the empty kind of mask, hence the zero alpha expected at (5, 5).
    offered[1].handler();
    EXPECT_EQ(layerPixel(1, 5, 5)[3], 0);
    EXPECT_TRUE(document->layers()[2]->grouped);
}

TEST_F(CanvasImportsTest, ErasingTheLayerAsksFirstAndIsOneUndoStep) {
    showSmallDrawing();
    stroke({{40, 40}, {80, 60}, {120, 80}});
    const auto painted = layerPixels(1);
    // Without paint on the layer, the transparency check after erasing would pass even if nothing
    // had been erased.
    ASSERT_FALSE(isTransparent(1));
    // With the stroke's own step gone, canUndo() being false after Cancel proves that cancelling
    // recorded nothing.
    document->undoManager().removeAllActions();
    std::vector<AlertChoice> offered;
    std::string title;
    screen->feedback().presentChoices = [&](const std::string& t, const std::string&, std::vector<AlertChoice> choices) {
        title = t;
        offered = std::move(choices);
    };
    std::vector<std::string> sounds;
    screen->feedback().playSound = [&](const std::string& name) { sounds.push_back(name); };
    std::vector<bool> answers;
    auto ask = [&] {
        offered.clear();
        screen->editing().presentLayerErasureWithCompletionHandler([&](bool erased) { answers.push_back(erased); });
        ASSERT_EQ(offered.size(), 2u);
        EXPECT_EQ(title, "Erase layer");
        EXPECT_EQ(offered[0].title, "Erase");
        EXPECT_TRUE(offered[0].preferred);
        EXPECT_EQ(offered[0].style, AlertChoice::Style::destructive);
        EXPECT_EQ(offered[1].title, "Cancel");
    };
    // Cancel leaves the layer as it was.
    ask();
    offered[1].handler();
    EXPECT_EQ(layerPixels(1), painted);
    EXPECT_FALSE(document->undoManager().canUndo());
    // Erase clears it, with its sound, and one undo brings the paint back.
    ask();
    offered[0].handler();
    EXPECT_TRUE(isTransparent(1));
    EXPECT_EQ(sounds, std::vector<std::string>{"swipe 02"});
    // The completion handler ran once per question, with false for Cancel and true for Erase.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    frames(1);
    screen->undoBridge().undo(screen.get());
    EXPECT_EQ(layerPixels(1), painted);
}

TEST_F(CanvasImportsTest, CopyAndPasteGoThroughTheSystemClipboard) {
    showSmallDrawing();
    ASSERT_TRUE(document->layers()[1]->fillWithColor(0, 0, 1, 1));
    frames(1);  // each edit its own undo step, as from separate events
    ASSERT_TRUE(screen->imports().copyCurrentLayer());
    EXPECT_EQ(toasts.back(), "Copied");
    ASSERT_TRUE(screen->imports().canPaste());
    auto copied = platform::Pasteboard::generalPasteboard().image();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->size(), QSize(64, 48));
    EXPECT_EQ(copied->pixelColor(10, 10), QColor(0, 0, 255));

    ASSERT_TRUE(screen->imports().paste());
    ASSERT_EQ(document->layers().size(), 3u);
    EXPECT_TRUE(canvasHasSticker(canvas()));
    frames(1);
    screen->undoBridge().undo(screen.get());
    EXPECT_EQ(document->layers().size(), 2u);
    EXPECT_FALSE(canvasHasSticker(canvas()));
    frames(1);
    ASSERT_TRUE(screen->imports().paste());
    frames(1);
    validate();
    // A 64 × 48 picture on paper of that size is placed at (0, 0) without scaling, so the pasted
    // layer must match its source byte for byte.
    EXPECT_EQ(layerPixels(2), layerPixels(1));
    // Two undos are needed here: the first lifts the picture off the layer again, the second
    // removes the pasted layer.
    screen->undoBridge().undo(screen.get());
    screen->undoBridge().undo(screen.get());
    EXPECT_EQ(document->layers().size(), 2u);
    frames(1);

    // Cut: the layer is copied, then cleared with undo.
    ASSERT_TRUE(screen->imports().cutCurrentLayer());
    EXPECT_EQ(layerPixel(1, 10, 10)[3], 0);
    frames(1);
    screen->undoBridge().undo(screen.get());
    EXPECT_EQ(layerPixel(1, 10, 10), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(CanvasImportsTest, DropsImportTheFirstPictureOverTheCanvasOnly) {
    showSmallDrawing();
    const fs::path png = magick("dropped.png", "-size 4x4 xc:'rgb(0,0,255)'");
    // The text file comes first on purpose of the check: one picture anywhere in the list makes
    // the drop acceptable, and performDrop has to pass over what it cannot read.
    std::vector<CanvasDropItem> items{{.file = folder / "notes.txt"}, {.file = png}};
    EXPECT_TRUE(screen->imports().canHandleDrop(items));
    EXPECT_EQ(screen->imports().dropSessionDidUpdate({80, 60}), platform::DropOperation::Copy);
    EXPECT_EQ(screen->imports().dropSessionDidUpdate({500, 500}), platform::DropOperation::Cancel);
    ASSERT_TRUE(screen->imports().performDrop(items));
    ASSERT_EQ(document->layers().size(), 3u);
    validate();
    // The 4 × 4 picture is centred at (64 − 4) / 2 = 30 and (48 − 4) / 2 = 22, so this is its
    // first pixel.
    EXPECT_EQ(layerPixel(2, 30, 22), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // Image data without a file.
    QImage red(2, 2, QImage::Format_RGBA8888);
    red.fill(Qt::red);
    ASSERT_TRUE(screen->imports().performDrop({{.image = red}}));
    EXPECT_EQ(document->layers().size(), 4u);
}

TEST_F(CanvasImportsTest, PickedPSDOffersANewDrawingOrOneFlatLayer) {
    showSmallDrawing();
    const fs::path psd = folder / "layered.psd";
    fs::copy_file(testing::psdFixtures() / "layered.psd", psd);
    std::vector<AlertChoice> offered;
    screen->feedback().presentChoices = [&](const std::string&, const std::string& message, std::vector<AlertChoice> choices) {
        EXPECT_EQ(message, "Import this PSD file with all its layers as a new drawing or flattened?");
        offered = std::move(choices);
    };
    screen->imports().imagePickerDidSelectImage(std::nullopt, psd);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].title, "New drawing");
    EXPECT_EQ(offered[1].title, "Cancel");
    EXPECT_EQ(offered[2].title, "Flat");
    offered[2].handler();
    ASSERT_EQ(document->layers().size(), 3u);
    validate();
    // The PSD has the paper's size, so the flattened picture lies at (0, 0) and the same
    // coordinates apply in the fixture and on the layer.
    EXPECT_EQ(layerPixel(2, 5, 5)[3], testing::fixtureSample(9, 5, 5, 3));

    std::shared_ptr<Document> displayed;
    screen->displayDocument = [&](const std::shared_ptr<Document>& shown) { displayed = shown; };
    offered[0].handler();
    // The drawing is opened after the handler has returned, so the test keeps the run loop going
    // until the hook receives it.
    ASSERT_TRUE(testing::pumpUntil([&] { return displayed != nullptr; }));
    EXPECT_EQ(displayed->fileURL(), folder / "Lumigra.psd");
    // Only the PSD's six layers are there: unlike an import into the open drawing, nothing of the
    // current drawing is added to them.
    EXPECT_EQ(displayed->layers().size(), 6u);
    EXPECT_TRUE(fs::exists(psd));
    testing::closeSync(displayed);
}

// What a PSD could not bring over as it was, and why a PSD is refused, reach the person.
TEST_F(CanvasImportsTest, PSDImportsSayWhatChangedAndWhyAFileIsRefused) {
    showSmallDrawing();
    std::vector<std::string> told;
    screen->feedback().presentAlert = [&](const std::string&, const std::string& message) { told.push_back(message); };
    const fs::path blends = folder / "every-blend.psd";
    fs::copy_file(testing::psdFixtures() / "every-blend.psd", blends);
    ASSERT_TRUE(screen->imports().importFileAtURL(blends));
    EXPECT_EQ(document->layers().size(), 2u + 28u);
    // However many layers were changed, the import reports them in a single alert.
    ASSERT_EQ(told.size(), 1u);
    // rfind with position 0 can only match at the start, so this tests the message's beginning.
    // The rest is left open except that Subtract must be mentioned too.
    EXPECT_EQ(told[0].rfind("“every-blend.psd” was imported with changes. The layer “diss” uses the blend mode "
                            "Dissolve, which Lumigra does not have: it is shown as Normal.", 0), 0u) << told[0];
    EXPECT_NE(told[0].find("Subtract"), std::string::npos);

    told.clear();
    const fs::path deep = magick("deep.psd", "-size 8x6 xc:red \\( -size 8x6 xc:blue \\) -depth 16");
    EXPECT_FALSE(screen->imports().importFileAtURL(deep));
    EXPECT_EQ(told, std::vector<std::string>{"“deep.psd” could not be imported: 16-bit PSD files are not supported, "
                                             "only 8-bit."});

    // As a new drawing: the alert gives the same reason.
    told.clear();
    std::vector<AlertChoice> offered;
    screen->feedback().presentChoices = [&](const std::string&, const std::string&, std::vector<AlertChoice> choices) {
        offered = std::move(choices);
    };
    screen->imports().imagePickerDidSelectImage(std::nullopt, deep);
    ASSERT_EQ(offered.size(), 3u);
    offered[0].handler();
    // The refusal arrives later, through the alert hook. The list was emptied beforehand, or the
    // earlier message would end this wait at once.
    ASSERT_TRUE(testing::pumpUntil([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<std::string>{"The PSD file could not be opened as a drawing: 16-bit PSD files are not "
                                             "supported, only 8-bit."});
}

}  // namespace
}  // namespace lumigra
