// The daily budget of background file work.

#include "app/preferences/UserDefaultsKeys.h"
#include "library/budget/StorageMetric.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

using namespace std::chrono_literals;

// The metric reads the time through a callback to the fixture's clock, so a test moves time by
// changing that member. State passes between runs of the metric through the preferences entry that
// stored() reads and store() writes.
class StorageMetricTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        StorageMetric::resetCurrentMetric([this] { return clock; });
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so the metric must drop it before the
        // fixture is gone.
        StorageMetric::resetCurrentMetric();
        LibraryTest::TearDown();
    }
    std::optional<platform::Dictionary> stored() {
        return platform::UserDefaults::standard().dictionaryForKey(formattedKey("storage-metric"));
    }
    // The entry is written first and the metric reset afterwards, so that the new metric starts
    // from these values and not from those it held in memory.
    void store(FileTime reset, long long total) {
        platform::Dictionary list;
        list["resetDate"] = StorageMetric::formatDate(reset);
        list["total"] = platform::Value(total);
        platform::UserDefaults::standard().setObject(formattedKey("storage-metric"), list);
        StorageMetric::resetCurrentMetric([this] { return clock; });
    }
    // The callback must run before performWriteOperation returns, as it writes to locals. A path
    // passed to it means the work may go ahead, an empty optional that it was refused.
    bool admitted(unsigned kind, const Path& url, std::uint64_t length) {
        bool got = false, called = false;
        StorageMetric::currentMetric().performWriteOperation(kind, url, length, [&](const std::optional<Path>& p) {
            called = true;
            got = p.has_value();
        });
        EXPECT_TRUE(called);
        return got;
    }
    FileTime clock = std::chrono::system_clock::from_time_t(1714571100);  // 2024-05-01T13:45:00Z
};

TEST_F(StorageMetricTest, TheFirstDayIsSpentAndStoredAsSuch) {
    // With no entry stored, even 10 bytes are refused. The total starts at 268435456, which is 256
    // × 1024 × 1024, and the window ends 24 hours after the clock's time.
    EXPECT_FALSE(admitted(StorageMetric::kLength, "/x", 10));
    const auto list = stored();
    ASSERT_TRUE(list);
    EXPECT_EQ(*list->at("resetDate").asString(), "2024-05-02T13:45:00Z");
    EXPECT_EQ(list->at("total").integerValue(), 268435456);
}

TEST_F(StorageMetricTest, WindowsOpenCountAndClose) {
    const auto file = makeFile(documents / "f.bin", std::string(1000, 'x'));
    store(clock - 1h, 0);  // a window that ended an hour ago
    struct Step {
        unsigned kind;
        Path url;
        std::uint64_t length;
        bool admitted;
        std::uint64_t total;
    };
    // The 1000-byte file costs 1008, then 1016 when doubled, then 1000 for kind 3, giving 3024. A
    // missing file costs nothing and is refused. The 300 MiB request passes because the total
    // before it is still low, although it overshoots; after that, a single byte is refused.
    for (const auto& step : std::vector<Step>{{StorageMetric::kFileSize, file, 0, true, 1008},
                                              {StorageMetric::kFileSizeDouble, file, 0, true, 2024},
                                              {3, file, 1000, true, 3024},
                                              {StorageMetric::kFileSize, documents / "missing", 0, false, 3024},
                                              {StorageMetric::kLength, "/x", 300ull << 20, true, 3024 + (300ull << 20) + 8},
                                              {StorageMetric::kLength, "/x", 1, false, 3024 + (300ull << 20) + 8}}) {
        EXPECT_EQ(admitted(step.kind, step.url, step.length), step.admitted);
        EXPECT_EQ(StorageMetric::currentMetric().total(), step.total);
    }
    // The new window ends a day after the operation that opened it.
    EXPECT_EQ(StorageMetric::currentMetric().resetDate(), clock + 24h);
    // This is an hour past the window's end, so counting starts again from zero: 10 bytes and the
    // extra 8 make 18.
    clock += 25h;
    EXPECT_TRUE(admitted(StorageMetric::kLength, "/x", 10));
    EXPECT_EQ(StorageMetric::currentMetric().total(), 18u);

    bool called = false;
    // Kind 0 accepts a null callback, and with an empty path the callback is not called at all,
    // unlike a refusal, which does call it.
    StorageMetric::currentMetric().performWriteOperation(0, "/x", 1, nullptr);
    StorageMetric::currentMetric().performWriteOperation(0, "", 1, [&](auto) { called = true; });
    EXPECT_FALSE(called);
}

TEST_F(StorageMetricTest, AResetDateFarInTheFutureIsBroughtBack) {
    store(clock + 24h * 365, 268435456);  // spent until next year
    // A date more than a day ahead is cut to a day from now when the entry is read, and the
    // shortened date is written back to the preferences. The budget therefore reopens one second
    // after that day, not next year.
    EXPECT_EQ(StorageMetric::currentMetric().resetDate(), clock + 24h);
    EXPECT_EQ(*stored()->at("resetDate").asString(), "2024-05-02T13:45:00Z");
    clock += 24h + 1s;
    EXPECT_TRUE(admitted(StorageMetric::kLength, "/x", 1));
}

}  // namespace
}  // namespace lumigra::library
