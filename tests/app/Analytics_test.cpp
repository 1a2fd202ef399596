// The analytics package: install states across launches, the default parameters events
// carry, the address look-up and the install attribution through a scripted outside, and
// the events file read back with Python's json module.

#include "app/services/AnalyticsClient.h"
#include "app/services/KXDataAnalytics.h"

#include "common/ExternalTool.h"
#include "common/TestHome.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <deque>
#include <sys/stat.h>
#include <thread>

namespace lumigra {
namespace {

namespace fs = std::filesystem;
using platform::Dictionary;
using platform::Value;

// One event as Python's json module reads it back from the events file.
struct ReadEvent {
    std::string name;
    std::string parameters;  // json.dumps(sort_keys=True), "-" when the event has none
    std::string defaultKeys;  // sorted, comma-separated
    std::string userID;
};

// Runs a small Python script over the events file, which holds one JSON object per line, and
// parses the tab-separated lines it prints. The script also asserts that each event's sequence
// equals its line number, so a lost, repeated or renumbered event fails the read, including across
// several launches that write to the same file.
std::vector<ReadEvent> readBack(const std::string& file) {
    const auto result = testing::runPython(R"(
import json, sys
for number, line in enumerate(open(sys.argv[1], encoding="utf-8"), 1):
    event = json.loads(line)
    assert event["sequence"] == number, (event["sequence"], number)
    parameters = json.dumps(event["parameters"], sort_keys=True) if "parameters" in event else "-"
    print("\t".join([event["name"], parameters, ",".join(sorted(event["default_parameters"])), event["user_id"]]))
)",
                                           testing::shellQuoted(file));
    // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value; parsing goes on with whatever was printed.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::vector<ReadEvent> events;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        ReadEvent event;
        std::istringstream fields(line);
        // The fields are split in the order the script joins them. json.dumps writes a tab inside
        // a string as \t, so the parameters cannot shift the later fields.
        std::getline(fields, event.name, '\t');
        std::getline(fields, event.parameters, '\t');
        std::getline(fields, event.defaultKeys, '\t');
        std::getline(fields, event.userID, '\t');
        events.push_back(event);
    }
    return events;
}

// Leaves out the first `from` events, which lets a test look at just its latest launch. A `from`
// at or past the end gives an empty list, so a missing event shows as a failed comparison and not
// as a bad access.
std::vector<std::string> names(const std::vector<ReadEvent>& events, std::size_t from = 0) {
    std::vector<std::string> result;
    for (std::size_t i = from; i < events.size(); ++i) result.push_back(events[i].name);
    return result;
}

// The outside world as a test scripts it.
class ScriptedOutside : public AnalyticsOutside {
public:
    // Unset means the look-up is switched off. lookUpAddress dereferences it unchecked, so it may
    // be called only when addressLookupEnabled says yes.
    std::optional<WebAnswer> address;
    // The status reported before the user is asked; trackingAnswer is what the question then
    // yields.
    int trackingStatus = denied;
    int trackingAnswer = denied;
    std::deque<WebAnswer> attributionAnswers;  // the last one repeats
    // When set, attributionToken fails with this text. It also turns attribution on by itself,
    // with no scripted answers needed.
    std::optional<std::string> tokenError;
    // Atomic because the test polls it from its own thread while posts may come from another.
    std::atomic<int> posts{0};

    bool addressLookupEnabled() const override { return address.has_value(); }
    WebAnswer lookUpAddress(std::chrono::milliseconds) override { return *address; }
    int trackingAuthorizationStatus() override { return trackingStatus; }
    void requestTrackingAuthorization(std::function<void(int)> answer) override {
        // Answers from another thread, after the request may already have returned. The status is
        // copied into the lambda, so the detached thread never touches this object, which may be
        // gone by then.
        std::thread([answer, status = trackingAnswer] { answer(status); }).detach();
    }
    bool attributionEnabled() const override { return !attributionAnswers.empty() || tokenError.has_value(); }
    std::optional<std::string> attributionToken(std::string* error) override {
        if (tokenError) *error = *tokenError;
        return tokenError ? std::nullopt : std::optional<std::string>("token");
    }
    // Answers on the calling thread, before returning. It needs at least one entry in
    // attributionAnswers, since front() on an empty deque is undefined.
    void postAttributionToken(const std::string&, std::chrono::milliseconds, std::function<void(WebAnswer)> answer) override {
        WebAnswer next;
        {
            // Held only while the answer is taken. The callback runs after the lock is released,
            // so it may post again without deadlocking on this non-recursive mutex.
            std::lock_guard lock(mutex);
            next = attributionAnswers.front();
            // With two answers scripted, the first post gets the first and every later post gets
            // the second.
            if (attributionAnswers.size() > 1) attributionAnswers.pop_front();
        }
        // Counted before the callback runs, so whoever reacts to the answer already sees this post
        // in the total.
        ++posts;
        answer(next);
    }
    std::string systemVersion() override { return "Debian 12"; }
    std::mutex mutex;
};

// An answer that did arrive: the error is left empty. A failed transport is written out as a
// WebAnswer with an error text and status 0.
WebAnswer answer(int status, std::optional<std::string> body) { return WebAnswer{std::nullopt, status, std::move(body)}; }

class AnalyticsTest : public testing::PrivateHomeTest {
protected:
    void SetUp() override {
        PrivateHomeTest::SetUp();
        // The client is shared by the whole process, so state from an earlier test is dropped
        // here. It is left unconfigured until launch() is called.
        AnalyticsClient::shared().resetForTesting();
        events = (fs::path(home) / "events.jsonl").string();
    }
    void TearDown() override {
        // Reset before the base class tears down the home folder in which the events file lies.
        AnalyticsClient::shared().resetForTesting();
        PrivateHomeTest::TearDown();
    }
    // One launch of the app: a new package over the same settings and keychain folders.
    std::unique_ptr<KXDataAnalytics> launch(std::shared_ptr<ScriptedOutside> outside = std::make_shared<ScriptedOutside>(),
                                            const std::string& version = "1.0") {
        // Stands in for a new process: the shared client forgets its state, but the events file is
        // not deleted, so events of successive launches pile up in it.
        AnalyticsClient::shared().resetForTesting();
        AnalyticsClient::shared().configure(events);
        // A new AppData each time, so anything one launch knows about an earlier one has to come
        // from these two folders.
        auto analytics = std::make_unique<KXDataAnalytics>(std::make_unique<AppData>(settings(), keychain()),
                                                           AnalyticsClient::shared(), std::move(outside));
        analytics->setAppVersion(version);
        // No pause and a very short retry delay keep the tests quick; a test that needs the pause
        // sets it again before start().
        analytics->setStartPause(std::chrono::milliseconds(0));
        analytics->setRetryDelay(0.01);
        return analytics;
    }
    std::string settings() const { return home + "/settings"; }
    std::string keychain() const { return home + "/keychain"; }

    std::string events;
};

TEST_F(AnalyticsTest, LaunchesAfterAnInstallAReinstallAndAnUpdateAreToldApart) {
    // First launch after installing.
    auto first = launch();
    EXPECT_EQ(first->start().installState, InstallState::firstInstall);
    const std::string identity = first->currentKeychainID();
    EXPECT_EQ(identity.size(), 36u);
    EXPECT_EQ(first->sessionCount(), 1);
    // The identity is stored as well as held in memory, which the reinstall below depends on.
    EXPECT_EQ(first->storedKeychainID(), identity);
    auto read = readBack(events);
    ASSERT_EQ(names(read), (std::vector<std::string>{"ce_first_open", "ce_session_start"}));
    EXPECT_NE(read[0].parameters.find("\"cp_first_install_date\": \""), std::string::npos) << read[0].parameters;
    EXPECT_NE(read[0].parameters.find("\"cp_is_fresh_install\": true"), std::string::npos);
    EXPECT_EQ(read[1].userID, identity);
    EXPECT_NE(read[1].defaultKeys.find("cp_keychainID"), std::string::npos);
    EXPECT_NE(read[1].defaultKeys.find("cp_session_id"), std::string::npos);

    // Second launch: only the session.
    first.reset();
    auto second = launch();
    EXPECT_EQ(second->start().installState, InstallState::installed);
    EXPECT_EQ(second->sessionCount(), 2);
    // Skips the two events of the first launch.
    EXPECT_EQ(names(readBack(events), 2), (std::vector<std::string>{"ce_session_start"}));

    // A new version is reported once.
    second.reset();
    // The returned package is a temporary destroyed at the end of the statement, so each of these
    // launches is over before the next begins.
    launch(std::make_shared<ScriptedOutside>(), "1.1")->start();
    launch(std::make_shared<ScriptedOutside>(), "1.1")->start();
    read = readBack(events);
    // Indexes 0 to 2 belong to the first two launches. The first 1.1 launch adds 3 and 4, the
    // second adds only 5.
    EXPECT_EQ(names(read, 3), (std::vector<std::string>{"ce_session_start", "ce_app_update", "ce_session_start"}));
    EXPECT_EQ(read[4].parameters, R"({"cp_old_app_version": "1.0"})");

    // Removing the app's settings is a reinstall: the identity comes back, the count goes on.
    fs::remove_all(settings());
    // The version also moves from 1.1 to 1.2, yet no ce_app_update is expected: a reinstall is
    // reported through ce_first_open alone.
    auto again = launch(std::make_shared<ScriptedOutside>(), "1.2");
    EXPECT_EQ(again->start().installState, InstallState::reinstall);
    EXPECT_EQ(again->currentKeychainID(), identity);
    // Four launches came before this one. The settings folder was just deleted, so the count can
    // only have come from the keychain folder.
    EXPECT_EQ(again->sessionCount(), 5);
    read = readBack(events);
    EXPECT_EQ(names(read, 6), (std::vector<std::string>{"ce_first_open", "ce_session_start"}));
    EXPECT_EQ(read[6].parameters, R"({"cp_installed_before_rud": false, "cp_is_fresh_install": false})");
    // The stored version is now 1.2: absent from the first list, present in the second.
    EXPECT_TRUE(again->storedVersionNotIn({"1.0"}));
    EXPECT_FALSE(again->storedVersionNotIn({"1.0", "1.2"}));

    // The keychain is the user's alone.
    struct stat file{}, folder{};
    ASSERT_EQ(::stat((keychain() + "/" + AppData::serviceName() + ".plist").c_str(), &file), 0);
    ASSERT_EQ(::stat(keychain().c_str(), &folder), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(AnalyticsTest, EventsCarryTheDefaultParametersAndNothingIsLoggedBeforeConfiguring) {
    EXPECT_FALSE(AnalyticsClient::shared().logEvent("ce_too_early"));
    EXPECT_FALSE(fs::exists(events));

    auto analytics = launch();
    // Registers the session without the rest of start(). It writes two events, so the three logged
    // below are at indexes 2 to 4.
    analytics->registerSession();
    analytics->logAnalyticsEvent("ce_new_layer_tapped", std::nullopt, false);
    analytics->logAnalyticsEvent("ce_settings_switch_changed",
                                 Dictionary{{"cp_name", Value("zen-mode")}, {"cp_switch", Value(true)}}, true);
    // A null value has to reach the file as a JSON null and must not be dropped with its key.
    analytics->logAnalyticsEvent("ce_export_tapped", Dictionary{{"cp_format", Value("png")}, {"cp_path", Value()}}, false);
    const auto read = readBack(events);
    ASSERT_EQ(read.size(), 5u);
    // No parameters: no dictionary at all, and still the full defaults.
    EXPECT_EQ(read[2].parameters, "-");
    const std::string full = read[2].defaultKeys;
    EXPECT_NE(full.find("cp_app_version"), std::string::npos);
    // Reset: the identity is the only default of that one event; the next has them all again.
    EXPECT_EQ(read[3].defaultKeys, "cp_keychainID");
    EXPECT_EQ(read[3].parameters, R"({"cp_name": "zen-mode", "cp_switch": true})");
    EXPECT_EQ(read[4].defaultKeys, full);
    EXPECT_EQ(read[4].parameters, R"({"cp_format": "png", "cp_path": null})");

    // Resetting the package's data leaves the app's own settings alone.
    platform::UserDefaults appSettings(platform::UserDefaults::kStandardDomain, settings());
    appSettings.setObject("language", Value("fr"));
    analytics->resetAnalyticsData();
    EXPECT_FALSE(analytics->storedKeychainID());
    // Reads through a newly created object instead of asking appSettings, which set the value
    // itself.
    EXPECT_EQ(platform::UserDefaults(platform::UserDefaults::kStandardDomain, settings()).stringForKey("language"), "fr");
    EXPECT_FALSE(platform::UserDefaults(AppData::serviceName(), settings()).objectForKey("userDefaultsID"));
}

TEST_F(AnalyticsTest, OnlyASuccessfulAnswerThatIsAnAddressBecomesTheAddress) {
    struct Case {
        std::optional<WebAnswer> answer;
        std::vector<std::string> events;  // after the session's own
        std::string address;
    };
    // The newline after an address is trimmed. A valid address under status 503 is still refused,
    // and a transport error leaves just the opening event, without ce_error_getting_ip.
    const Case cases[] = {
        {answer(200, "203.0.113.7\n"), {"ce_will_retrieve_ip", "ce_ip_retrieved"}, "203.0.113.7"},
        {answer(200, "2001:db8::1"), {"ce_will_retrieve_ip", "ce_ip_retrieved"}, "2001:db8::1"},
        {answer(200, "<html>captive portal</html>"), {"ce_will_retrieve_ip", "ce_error_getting_ip"}, ""},
        {answer(503, "203.0.113.7"), {"ce_will_retrieve_ip", "ce_error_getting_ip"}, ""},
        {WebAnswer{"timed out", 0, std::nullopt}, {"ce_will_retrieve_ip"}, ""},
        {std::nullopt, {}, ""},  // switched off: no request, nothing to tell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + "/" + std::to_string(c.events.size()));
        // Only the events file goes; settings and keychain stay. The first case is therefore an
        // install and the later ones ordinary launches.
        fs::remove(events);
        auto outside = std::make_shared<ScriptedOutside>();
        outside->address = c.answer;
        auto analytics = launch(outside);
        const auto info = analytics->start();
        EXPECT_EQ(info.ip.value_or(""), c.address);
        const auto read = readBack(events);
        ASSERT_FALSE(read.empty());
        // An install writes ce_first_open and ce_session_start, a later launch only the latter, so
        // the look-up's events begin at 2 or 1.
        const std::size_t session = read[0].name == "ce_first_open" ? 2 : 1;
        EXPECT_EQ(names(read, session), c.events);
        if (!c.address.empty()) {
            EXPECT_EQ(read.back().parameters, "{\"cp_ip_address\": \"" + c.address + "\"}");
            // The address is already a default parameter on the very event that reports it.
            EXPECT_NE(read.back().defaultKeys.find("cp_ip_address"), std::string::npos);
        }
    }
}

TEST_F(AnalyticsTest, AttributionAnswersBecomeEventsAndOnlyNotFoundIsRetriedAtMostFiveTimes) {
    // What an empty JSON object decodes to: each absent field gets its placeholder. The keys are
    // in sorted order because readBack dumps them that way.
    const std::string placeholders =
        R"({"cp_a_ad_group_id": -1, "cp_a_ad_id": -1, "cp_a_attribution": false, "cp_a_campaign_id": -1, )"
        R"("cp_a_click_date": "", "cp_a_country_region": "UNDEFINED", "cp_a_keyword_id": -1})";
    struct Case {
        const char* name;
        std::deque<WebAnswer> answers;
        int trackingAnswer;
        std::vector<std::string> events;  // after ce_first_open and ce_session_start
    };
    // A field of the wrong type fails the whole decoding. In the authorized case the single
    // scripted answer serves both attempts, and the event name ends in bp for the first and ap for
    // the second.
    const Case cases[] = {
        {"an empty answer", {answer(200, "{}")}, AnalyticsOutside::denied,
         {"ce_will_ask_ad_attribution", "ce_search_ad_attr_bp", "ce_tracking_change_status"}},
        {"a campaign given as text", {answer(200, R"({"campaignId": "12"})")}, AnalyticsOutside::denied,
         {"ce_will_ask_ad_attribution", "ce_search_ad_error", "ce_tracking_change_status"}},
        {"no body", {answer(200, std::nullopt)}, AnalyticsOutside::denied,
         {"ce_will_ask_ad_attribution", "ce_search_ad_error", "ce_tracking_change_status"}},
        {"a server error, never decoded", {answer(500, "{}")}, AnalyticsOutside::denied,
         {"ce_will_ask_ad_attribution", "ce_search_ads_response", "ce_tracking_change_status"}},
        {"authorized: a second attempt", {answer(200, R"({"attribution": true, "campaignId": 7})")},
         AnalyticsOutside::authorized,
         {"ce_will_ask_ad_attribution", "ce_search_ad_attr_bp", "ce_will_ask_ad_attribution", "ce_search_ad_attr_ap",
          "ce_tracking_change_status"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the keychain each case opens with ce_first_open again, so its own events always
        // start at index 2.
        fs::remove_all(keychain());
        fs::remove(events);
        auto outside = std::make_shared<ScriptedOutside>();
        outside->attributionAnswers = c.answers;
        // Undecided, so that start() puts the tracking question and receives trackingAnswer.
        outside->trackingStatus = AnalyticsOutside::notDetermined;
        outside->trackingAnswer = c.trackingAnswer;
        launch(outside)->start();
        const auto read = readBack(events);
        EXPECT_EQ(names(read, 2), c.events);
        // Index 2 is ce_will_ask_ad_attribution, so 3 is the event made from the answer.
        if (std::string(c.name) == "an empty answer") EXPECT_EQ(read[3].parameters, placeholders);
        if (std::string(c.name) == "a campaign given as text")
            EXPECT_NE(read[3].parameters.find("\"cp_error\": \"data not decodable\""), std::string::npos);
    }

    // Not found: reported, retried after a pause, at most five times in a process.
    fs::remove_all(keychain());
    fs::remove(events);
    auto outside = std::make_shared<ScriptedOutside>();
    // The one 404 repeats without end, so nothing but the retry limit can stop the posts.
    outside->attributionAnswers = {answer(404, "{}")};
    auto analytics = launch(outside);
    analytics->start();
    // Retries are timers of the main loop, as in the app.
    platform::RunLoop::main().runUntil([&] { return outside->posts >= 6; }, 10);
    // The condition is never true, so the loop runs its full 0.2 seconds, many times the retry
    // delay of 0.01. A seventh post would show up in that time.
    platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    // The first post plus five retries.
    EXPECT_EQ(outside->posts, 6);
    EXPECT_EQ(analytics->attributionRetries(), KXDataAnalytics::kMaximumAttributionRetries);
    for (const auto& event : readBack(events))
        EXPECT_TRUE(event.name != "ce_search_ad_attr_bp" && event.name != "ce_search_ad_error") << event.name;
}

TEST_F(AnalyticsTest, AStartUpStoppedInItsPauseEndsThereWithoutTheTrackingQuestion) {
    // The app ending a moment after launch: the start-up thread must be done before the
    // shared objects it uses go.
    auto outside = std::make_shared<ScriptedOutside>();
    outside->trackingStatus = AnalyticsOutside::notDetermined;
    auto analytics = launch(outside);
    // An hour: unless the pause is cut short, start() would hold the test here.
    analytics->setStartPause(std::chrono::hours(1));
    std::thread stopper([&] {
        // Gives start(), called on the test's thread, time to reach its pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        analytics->stopStarting();
    });
    // A start that was stopped still returns the install state it had worked out.
    EXPECT_EQ(analytics->start().installState, InstallState::firstInstall);
    // Joined before the captured package goes out of scope; destroying a joinable std::thread
    // would end the process.
    stopper.join();
    // The status was undecided, so a start-up that went on would have added
    // ce_tracking_change_status.
    EXPECT_EQ(names(readBack(events)), (std::vector<std::string>{"ce_first_open", "ce_session_start"}));
}

}  // namespace
}  // namespace lumigra
