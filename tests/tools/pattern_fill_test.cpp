// Every built-in pattern fills a lasso with its own look on a real canvas: texture
// patterns through the engine's fill (mean coverage and spread of the painted alpha
// against the texture's own), gradients through the draw override into the stroke's
// layer (direction, centre, ends).

#include "ToolsTestSupport.h"
#include "engine/sticker/StickerFixture.h"

#include "engine/fill/CanvasFill.h"
#include "tools/patterns/GradientRenderer.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternCategory.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include "platform/foundation/Bundle.h"

namespace lumigra::testing {
namespace {

// Runs built-in patterns through the engine's lasso fill on a 128 by 128 paper and compares the
// pixels with figures worked out from the texture files. SetUp puts the default pattern in the
// stylus slot and keeps its preset; fill() lends that one preset to each pattern in turn and
// returns statistics of the painted square. GradientFill reuses the canvas but paints through an
// override pass instead of fill().
class PatternFill : public StickerFixture {
protected:
    // The sizes are set before the base SetUp runs, and the tool after it, because the canvas has
    // to exist by then. The preset is fetched last, once the slot holds the pattern tool.
    void SetUp() override {
        windowWidth = windowHeight = 128;
        paperWidth = paperHeight = 128;
        StickerFixture::SetUp();
        freshStore();
        canvasSetTool(canvas, Pattern::defaultPath(), kToolSlotStylus);
        preset = canvasGetStylusTool(canvas);
    }
    void TearDown() override {
        CoreDataManager::resetSharedManager();
        StickerFixture::TearDown();
    }

    // Fills the square lasso 16..112 with the pattern in blue; stats of the inside.
    LayerStats fill(const std::shared_ptr<Pattern>& pattern) {
        // Ties the pattern's settings to the shared preset. The matching setEngineTool(nullptr)
        // below releases it before another pattern borrows it.
        auto settings = ToolSettings::settingsForTool(pattern, preset);
        EXPECT_NE(settings, nullptr);
        canvasSynchronized(canvas, [&] {
            // Blue makes the tool's colour easy to tell apart in the channel means. Zeroing the
            // layer matters because tests call fill() repeatedly, and leftover paint would raise
            // the next mean.
            presetSetColor(preset, 0, 0, 1);
            layerWritePixels(layer, std::vector<uint8_t>(size_t(paperWidth) * paperHeight * 4, 0).data());
        });
        // Restarts the std::rand sequence, so code that draws from it sees the same numbers in
        // each fill, whatever ran before.
        std::srand(3);
        square(16, 16, 112, 112);
        canvasFillSelection(canvas);
        const auto all = bytes(layer);
        // Optional pictures for looking at by eye. QImage wraps the bytes without copying them, so
        // they must outlive it; mirrored() makes the flipped copy that is saved, and the
        // statistics still read the untouched bytes.
        if (const char* folder = std::getenv("LUMIGRA_TOOLS_RENDERS")) {
            std::filesystem::create_directories(folder);
            QImage image(all.data(), paperWidth, paperHeight, QImage::Format_RGBA8888_Premultiplied);
            image.mirrored().save(QString::fromStdString(std::string(folder) + "/fill-" + std::to_string(renders++) + ".png"));
        }
        std::vector<uint8_t> inside;
        // Stays 4 pixels inside the lasso so that its edges don't affect the means: 88 by 88, or
        // 7744 pixels. The window is centred on the paper, so it covers the same rows whichever
        // way up they are stored.
        for (int y = 20; y < 108; ++y)
            for (int x = 20; x < 108; ++x)
                inside.insert(inside.end(), &all[(size_t(y) * paperWidth + x) * 4], &all[(size_t(y) * paperWidth + x) * 4] + 4);
        settings->setEngineTool(nullptr);
        return statsOf(inside);
    }

    EnginePreset* preset = nullptr;
    int renders = 0;
};

// The texture's own grey levels: how much paint it lays on average, and how unevenly.
struct TextureLook {
    double coverage = 0, spread = 0;  // 0–1
};
// Needs a pattern whose first grain has a path, so callers skip gradients first. Only that first
// picture is measured.
TextureLook lookOf(const Pattern& pattern) {
    QImage image(QString::fromStdString(platform::Bundle::main().path() + "/assets/" +
                                        pattern.grains().front()->paths.front()));
    image = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0, sumSq = 0;
    const double n = double(image.width()) * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double v = image.constScanLine(y)[x] / 255.0;
            sum += v;
            sumSq += v * v;
        }
    // Standard deviation as the mean of the squares less the square of the mean. A half black,
    // half white texture gives 0.5 - 0.25, so a spread of 0.5; a flat one gives 0. The max keeps a
    // tiny negative rounding error from turning the root into NaN.
    return {sum / n, std::sqrt(std::max(0.0, sumSq / n - (sum / n) * (sum / n)))};
}

// A coloured texture's mean premultiplied colour, 0–1.
struct TextureColour {
    double red = 0, green = 0, blue = 0, alpha = 0;
};
TextureColour colourOf(const Pattern& pattern) {
    QImage image(QString::fromStdString(platform::Bundle::main().path() + "/assets/" +
                                        pattern.grains().front()->paths.front()));
    // Premultiplied like the layer's bytes, so a faint pixel counts towards the colour only as
    // much as it covers.
    image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    TextureColour c;
    // The 255 is folded into the divisor, so adding p / n for each pixel ends directly at a mean
    // between 0 and 1.
    const double n = double(image.width()) * image.height() * 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const uchar* p = image.constScanLine(y) + x * 4;
            c.red += p[0] / n, c.green += p[1] / n, c.blue += p[2] / n, c.alpha += p[3] / n;
        }
    return c;
}

TEST_F(PatternFill, EachTexturePatternLaysItsTexturesCoverageInTheColour) {
    auto patternCase = PatternCase::make();
    ASSERT_FALSE(patternCase->categories().empty()) << "the built-in Patterns list is read";
    int textures = 0;
    for (const auto& category : patternCase->categories())
        for (const auto& pattern : category->elements()) {
            if (pattern->hasGradient()) continue;
            // Counted so that the check after the loops fails if the list yields hardly any
            // textures, instead of the test passing with nothing tried.
            ++textures;
            const std::string name = pattern->grains().front()->paths.front();
            const auto stats = fill(pattern);
            // The variance is in squared 0–255 levels; its root over 255 is on the same scale as
            // TextureLook's spread.
            const double spread = std::sqrt(stats.alphaVariance) / 255;
            if (pattern->isColored()) {
                // Coloured textures paint in their own colours, not the tool's blue: each
                // channel follows the texture's mean (premultiplied) colour.
                EXPECT_GT(spread, 0.05) << name;
                const TextureColour own = colourOf(*pattern);
                const double opacity = pattern->opacity();
                EXPECT_NEAR(stats.meanAlpha, 255 * own.alpha * opacity, 255 * own.alpha * opacity * 0.25) << name;
                // The extra 2 levels keep the tolerance from shrinking to zero for a channel the
                // texture lacks. With a mean red of 0.4 at full opacity, 102 is expected, give or
                // take 27.5.
                EXPECT_NEAR(stats.meanRed, 255 * own.red * opacity, 255 * own.red * opacity * 0.25 + 2) << name;
                EXPECT_NEAR(stats.meanGreen, 255 * own.green * opacity, 255 * own.green * opacity * 0.25 + 2) << name;
                EXPECT_NEAR(stats.meanBlue, 255 * own.blue * opacity, 255 * own.blue * opacity * 0.25 + 2) << name;
                continue;
            }
            const TextureLook look = lookOf(*pattern);
            // Brightness acts as coverage: a texture averaging 0.5 at full opacity should leave a
            // mean alpha of 127.5, within about 32.
            const double expected = 255 * look.coverage * pattern->opacity();
            EXPECT_NEAR(stats.meanAlpha, expected, expected * 0.25) << name << ": mean alpha against the texture's";
            EXPECT_GT(spread, look.spread * pattern->opacity() * 0.5) << name << ": the texture shows, not a flat tint";
            // In premultiplied pixels pure blue has its blue equal to its alpha, so the two means
            // must agree however thin the paint is.
            EXPECT_NEAR(stats.meanBlue, stats.meanAlpha, 3) << name << ": in the tool's colour";
            EXPECT_LT(stats.meanRed + stats.meanGreen, 4) << name;
        }
    EXPECT_GE(textures, 5);
}

// "Inverted" swaps where a grey texture inks: where it is dark instead of light, so the
// inverted fill lays the rest of the paint (each texture of the table against itself).
TEST_F(PatternFill, AnInvertedTextureInksWhereTheTextureIsDark) {
    auto patternCase = PatternCase::make();
    int tried = 0;
    for (const auto& category : patternCase->categories())
        for (const auto& pattern : category->elements()) {
            if (pattern->hasGradient() || pattern->isColored()) continue;
            const std::string name = pattern->grains().front()->paths.front();
            if (name != "patterns/Dots.png" && name != "patterns/Stripes.png") continue;
            ++tried;
            const TextureLook look = lookOf(*pattern);
            // No preset is attached yet. The values set here have to reach fill(), which asks for
            // the settings of the same pattern object.
            auto settings = ToolSettings::settingsForTool(pattern, nullptr, true);
            // Full opacity lets the two fills add up to 255; a lower one would scale both.
            settings->setSettingValue("fillOpacity", 1);
            settings->setSettingValue("patternInverted", 0);
            const double plain = fill(pattern).meanAlpha;
            settings->setSettingValue("patternInverted", 1);
            const double inverted = fill(pattern).meanAlpha;
            // For a coverage of 0.3 the plain fill should average 76.5 and the inverted one 178.5,
            // each within about 20 levels.
            EXPECT_NEAR(plain, 255 * look.coverage, 255 * 0.08) << name;
            EXPECT_NEAR(inverted, 255 * (1 - look.coverage), 255 * 0.08) << name << ": the inverted fill";
            EXPECT_NEAR(plain + inverted, 255, 255 * 0.1) << name << ": between them, the whole paint";
        }
    // Both named textures must turn up once each, so a renamed or missing one fails here rather
    // than being skipped.
    EXPECT_EQ(tried, 2);
}

// A gradient stroke from (24, 64) to (104, 64), painted by the pattern into the override
// pass's layer and committed into the current layer.
class GradientFill : public PatternFill {
protected:
    // Plays a whole stroke by hand: supply the target, install the pass, announce the start point,
    // draw twice, commit. The start goes in through shouldOverrideDraw, since overrideDraw
    // receives just the current point.
    void stroke(const std::shared_ptr<Pattern>& pattern, float x0, float y0, float x1, float y1) {
        // The hook is static and captures this fixture, so it is cleared after the commit. Colour
        // 0 is red while the current colour and colour 1 are blue, so any red points to colour 0.
        Pattern::overrideTarget() = [this] {
            Pattern::OverrideTarget target;
            target.canvas = canvas;
            target.colors.current = platform::Color::rgb(0, 0, 1);
            target.colors.color0 = platform::Color::rgb(1, 0, 0);
            target.colors.color1 = platform::Color::rgb(0, 0, 1);
            return target;
        };
        install(strokePassCreateOverride(0, 1.0f));
        float opacity = 1;
        int32_t mode = 0;
        ASSERT_TRUE(pattern->shouldOverrideDraw(x0, y0, &opacity, &mode));
        canvasSynchronized(canvas, [&] {
            // The final point's gradient must replace this one; if both stayed, the levels checked
            // by the tests would be off.
            pattern->overrideDraw((x0 + x1) / 2, (y0 + y1) / 2);  // an earlier point of the stroke
            pattern->overrideDraw(x1, y1);
        });
        commit(1, 0, 0, -1, -1);  // the override pass commits the whole paper and answers false
        Pattern::overrideTarget() = nullptr;
    }
    std::shared_ptr<Pattern> gradient(const char* kind) {
        return Pattern::patternWithPropertyList({{"type", platform::Value("pattern")}, {"gradient", platform::Value(kind)}});
    }
    int alpha(int x, int y) { return at(x, y)[3]; }
    // Averages whole columns over the full paper height, with x1 excluded.
    double meanAlpha(int x0, int x1) {
        double sum = 0;
        for (int y = 0; y < paperHeight; ++y)
            for (int x = x0; x < x1; ++x) sum += at(x, y)[3];
        return sum / (double(x1 - x0) * paperHeight);
    }
};

// The stroke is 80 long, so the pixel at x = 64, centred at 64.5, lies 40.5 / 80 along it and gets
// an alpha of about 129.
TEST_F(GradientFill, LinearRunsFromClearAtTheStartToTheColourAtTheEnd) {
    stroke(gradient("linear"), 24, 64, 104, 64);
    EXPECT_LE(alpha(10, 64), 2) << "extended before the start";
    EXPECT_NEAR(alpha(64, 64), 128, 8) << "half way";
    EXPECT_GE(alpha(120, 64), 253) << "extended after the end";
    EXPECT_NEAR(alpha(64, 5), alpha(64, 120), 2) << "constant across the direction";
    EXPECT_TRUE(near(at(120, 30), {0, 0, 255, 255}, 3));
}

TEST_F(GradientFill, AVerticalStrokeTurnsTheGradientWithIt) {
    // Top-down points: the colour is at the bottom of the picture, whatever the row order.
    stroke(gradient("linear"), 64, 24, 64, 104);
    EXPECT_LE(alpha(64, 10), 2);
    EXPECT_GE(alpha(64, 120), 253);
    EXPECT_NEAR(alpha(10, 64), alpha(120, 64), 2);
}

TEST_F(GradientFill, SolidLinearRunsBetweenTheTwoColours) {
    stroke(gradient("solid-linear"), 24, 64, 104, 64);
    EXPECT_TRUE(near(at(10, 64), {255, 0, 0, 255}, 3));
    EXPECT_TRUE(near(at(120, 64), {0, 0, 255, 255}, 3));
    // Just past half way, at about 0.506, a straight blend gives red near 126 and blue near 129.
    const Rgba middle = at(64, 64);
    EXPECT_NEAR(middle[0], 128, 10);
    EXPECT_NEAR(middle[2], 128, 10);
}

TEST_F(GradientFill, RadialPutsTheSecondColourAtTheCentre) {
    // The stroke's length is the radius, 40 here. The pixel at (64, 10) is over 53 from the centre
    // and so outside the circle.
    stroke(gradient("radial"), 64, 64, 104, 64);
    EXPECT_GE(alpha(64, 64), 250) << "the colour at the centre";
    EXPECT_LE(alpha(64, 10), 2) << "clear beyond the circle";
    // Pixel centres 20.5 from the centre in each direction: one circle, half way out.
    EXPECT_NEAR(alpha(43, 64), 128, 10);
    // A straight falloff gives 1 - 20.5 / 40 of full alpha, about 124. Comparing the other three
    // directions with the first shows a circle rather than an ellipse.
    for (auto [x, y] : {std::pair{84, 64}, {64, 43}, {64, 84}}) EXPECT_NEAR(alpha(x, y), alpha(43, 64), 2) << x << "," << y;

    // Painted over the previous gradient without clearing; both of its colours are opaque, so the
    // earlier paint should not show through.
    stroke(gradient("solid-radial"), 64, 64, 104, 64);
    EXPECT_TRUE(near(at(64, 64), {0, 0, 255, 255}, 4)) << "colour 1 at the centre";
    EXPECT_TRUE(near(at(2, 2), {255, 0, 0, 255}, 3)) << "colour 0 on and beyond the circle";
}

TEST_F(GradientFill, DotsAreAHalftoneFadingFromTheStart) {
    stroke(gradient("dots"), 16, 64, 112, 64);
    if (const char* folder = std::getenv("LUMIGRA_TOOLS_RENDERS")) {
        std::filesystem::create_directories(folder);
        const auto all = bytes(layer);
        QImage(all.data(), paperWidth, paperHeight, QImage::Format_RGBA8888_Premultiplied)
            .mirrored()
            .save(QString::fromStdString(std::string(folder) + "/gradient-dots.png"));
    }
    // Compares the first and last thirds of the stroke, 32 columns each. A mean is needed because
    // a single pixel may fall on a dot or in a gap.
    const double start = meanAlpha(16, 48), end = meanAlpha(80, 112);
    EXPECT_GT(start, end + 60) << "dots shrink along the stroke";
    EXPECT_GT(start, 120);
    // Dots, not a smooth ramp: within one cell of the middle there are opaque and clear pixels.
    int opaque = 0, clear = 0;
    // The conditional picks a counter and the right side adds 1 or 0. An in-between alpha such as
    // 128 picks opaque but adds 0, so soft dot edges count for neither.
    for (int y = 50; y < 78; ++y)
        for (int x = 54; x < 74; ++x) (alpha(x, y) > 240 ? opaque : alpha(x, y) < 15 ? clear : opaque) += alpha(x, y) > 240 || alpha(x, y) < 15;
    EXPECT_GT(opaque, 20);
    EXPECT_GT(clear, 20);
    EXPECT_EQ(at(64, 64)[0], 0) << "in the current colour";
}

}  // namespace
}  // namespace lumigra::testing
