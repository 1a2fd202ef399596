// The activity feed over the embedded store: each new activity becomes a drawing of the
// Activities folder named after its record, dated by it, its description readable by
// the documents and by Python's plistlib; a second run asks only for what came after.

#include "cloud/core/RecordSchema.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "cloud/gallery/ActivityFeed.h"
#include "cloud/gallery/ActivityFetcher.h"
#include "documents/formats/ActivityDocument.h"
#include "platform/foundation/DispatchQueue.h"
#include "common/ExternalTool.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <future>

namespace lumigra::testing {
namespace {

using namespace cloud;
namespace fs = std::filesystem;

// Encodes a plain picture in memory. The bytes hold zeros, which survive because toStdString
// copies by length rather than up to a terminator.
std::string png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

struct ActivityFeedTest : ::testing::Test {
    void SetUp() override {
        store = EmbeddedDatabaseBackend::open((folder.path() / "community").string());
        database = std::make_shared<PublicDatabase>(store);
    }
    std::string addActivity(const std::string& title) {
        CloudRecord media{"ActivityMedia", makeRecordName(), {}, {}};
        // The picture is uploaded first because the media record refers to it by the hash the
        // upload returns; the local path stays empty.
        media.set("iPad", AssetRef{store->uploadAsset(png(64, 48))->hash, {}});
        CloudRecord activity{"Activity", makeRecordName(), {}, {}};
        activity.set("title", title);
        activity.set("author", std::string("Lumigra"));
        activity.set("link", std::string("https://example.org/a"));
        // The activity points at its media by record name, so that name has to be made before
        // either record is stored.
        activity.set("media", RecordReference{media.recordName});
        EXPECT_TRUE(store->importRecords({media, activity}));
        return activity.recordName;
    }
    // Runs one fresh feed to its end and returns its error, none on success. The calling thread
    // blocks on the future and does not pump the main loop, so the feed must be able to finish
    // without it.
    std::optional<CloudError> run() {
        std::promise<std::optional<CloudError>> done;
        auto feed = ActivityFeed::make({database, folder.path() / "Activities", false, "en"});
        feed->start([&](const std::optional<CloudError>& error) { done.set_value(error); });
        auto future = done.get_future();
        EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        return future.get();
    }
    TemporaryFolder folder;
    std::shared_ptr<EmbeddedDatabaseBackend> store;
    std::shared_ptr<PublicDatabase> database;
};

TEST_F(ActivityFeedTest, EachNewActivityBecomesADatedDrawingOnce) {
    // This title maps languages to texts. The feed runs with "en", so "Draw a cat" is expected
    // below, while the plain title of the second activity is taken as it stands.
    auto first = addActivity("{\"en\": \"Draw a cat\", \"fr\": \"Dessine un chat\"}");
    // Keeps the two creation times apart, so that the second activity is clearly the newest one
    // when dates are compared below.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto second = addActivity("A lighthouse");
    EXPECT_FALSE(run());
    const fs::path activities = folder.path() / "Activities";
    for (const auto& name : {first, second}) {
        const fs::path drawing = activities / (name + ".lmt");
        ASSERT_TRUE(fs::exists(drawing / "Properties.plist")) << drawing;
        EXPECT_FALSE(fs::exists(drawing / "Activity.json"));
    }
    // The description sits in the properties as the documents read it, and as plistlib reads it.
    auto check = runPython("import plistlib,sys\nd=plistlib.load(open(sys.argv[1],'rb'))['Activity']\n"
                           "assert d['Link']=='https://example.org/a' and d['Author']=='Lumigra', d\nprint(d['Title'])\n",
                           "'" + (activities / (second + ".lmt") / "Properties.plist").string() + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("A lighthouse"), std::string::npos);
    auto described = activityForDocumentAtURL(activities / (first + ".lmt"));
    ASSERT_TRUE(described);
    EXPECT_EQ(described->title, "Draw a cat");
    EXPECT_EQ(described->author, "Lumigra");
    // The drawing carries the record's time: the newest is the second activity.
    auto record = store->fetch({{"Activity", second}}, std::nullopt)->front().record;
    // The newest date is read back from the folder itself, and it must equal the store's creation
    // date exactly, with nothing lost in writing it.
    EXPECT_EQ(ActivityFeed::newestWritten(activities), record->creationDate);

    // A later run writes only what is new.
    fs::remove_all(activities / (first + ".lmt"));
    // Gives the third activity a later time than the second, whose drawing is still in the folder
    // and marks where the next run begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto third = addActivity("A bridge");
    EXPECT_FALSE(run());
    EXPECT_TRUE(fs::exists(activities / (third + ".lmt")));
    // The first drawing was deleted as a probe: a run that asked from the beginning again would
    // have written it back.
    EXPECT_FALSE(fs::exists(activities / (first + ".lmt")));
}

TEST_F(ActivityFeedTest, TheFetcherRunsOneFeedAtATimeAndGoingAwayCancelsIt) {
    // The database's queue is held busy, so the first run is still going when asked again.
    auto queue = platform::DispatchQueue::makeSerial("activity-fetcher-test");
    // Same store as the fixture's database, but its work goes through the serial queue that the
    // test can block.
    auto held = std::make_shared<PublicDatabase>(store, RetryPolicy{}, queue);
    std::promise<void> gate;
    // Occupies the queue until the gate opens. The future is shared so that the lambda holding it
    // can be copied.
    queue->async([opened = gate.get_future().share()] { opened.wait(); });
    const std::string kite = addActivity("A kite");
    const fs::path drawing = folder.path() / "Activities" / (kite + ".lmt");

    int made = 0;
    // One promise for each run expected to end, filled in order of ending: slot 0 gets the
    // cancelled run, slot 1 the completed one. A promise takes a value once, so each run must
    // report exactly once.
    std::promise<std::optional<CloudError>> runs[2];
    std::atomic<int> finished{0};
    auto fetcher = ActivityFetcher::make(
        [&] {
            ++made;
            return ActivityFeed::make({held, folder.path() / "Activities", false, "en"});
        },
        [&](const std::optional<CloudError>& error) { runs[finished++].set_value(error); });
    // The second activation finds the first run still going, so the factory is not called again
    // and `made` stays at 1.
    fetcher->applicationDidBecomeActive();
    fetcher->applicationDidBecomeActive();
    EXPECT_EQ(made, 1);
    // Cancels while the queue is still blocked; opening the gate first would let the run write its
    // drawing before the cancel reached it.
    fetcher->applicationWillResignActive();
    gate.set_value();
    auto cancelled = runs[0].get_future();
    ASSERT_EQ(cancelled.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    auto error = cancelled.get();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, CloudErrorCode::Cancelled);
    EXPECT_FALSE(fetcher->operation());
    // An empty job on a serial queue returns only after everything queued before it, so leftovers
    // of the cancelled run have passed when the folder is checked.
    queue->sync([] {});
    EXPECT_FALSE(fs::exists(drawing));

    // Coming back starts a new run, which writes the activity.
    fetcher->applicationDidBecomeActive();
    auto completed = runs[1].get_future();
    ASSERT_EQ(completed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(completed.get());
    EXPECT_EQ(made, 2);
    // The cancelled run left no mark that would make the next one skip this activity.
    EXPECT_TRUE(fs::exists(drawing));
    EXPECT_FALSE(fetcher->operation());
}

}  // namespace
}  // namespace lumigra::testing
