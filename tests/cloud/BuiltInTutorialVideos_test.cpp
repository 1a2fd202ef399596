// The app's own tutorial clips in a fresh community store: each becomes one
// "TutorialVideo" record (once), and a tutorial fetched the way the tutorials page
// fetches it plays the drawing its clip was made from (its first frame decoded and
// compared with the source picture).

#include "app/video/VideoDecoder.h"
#include "cloud/community/TutorialVideoFetcher.h"
#include "cloud/database/BuiltInTutorialVideos.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "cloud/database/PublicDatabase.h"
#include "cloud/database/PublicDatabaseFactory.h"
#include "cloud/support/Waiting.h"
#include "common/MainLoop.h"
#include "common/ExternalTool.h"
#include "common/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lumigra::testing {
namespace {

using namespace cloud;
namespace fs = std::filesystem;

class BuiltInTutorialVideosTest : public PrivateHomeTest {
protected:
    void SetUp() override {
        PrivateHomeTest::SetUp();
        clips = builtInTutorialClipsFolder();
        if (!fs::exists(clips / "first-drawing.mp4")) GTEST_SKIP() << "the tutorial clips were not built (no ffmpeg)";
    }
    fs::path clips;
};

// Mean difference per channel (0-255) between two pictures of the same size.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i) sum += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    return sum / (double(x.width()) * x.height() * 3);
}

TEST_F(BuiltInTutorialVideosTest, AFreshStoreGetsEachClipOnceAndPlaysTheDrawingItWasMadeFrom) {
    TemporaryFolder folder;
    auto store = EmbeddedDatabaseBackend::open((folder.path() / "community").string());
    ASSERT_TRUE(store);
    auto added = addBuiltInTutorialVideos(*store, clips);
    ASSERT_TRUE(added) << added.error().message;
    EXPECT_EQ(added.value(), 4);
    auto again = addBuiltInTutorialVideos(*store, clips);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value(), 0);

    // Fetched as the tutorials page does.
    auto fetch = tutorialVideoFetcher(std::make_shared<PublicDatabase>(store));
    std::promise<fs::path> found;
    auto video = found.get_future();
    bool completed = false;
    platform::ErrorPtr failure;
    auto request = fetch("first-drawing", [&](const fs::path& file) { found.set_value(file); },
                         [&](const platform::ErrorPtr& error, bool) { completed = true, failure = error; });
    ASSERT_TRUE(request);
    const fs::path file = waitFor(video);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return completed; }));
    EXPECT_FALSE(failure);

    platform::ErrorPtr error;
    auto decoder = VideoDecoder::open(file, &error);
    ASSERT_TRUE(decoder) << (error ? error->localizedDescription() : "");
    auto first = decoder->nextFrame();
    ASSERT_TRUE(first);
    const QImage source(QString::fromStdString(std::string(LUMIGRA_TUTORIAL_CLIP_SOURCES) + "/first-drawing/frame-000.png"));
    ASSERT_FALSE(source.isNull());
    ASSERT_EQ(first->image.size(), source.size());
    EXPECT_LT(meanDifference(first->image, source), 2.0);
    // Not just paper: the picture holds the drawing's strokes.
    QImage paper(source.size(), QImage::Format_RGB888);
    paper.fill(source.pixel(2, 2));
    EXPECT_GT(meanDifference(first->image, paper), 1.0);

    // A tutorial the store does not have finds nothing and ends without an error.
    completed = false;
    bool foundOther = false;
    fetch("no-such-tutorial", [&](const fs::path&) { foundOther = true; },
          [&](const platform::ErrorPtr& error, bool) { completed = true, failure = error; });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return completed; }));
    EXPECT_FALSE(foundOther);
    EXPECT_FALSE(failure);
}

// The app's store gets them when it is first made, so a fresh install plays them.
TEST_F(BuiltInTutorialVideosTest, TheAppsOwnStoreHasThemFromTheStart) {
    auto backend = makeBackend("");
    auto store = std::dynamic_pointer_cast<EmbeddedDatabaseBackend>(backend);
    ASSERT_TRUE(store);
    CloudQuery query{"TutorialVideo", {}, {}};
    auto page = store->query(query, std::nullopt, std::vector<std::string>{"identifier", "videoFile"}, 10);
    ASSERT_TRUE(page);
    std::vector<std::string> identifiers;
    for (const auto& record : page.value().records) identifiers.push_back(record.string("identifier").value_or(""));
    std::sort(identifiers.begin(), identifiers.end());
    EXPECT_EQ(identifiers, (std::vector<std::string>{"first-drawing", "layers", "rulers", "stylus"}));
}

}  // namespace
}  // namespace lumigra::testing
