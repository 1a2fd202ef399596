// Pattern previews: drawn by the engine through the generator's preview view, made on one
// queue that waits while any canvas is busy, cached as PNG files named by the SHA-1 of what
// makes them, reused while that stays the same and made again when it changes.

#include "ToolsTestSupport.h"

#include "common/ExternalTool.h"
#include "platform/foundation/AppPaths.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternCategory.h"
#include "tools/patterns/PatternPreviewManager.h"

#include <QImage>

#include <gtest/gtest.h>

#include <regex>

namespace lumigra::testing {
namespace {

// The preview cache is a directory on disk that a fresh store does not clear, so it is removed as
// well; a file left by an earlier test would make the first enqueue answer false.
class PatternPreviews : public ::testing::Test {
protected:
    void SetUp() override {
        freshStore();
        std::filesystem::remove_all(std::filesystem::path(platform::AppPaths::cacheDirectory()) / "pattern-previews");
    }
    void TearDown() override { CoreDataManager::resetSharedManager(); }

    // Returns the first pattern whose first grain starts with this path, or null. Patterns without
    // grains are skipped before front() is called, which is undefined on an empty list.
    std::shared_ptr<Pattern> builtIn(const std::string& path) {
        for (const auto& category : PatternCategory::allPatternCategories())
            for (const auto& pattern : category->elements())
                if (!pattern->grains().empty() && pattern->grains().front()->paths.front() == path) return pattern;
        return nullptr;
    }
    // Each test gets a manager of its own, so the render and pending counts start at zero. As a
    // member it is constructed before SetUp empties the cache.
    PatternPreviewManager manager;
};

TEST_F(PatternPreviews, AreReusedFromTheirCacheAndMadeAgainWhenTheirSettingsChange) {
    auto dots = builtIn("patterns/Dots.png");
    ASSERT_NE(dots, nullptr);
    // The answer is true only when there is a preview to make. The path is asked for after the
    // queue has run dry, since the drawing is queued work.
    ASSERT_TRUE(manager.enqueueOperationWithPattern(dots));
    manager.waitUntilIdle();
    auto first = manager.previewPath(dots);
    ASSERT_TRUE(first);
    // A SHA-1 has 160 bits, which makes 40 hexadecimal digits, written here in capitals.
    EXPECT_TRUE(std::regex_match(std::filesystem::path(*first).filename().string(), std::regex("[0-9A-F]{40}\\.png")));
    EXPECT_EQ(manager.renderCount(), 1u);
    // ImageMagick reads what we wrote.
    auto identify = runCommand("identify -format '%w %h' " + shellQuoted(*first));
    EXPECT_EQ(identify.output, "256 256");

    EXPECT_FALSE(manager.enqueueOperationWithPattern(dots)) << "the cached preview is reused";
    manager.waitUntilIdle();
    EXPECT_EQ(manager.renderCount(), 1u);

    auto settings = ToolSettings::settingsForTool(dots, nullptr, true);
    // The manager is not told of the change; the new scale leads to another file name, so the old
    // preview no longer answers for the pattern.
    settings->setSettingValue("fillScale", 1.0);
    EXPECT_FALSE(manager.previewPath(dots)) << "nothing cached yet for the new scale";
    ASSERT_TRUE(manager.enqueueOperationWithPattern(dots));
    manager.waitUntilIdle();
    auto second = manager.previewPath(dots);
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(manager.renderCount(), 2u);

    // The preview looks like the pattern: dots of ink at the fill's scale.
    QImage image(QString::fromStdString(*second));
    ASSERT_FALSE(image.isNull());
    // Pixels with an alpha from 20 to 200 count as neither, which leaves out soft edges. Of 65536
    // pixels more than 3276 must be inked and more than 21845 clear.
    int inked = 0, clear = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            inked += a > 200;
            clear += a < 20;
        }
    EXPECT_GT(inked, 256 * 256 / 20);
    EXPECT_GT(clear, 256 * 256 / 3);
}

// The preview is the fill the engine lays, through the preview view: the fill's opacity
// shows in it, and previews made one after another each show their own pattern, alike
// whether made alone or behind another.
TEST_F(PatternPreviews, ShowWhatTheFillLaysEachItsOwnPattern) {
    auto dots = builtIn("patterns/Dots.png"), stripes = builtIn("patterns/Stripes.png");
    ASSERT_TRUE(dots && stripes);
    auto settings = ToolSettings::settingsForTool(dots, nullptr, true);
    // The highest alpha in the picture stands for the fill's opacity, as pixels at the edge of a
    // dot may be fainter.
    auto strongestInk = [](const std::string& path) {
        QImage image(QString::fromStdString(path));
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) most = std::max(most, qAlpha(image.pixel(x, y)));
        return most;
    };
    // Both pictures are brought to one format, because QImage equality also looks at the format. A
    // missing file gives a null image after the failure is noted, since the fatal assertions
    // cannot be used in a function that returns a value.
    auto made = [&](const std::shared_ptr<Pattern>& pattern) {
        auto path = manager.previewPath(pattern);
        EXPECT_TRUE(path);
        return path ? QImage(QString::fromStdString(*path)).convertToFormat(QImage::Format_ARGB32) : QImage();
    };

    settings->setSettingValue("fillOpacity", 1);
    ASSERT_TRUE(manager.enqueueOperationWithPattern(dots));
    manager.waitUntilIdle();
    const QImage alone = made(dots);
    EXPECT_GE(strongestInk(*manager.previewPath(dots)), 250);

    settings->setSettingValue("fillOpacity", 0.4);
    ASSERT_TRUE(manager.enqueueOperationWithPattern(dots)) << "another opacity, another preview";
    manager.waitUntilIdle();
    // 0.4 of 255 is 102, so anything from 94 to 110 passes.
    EXPECT_NEAR(strongestInk(*manager.previewPath(dots)), 0.4 * 255, 8) << "the fill's opacity shows";

    settings->setSettingValue("fillOpacity", 1);
    // Back at full opacity the dots would find their first preview in the cache, enqueue would
    // answer false, and the comparison would only set a file against itself.
    std::filesystem::remove_all(std::filesystem::path(platform::AppPaths::cacheDirectory()) / "pattern-previews");
    ASSERT_TRUE(manager.enqueueOperationWithPattern(stripes));
    ASSERT_TRUE(manager.enqueueOperationWithPattern(dots));
    manager.waitUntilIdle();
    EXPECT_EQ(made(dots), alone) << "made behind the stripes, the dots show as made alone";
    EXPECT_NE(made(stripes), alone);
}

TEST_F(PatternPreviews, WaitWhileAnyCanvasIsBusyAndNeverFailOnAnExtraResume) {
    // Only the addresses of these two integers matter, as the keys the pauses are kept under.
    int canvasA = 0, canvasB = 0;
    manager.resume(&canvasA);  // more resumes than pauses: nothing happens
    EXPECT_TRUE(manager.isActive());
    manager.pause(&canvasA);
    manager.pause(&canvasB);
    manager.resume(&canvasA);
    manager.resume(&canvasA);
    // Two pauses and two resumes would cancel out in a plain counter; the queue still waits
    // because both resumes named canvas A.
    EXPECT_FALSE(manager.isActive()) << "canvas B is still busy";

    auto stripes = builtIn("patterns/Stripes.png");
    // Work is accepted while the queue is paused; it stays pending and nothing is drawn.
    ASSERT_TRUE(manager.enqueueOperationWithPattern(stripes));
    EXPECT_EQ(manager.pendingCount(), 1u);
    EXPECT_EQ(manager.renderCount(), 0u);
    // Canvas A pauses before B resumes, so there is no moment between them in which the queue
    // could start.
    manager.pause(&canvasA);
    manager.resume(&canvasB);
    EXPECT_FALSE(manager.isActive());
    EXPECT_EQ(manager.renderCount(), 0u);
    manager.resume(&canvasA);
    EXPECT_TRUE(manager.isActive());
    manager.waitUntilIdle();
    EXPECT_EQ(manager.renderCount(), 1u);
    EXPECT_EQ(manager.pendingCount(), 0u);
}

// Here false means that no preview will be made, while for a cached pattern it means that none is
// needed; the pending count confirms that nothing was queued.
TEST_F(PatternPreviews, GradientsAndPatternsWithoutATextureGetNone) {
    auto linear = Pattern::patternWithPropertyList({{"type", platform::Value("pattern")}, {"gradient", platform::Value("linear")}});
    auto bare = Pattern::patternWithPropertyList({{"type", platform::Value("pattern")}});
    EXPECT_FALSE(manager.enqueueOperationWithPattern(linear));
    EXPECT_FALSE(manager.enqueueOperationWithPattern(bare));
    EXPECT_EQ(manager.pendingCount(), 0u);
}

}  // namespace
}  // namespace lumigra::testing
