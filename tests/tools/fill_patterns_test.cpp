// The fill tools on an engine canvas: a pattern made from an ImageMagick picture fills a
// lasso with that picture's pixels, the custom limit of 25, deleting the pattern in use,
// and a text stamped into a layer against the graphics layer's own drawing of it.

#include "ToolsTestSupport.h"
#include "engine/sticker/StickerFixture.h"

#include "common/QtApplication.h"

#include "engine/fill/CanvasFill.h"
#include "platform/graphics/GraphicsContext.h"
#include "tools/ToolPanels.h"
#include "tools/fill/CustomPatterns.h"
#include "tools/fill/TextStamp.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternCategory.h"

#include <QImage>

#include <gtest/gtest.h>

namespace lumigra::testing {
namespace {

class FillPatterns : public StickerFixture {
protected:
    void SetUp() override {
        windowWidth = windowHeight = 128;
        paperWidth = paperHeight = 128;
        ensureQtApplication();
        StickerFixture::SetUp();
        freshStore();
        installToolPanels();
        ToolCase::resetForTesting();
        canvasSetTool(canvas, Pattern::defaultPath(), kToolSlotStylus);
        preset = canvasGetStylusTool(canvas);
    }
    void TearDown() override {
        CoreDataManager::resetSharedManager();
        ToolCase::resetForTesting();
        StickerFixture::TearDown();
    }
    // A picture made by ImageMagick: the left half red, the right half blue.
    std::filesystem::path twoColourPicture(const std::string& name) {
        const auto path = folder.path() / name;
        const auto made = runCommand("convert -size 32x32 xc:red -fill blue -draw 'rectangle 16,0 31,31' " + path.string());
        EXPECT_EQ(made.exitCode, 0) << made.output;
        return path;
    }
    std::size_t customCount() {
        auto pc = CustomPatterns::patternCase();
        return pc && pc->customCategory() ? pc->customCategory()->elements().size() : 0;
    }
    TemporaryFolder folder;
    EnginePreset* preset = nullptr;
};

TEST_F(FillPatterns, AnImportedPictureFillsALassoWithItsOwnPixels) {
    // A grey picture (its left quarter black, the rest white) becomes a mask pattern: the
    // fill lays the tool's colour where the picture is dark, in the picture's vertical
    // stripes, a quarter of the columns.
    const auto path = folder.path() / "stripes.png";
    const auto convert = runCommand("convert -size 32x32 xc:white -fill black -draw 'rectangle 0,0 7,31' -type Grayscale " +
                                    path.string());
    ASSERT_EQ(convert.exitCode, 0) << convert.output;
    const auto made = CustomPatterns::importPatternFromFile(path);
    ASSERT_TRUE(made.ok()) << made.error;
    ASSERT_TRUE(made.pattern);
    EXPECT_TRUE(made.pattern->isDeletable());
    EXPECT_FALSE(made.pattern->isColored()) << "a grey picture makes a mask";
    EXPECT_EQ(made.pattern->presetPath(), std::optional<std::string>(Pattern::defaultPath()));
    auto settings = ToolSettings::settingsForTool(made.pattern, preset);
    ASSERT_TRUE(settings);
    canvasSynchronized(canvas, [&] { presetSetColor(preset, 0, 0, 1); });
    square(16, 16, 112, 112);
    canvasFillSelection(canvas);
    settings->setEngineTool(nullptr);
    int paintedColumns = 0, clearColumns = 0, mixedColumns = 0;
    for (int x = 20; x < 108; ++x) {
        int painted = 0, clear = 0;
        for (int y = 20; y < 108; ++y) {
            const Rgba p = at(x, y);
            if (p[3] > 200) {
                ++painted;
                EXPECT_NEAR(p[2], p[3], 3) << "in the tool's blue";
                EXPECT_LT(p[0] + p[1], 6);
            } else if (p[3] < 30) {
                ++clear;
            }
        }
        if (painted == 88) ++paintedColumns;
        else if (clear == 88) ++clearColumns;
        else ++mixedColumns;
    }
    EXPECT_NEAR(paintedColumns, 22, 8) << "the picture's black quarter";
    EXPECT_GE(clearColumns, 45) << "the picture's white three quarters";
    EXPECT_LT(mixedColumns, 20) << "columns follow the picture's stripes";
    EXPECT_EQ(at(4, 4)[3], 0) << "nothing outside the lasso";
}

// A user's pattern that is partly clear, over a green layer: where the pattern is clear
// the layer stays as it was; where it is drawn the fill lays the pattern (its own red,
// or the tool's blue through a grey pattern's mask). A quarter of each tile is drawn.
TEST_F(FillPatterns, AUsersPatternLeavesTheLayerAsItWasWhereItIsClear) {
    QImage picture(32, 32, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 8; ++x) picture.setPixelColor(x, y, QColor(255, 0, 0));
    struct Case {
        const char* what;
        bool colored;
        Rgba ink;
    };
    for (const Case& c : {Case{"coloured", true, {255, 0, 0, 255}}, Case{"grey", false, {0, 0, 255, 255}}}) {
        SCOPED_TRACE(c.what);
        const auto made = CustomPatterns::addCustomPattern(platform::Image(picture), c.colored);
        ASSERT_TRUE(made.ok()) << made.error;
        auto settings = ToolSettings::settingsForTool(made.pattern, preset);
        ASSERT_TRUE(settings);
        canvasSynchronized(canvas, [&] {
            presetSetColor(preset, 0, 0, 1);
            std::vector<uint8_t> green(size_t(paperWidth) * paperHeight * 4, 0);
            for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 255, green[i + 3] = 255;
            layerWritePixels(layer, green.data());
        });
        square(16, 16, 112, 112);
        canvasFillSelection(canvas);
        settings->setEngineTool(nullptr);
        int unchanged = 0, inked = 0, total = 0;
        for (int y = 20; y < 108; ++y)
            for (int x = 20; x < 108; ++x, ++total) {
                const Rgba p = at(x, y);
                unchanged += bool(near(p, {0, 255, 0, 255}, 2));
                if (c.colored) inked += bool(near(p, c.ink, 2));
                else inked += p[2] > 60 && p[0] == 0;  // the grey mask's red is ink of the tool's blue
            }
        EXPECT_NEAR(double(unchanged) / total, 0.75, 0.08) << "the clear three quarters keep the layer";
        EXPECT_NEAR(double(inked) / total, 0.25, 0.08) << "the drawn quarter inks";
    }
}

TEST_F(FillPatterns, TheUserKeepsAtMost25PatternsAndDeletingTheOneInUseFallsBack) {
    const auto picture = twoColourPicture("p.png");
    const platform::Image grey = platform::Image::fromFile(picture);
    std::shared_ptr<Pattern> last;
    for (int i = 0; i < 25; ++i) {
        const auto made = CustomPatterns::addCustomPattern(grey, i % 2 == 0);
        ASSERT_TRUE(made.ok()) << i << ": " << made.error;
        last = made.pattern;
    }
    EXPECT_EQ(customCount(), 25u);
    EXPECT_FALSE(CustomPatterns::canCreatePattern());
    const auto refused = CustomPatterns::addCustomPattern(grey, true);
    EXPECT_EQ(refused.error, CustomPatterns::kTooManyPatterns);
    EXPECT_EQ(customCount(), 25u);

    // The last one made is in use; deleting it gives the case another pattern.
    auto pc = CustomPatterns::patternCase();
    ASSERT_EQ(pc->currentTool(), last);
    const auto deleted = CustomPatterns::deletePattern(last);
    ASSERT_TRUE(deleted.ok()) << deleted.error;
    EXPECT_EQ(customCount(), 24u);
    ASSERT_TRUE(pc->currentTool());
    EXPECT_FALSE(pc->currentTool()->isEqual(*last));
    auto current = std::dynamic_pointer_cast<Pattern>(pc->currentTool());
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->isDeletable()) << "another pattern of its category";
    EXPECT_TRUE(CustomPatterns::canCreatePattern());
    // Built-in patterns cannot be deleted.
    auto builtIn = pc->categories().front()->elements().front();
    EXPECT_FALSE(CustomPatterns::deletePattern(builtIn).ok());
}

TEST_F(FillPatterns, ATextStampedIntoTheLayerIsTheGraphicsLayersOwnDrawing) {
    TextStampRequest request;
    request.text = "Ab\ncd";
    request.font = platform::Font::named("DejaVu Sans", 20).value_or(platform::Font::systemFont(20));
    request.color = platform::Color::rgb(1, 0, 0);
    request.model = platform::AffineTransform::translation(-10, 6);  // a little left of and below the centre
    const std::size_t steps = stack->undoStack.size();
    ASSERT_TRUE(canvasSynchronized(canvas, [&] { return TextStamp::stampIntoCurrentLayer(canvas, request); }));
    EXPECT_EQ(stack->undoStack.size(), steps + 1) << "one undo step";

    // The same lines drawn by the graphics layer into a picture of the paper.
    QImage expected(paperWidth, paperHeight, QImage::Format_RGBA8888_Premultiplied);
    expected.fill(Qt::transparent);
    {
        platform::GraphicsContext context(expected);
        context.translateBy(paperWidth / 2.0 - 10, paperHeight / 2.0 + 6);
        TextStamp::draw(context, request);
    }
    int inked = 0, differing = 0;
    for (int y = 0; y < paperHeight; ++y)
        for (int x = 0; x < paperWidth; ++x) {
            const Rgba got = at(x, y);
            const QRgb want = expected.pixel(x, y);
            if (qAlpha(want) > 0) ++inked;
            if (std::abs(int(got[3]) - qAlpha(want)) > 2 || std::abs(int(got[0]) - qRed(want)) > 2) ++differing;
        }
    EXPECT_GT(inked, 100) << "two lines of glyphs";
    EXPECT_LE(differing, inked / 50) << "the same glyphs, give or take an edge pixel";

    // White space alone stamps nothing and leaves no undo step.
    request.text = "  \n ";
    EXPECT_FALSE(canvasSynchronized(canvas, [&] { return TextStamp::stampIntoCurrentLayer(canvas, request); }));
    EXPECT_EQ(stack->undoStack.size(), steps + 1);
}

TEST(TextStampLines, BoxIsTheWidestLineByTheLineCount) {
    ensureQtApplication();
    const auto font = platform::Font::named("DejaVu Sans", 64).value_or(platform::Font::systemFont(64));
    const platform::Size one = TextStamp::boxSize("Wide line", font);
    const platform::Size two = TextStamp::boxSize("Wide line\nab", font);
    EXPECT_DOUBLE_EQ(two.width, one.width);
    EXPECT_NEAR(two.height, 2 * one.height, 1.0);
    EXPECT_EQ(TextStamp::lines("a\n\nb").size(), 3u);
    EXPECT_FALSE(TextStamp::hasInk(" \n\t"));
}

}  // namespace
}  // namespace lumigra::testing
