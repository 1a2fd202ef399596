// Highlights against a clock the test sets: the date window with its last day whole,
// the days after the first showing (renewed by an update of the app), the tablet-only
// flag, and the price looked up at most once a day and never for a free app.

#include "app/config/Config.h"
#include "app/highlights/Highlight.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppTest.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace lumigra;

namespace {

class HighlightsTest : public lumigra::testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Highlight::now() = [this] { return clock; };
    }
    void TearDown() override {
        Highlight::now() = [] { return QDateTime::currentDateTime(); };
        Highlight::lookup() = [](const std::string&, const std::string&) { return std::optional<std::string>(); };
        AppTest::TearDown();
    }
    static QDateTime at(int month, int dayOfMonth, int hour, int minute = 0) {
        return QDateTime(QDate(2024, month, dayOfMonth), QTime(hour, minute));
    }
    static std::shared_ptr<Highlight> make(platform::Dictionary d) {
        d.emplace("identifier", platform::Value("promo"));
        return Highlight::highlightWithPropertyList(d);
    }
    QDateTime clock = at(5, 1, 12);
};

TEST_F(HighlightsTest, TheDateWindowIncludesTheWholeLastDay) {
    auto h = make({{"startDate", platform::Value("2024-05-10")}, {"endDate", platform::Value("2024-05-31")}});
    struct Case {
        QDateTime now;
        bool available;
    };
    for (const auto& c : {Case{at(5, 9, 23, 59), false}, Case{at(5, 10, 0), true}, Case{at(5, 31, 23, 59), true},
                          Case{QDateTime(QDate(2024, 6, 1), QTime(0, 0, 1)), false}}) {
        SCOPED_TRACE(c.now.toString().toStdString());
        clock = c.now;
        EXPECT_EQ(h->isAvailable(), c.available);
    }
    // A date that does not parse sets no limit.
    clock = at(1, 1, 0);
    EXPECT_TRUE(make({{"startDate", platform::Value("31/05/2024")}})->isAvailable());
}

TEST_F(HighlightsTest, DaysCountFromTheFirstShowingOfThisVersion) {
    auto h = make({{"days", platform::Value(3)}});
    clock = at(5, 10, 15);
    EXPECT_FALSE(h->expirationDate());
    h->print();
    ASSERT_TRUE(h->wasPrinted());
    EXPECT_EQ(*h->expirationDate(), at(5, 13, 0));
    clock = at(5, 12, 23, 59);
    h->print();  // a later showing changes nothing
    EXPECT_EQ(*h->expirationDate(), at(5, 13, 0));
    EXPECT_TRUE(h->isAvailable());
    clock = at(5, 13, 0, 1);
    EXPECT_FALSE(h->isAvailable());
    // After an update it shows again for three days from its next showing.
    auto stored = *h->printPropertyList();
    stored["version"] = platform::Value("an older build");
    platform::UserDefaults::standard().setObject(h->formattedKey(), platform::Value(stored));
    EXPECT_FALSE(h->wasPrinted());
    EXPECT_TRUE(h->isAvailable());
    h->print();
    EXPECT_EQ(*h->expirationDate(), at(5, 16, 0));

    // Without days nothing is stored and only the window applies.
    auto plain = make({{"days", platform::Value(0)}});
    plain->print();
    EXPECT_FALSE(plain->printPropertyList() && plain->wasPrinted() && plain->expirationDate());
    EXPECT_FALSE(plain->expirationDate());
}

TEST_F(HighlightsTest, TabletOnlyHighlightsAreNeverOfferedOnAPhone) {
    auto h = make({{"iPad", platform::Value(true)}});
    EXPECT_TRUE(h->isAvailable());
    Config::setDevice({platform::InterfaceIdiom::Phone, {390, 844}, false});
    EXPECT_FALSE(h->isAvailable());
}

TEST_F(HighlightsTest, ThePriceIsLookedUpAtMostOnceADayAndNeverForAFreeApp) {
    std::atomic<int> lookups{0};
    Highlight::lookup() = [&](const std::string& id, const std::string&) -> std::optional<std::string> {
        ++lookups;
        if (id == "broken") return std::string("<html>not json");
        return std::string(R"({"resultCount":1,"results":[{"formattedPrice":"4,99 €"}]})");
    };
    auto free = make({{"appId", platform::Value("1")}, {"currentPrice", platform::Value("FREE")}});
    bool called = false;
    free->fetchPriceWithCompletionHandler([&] { called = true; });
    EXPECT_TRUE(called);  // at once
    EXPECT_EQ(lookups, 0);

    auto paid = make({{"appId", platform::Value("2")}, {"currentPrice", platform::Value("5,99 €")}});
    int handled = 0;
    paid->fetchPriceWithCompletionHandler([&] { ++handled; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return handled == 1; }, 5));
    EXPECT_EQ(paid->currentPrice, "4,99 €");
    EXPECT_EQ(lookups, 1);
    clock = clock.addSecs(3600);
    paid->fetchPriceWithCompletionHandler([&] { ++handled; });
    EXPECT_EQ(handled, 2);  // within a day: at once, no lookup
    EXPECT_EQ(lookups, 1);

    // An answer that is not JSON leaves the price; the handler still runs.
    auto broken = make({{"appId", platform::Value("broken")}, {"currentPrice", platform::Value("1 €")}});
    broken->fetchPriceWithCompletionHandler([&] { ++handled; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return handled == 3; }, 5));
    EXPECT_EQ(broken->currentPrice, "1 €");
    EXPECT_FALSE(broken->fetchPriceDate);
}

}  // namespace

namespace {

TEST_F(HighlightsTest, ALinkServesWithoutAStoreAppAndAClosedHighlightStaysAway) {
    struct Case {
        platform::Dictionary keys;
        std::optional<std::string> url;
    };
    for (const auto& c : {Case{{{"appId", platform::Value("42")}, {"link", platform::Value("https://lumigra.org/a")}},
                               "https://apps.apple.com/app/id42"},
                          Case{{{"link", platform::Value("https://lumigra.org/a")}}, "https://lumigra.org/a"},
                          Case{{}, std::nullopt}})
        EXPECT_EQ(make(c.keys)->url(), c.url);

    auto h = make({});
    Highlight::setAllHighlights({h, make({{"identifier", platform::Value("other")}})});
    ASSERT_EQ(Highlight::availableHighlights().size(), 2u);
    h->dismiss();
    EXPECT_FALSE(h->isAvailable());
    // Remembered: the same identifier read afresh (another run) is still closed.
    EXPECT_FALSE(make({})->isAvailable());
    ASSERT_EQ(Highlight::availableHighlights().size(), 1u);
    EXPECT_EQ(Highlight::availableHighlights()[0]->identifier, "other");
    Highlight::reloadForTesting();
}

}  // namespace
