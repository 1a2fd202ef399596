// A drawing's guides: limits of the scale, the engine's file names, equality, the
// engine hand-over and the tinted preview.

#include "documents/model/GuidesSettings.h"

#include "documents/support/HeadlessDocumentHost.h"
#include "engine/drawstate/CanvasGuides.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace lumigra {
namespace {

TEST(GuidesSettings, ScalesAreLimitedAndSmallOnesFallBackToTheDefault) {
    struct Case {
        double given, kept;
    };
    for (const Case& c : {Case{0.4, 1}, Case{0.5, 0.5}, Case{1.5, 1.5}, Case{2, 2}, Case{3, 2}, Case{-1, 1}})
        EXPECT_EQ(GuidesSettings::settingsWith("45", c.given).scale(), c.kept) << c.given;
    // A missing type is stored as the marker string, so type() has text to return even when no
    // guides are chosen.
    EXPECT_EQ(GuidesSettings::settingsWith(std::nullopt, 1).type(), "<<none>>");
    const auto carrier = GuidesSettings::settingsWithScale(1.5);
    EXPECT_EQ(carrier.type(), "<<none>>");
    EXPECT_EQ(carrier.scale(), 1.5);
    EXPECT_FALSE(carrier.guidesFileName());
    // The engine's own values come back unclamped.
    auto copied = GuidesSettings::settingsWithType("45");
    // updateScale skips the limits that settingsWith applies: 3 stays 3 here, where the table
    // above turned it into 2.
    copied.updateScale(3);
    EXPECT_EQ(copied.scale(), 3);
}

TEST(GuidesSettings, FileNamesGoBothWays) {
    auto settings = GuidesSettings::settingsWithType("squares.4lines");
    EXPECT_EQ(settings.guidesFileName(), "guides/squares.4lines.xml");
    settings.updateTypeWithFileName("guides/45.xml");
    EXPECT_EQ(settings.type(), "45");
    // Only the folder and the final extension may be stripped. A cut at the first dot would turn
    // this name into squares, which is another type.
    settings.updateTypeWithFileName("guides/squares.4lines.xml");
    EXPECT_EQ(settings.type(), "squares.4lines");
    settings.updateTypeWithFileName(nullptr);
    EXPECT_EQ(settings.type(), "<<none>>");
}

TEST(GuidesSettings, EqualityIgnoresHiddenAndTinyScaleDifferences) {
    const auto a = GuidesSettings::settingsWith("45", 1);
    // The difference of 0.000001 lies within the tolerance; the 0.01 tried below lies outside it.
    auto b = GuidesSettings::settingsWith("45", 1.000001);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hash(), b.hash());
    b.setHidden(true);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == GuidesSettings::settingsWith("45", 1.01));
    EXPECT_FALSE(a == GuidesSettings::settingsWith("55", 1));
}

TEST(GuidesSettings, EqualSettingsAlwaysHashAlike) {
    // Near every rounding step of the scale: whenever two settings compare equal, their
    // hashes agree.
    int equalPairs = 0;
    // About 109,000 start scales (1.5 / 0.0000137) with five steps each, so pairs fall on both
    // sides of many rounding borders.
    for (double scale = 0.5; scale <= 2; scale += 0.0000137)
        for (double step : {0.0000004, 0.0000021, 0.0000049, 0.0000051, 0.0000099}) {
            const auto a = GuidesSettings::settingsWith("45", scale), b = GuidesSettings::settingsWith("45", scale + step);
            // Unequal settings may hash either way, so such a pair proves nothing and is left out.
            if (!(a == b)) continue;
            ++equalPairs;
            ASSERT_EQ(a.hash(), b.hash()) << scale << " and " << scale + step;
        }
    // Without this the test would also pass if no pair ever compared equal.
    EXPECT_GT(equalPairs, 0);
}

TEST(GuidesSettings, OnlyKnownTypesNameAFile) {
    for (const std::string& type : GuidesSettings::knownTypes()) {
        EXPECT_EQ(GuidesSettings::settingsWithType(type).guidesFileName(), "guides/" + type + ".xml");
        EXPECT_TRUE(GuidesSettings::settingsWithType(type).layerImageWithSize(8, 8)) << type;
    }
    // Read from a drawing: kept as it is (saved back unchanged), but it names no file.
    for (const char* type : {"../../../etc/passwd", "squares/../../x", "", "Squares", "45.xml"}) {
        // The text is kept untouched, while the file name and the image need a match with a known
        // type: Squares fails by its capital, 45.xml by its extension.
        const auto settings = GuidesSettings::settingsWithType(type);
        EXPECT_EQ(settings.type(), type);
        EXPECT_FALSE(settings.guidesFileName()) << type;
        EXPECT_FALSE(settings.layerImageWithSize(8, 8)) << type;
    }
}

TEST(GuidesSettings, ApplyingSetsTheEngineOverlay) {
    testing::HeadlessDocumentHost host;
    EngineCanvas* canvas = host.canvas();
    auto settings = GuidesSettings::settingsWith("squares", 1.5, true);
    settings.applyToCanvas(canvas);
    ASSERT_TRUE(canvasGetGuidesTexture(canvas));
    EXPECT_STREQ(canvasGetGuidesTexture(canvas), "guides/squares.xml");
    EXPECT_FLOAT_EQ(canvasGetGuidesScale(canvas), 1.5f);
    EXPECT_TRUE(canvasIsGuidesHidden(canvas));
    // Applying settings without a type to the same canvas has to undo the earlier call: both the
    // texture and the hidden flag are cleared.
    GuidesSettings::settingsWithType(std::nullopt).applyToCanvas(canvas);
    EXPECT_EQ(canvasGetGuidesTexture(canvas), nullptr);
    EXPECT_FALSE(canvasIsGuidesHidden(canvas));
}

// Each row of the guides panel shows its pattern as its background, over the panel's
// white: the lines, in the guides colour, stand out clearly from it; between them the
// preview is clear.
TEST(GuidesSettings, PreviewLinesStandOutClearlyOnWhite) {
    EXPECT_FALSE(GuidesSettings::settingsWithType(std::nullopt).layerImageWithSize(100, 80));
    for (const std::string& type : GuidesSettings::knownTypes()) {
        SCOPED_TRACE(type);
        auto image = GuidesSettings::settingsWithType(type).layerImageWithSize(300, 160);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(300, 160));
        QImage onWhite(image->size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so its drawing is finished
        // before onWhite is read below.
        QPainter(&onWhite).drawImage(0, 0, *image);
        int clear = 0, lines = 0, darkest = 255;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                // Only fully clear pixels count as gaps; a faint edge pixel counts as part of a
                // line and must show the guides colour too.
                if (image->pixelColor(x, y).alpha() == 0) {
                    ++clear;
                    continue;
                }
                ++lines;
                const QColor shown = onWhite.pixelColor(x, y);
                ASSERT_GT(shown.blue(), shown.red()) << "the guides colour, at " << x << "," << y;
                darkest = std::min(darkest, qGray(shown.rgb()));
            }
        EXPECT_GT(lines, 0);
        // More than half of the 48,000 pixels must be clear. A preview filled with a dark blue
        // would pass the other checks.
        EXPECT_GT(clear, lines);
        // Only the darkest line pixel has to reach grey 185 or less, so soft edges may be paler.
        EXPECT_LE(darkest, 255 - 70) << "the lines are too faint to see on white";
    }
}

}  // namespace
}  // namespace lumigra
