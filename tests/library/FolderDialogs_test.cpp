// The removal alert for each set of options the library screens pass.

#include "app/language/LocalizationManager.h"
#include "library/screens/folders/FolderOperationDialogs.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/input/KeyInput.h"
#include "tests/common/QtApplication.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumigra::library {
namespace {

using platform::AlertActionStyle;

// Builds the alert for each row, compares its texts, buttons and preferred button with the row,
// then runs each handler in button order to see what it reports.
TEST(FolderDialogs, TheRemovalAlertOffersWhatTheOptionsAllow) {
    testing::ensureQtApplication();
    struct Case {
        std::uint64_t options;
        // When false, the fields after it are never compared, since the loop moves on once it has
        // no alert.
        bool alert;
        std::string message;  // its start
        std::vector<std::pair<std::string, AlertActionStyle>> actions;
        std::string preferred;
    };
    // A row expects an alert only where 0x2 is set: 0xC02 is 0x800 + 0x400 + 0x2, while 0xC00, the
    // same without 0x2, expects none.
    const std::vector<Case> cases{
        {0x2, true, "", {{"Cancel", AlertActionStyle::Cancel}}, "Cancel"},
        {0x402, true, "Do you want to hide the folder Trips", {{"Cancel", AlertActionStyle::Cancel}, {"Hide", AlertActionStyle::Default}}, "Hide"},
        {0xC02, true, "Do you want to delete the folder Trips",
         {{"Cancel", AlertActionStyle::Default}, {"Hide", AlertActionStyle::Default}, {"Delete", AlertActionStyle::Destructive}},
         "Delete"},
        {0x800, false, "", {}, ""},
        {0xC00, false, "", {}, ""},
        {0, false, "", {}, ""},
    };
    for (const auto& c : cases) {
        // Failures print the options in decimal, so 0x402 shows as 1026 and 0xC02 as 3074.
        SCOPED_TRACE(c.options);
        std::vector<FolderRemovalResult> results;
        bool deleted = false;
        // Both callbacks write to this row's locals, so the handlers must run within the same
        // pass. The expected texts name only what follows the bar, "Trips".
        auto alert = FolderOperationDialogs::removalAlert(
            "/library/Desk|Trips", c.options, [&](FolderRemovalResult r) { results.push_back(r); }, [&] { deleted = true; });
        ASSERT_EQ(bool(alert), c.alert);
        if (!alert) continue;
        EXPECT_EQ(alert->alertTitle, "Delete");
        EXPECT_EQ(alert->message.value_or("").substr(0, c.message.size()), c.message);
        // An empty expected start matches any message above, so the missing message needs its own
        // check.
        if (c.message.empty()) EXPECT_FALSE(alert->message);
        // Stops the test on a mismatch, as the loop below indexes both lists by the same count.
        ASSERT_EQ(alert->actions().size(), c.actions.size());
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            EXPECT_EQ(alert->actions()[i]->title, c.actions[i].first);
            EXPECT_EQ(alert->actions()[i]->style, c.actions[i].second);
        }
        ASSERT_TRUE(alert->preferredAction());
        EXPECT_EQ(alert->preferredAction()->title, c.preferred);
        // Escape cancels, whichever style Cancel is drawn in.
        const auto keys = alert->keyCommands();
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const auto& key) { return key->input == platform::KeyInputEscape; }));
        // Each action ends in its result; Delete runs the removal itself.
        for (const auto& action : alert->actions()) action->handler(*action);
        // Every handler has run by now, so the flag must be set exactly in the row that offers
        // Delete.
        EXPECT_EQ(deleted, c.preferred == "Delete");
        EXPECT_EQ(results.front(), FolderRemovalResult::Cancelled);
        if (c.preferred == "Hide" || c.preferred == "Delete")
            EXPECT_EQ(results.size() >= 2 ? results[1] : FolderRemovalResult::Cancelled, FolderRemovalResult::Hide);
    }
}

// The alert reads as a sentence about drawings in every language the app offers (its
// key, kept as it always was, speaks of "lumigra").
TEST(FolderDialogs, TheRemovalAlertSpeaksOfDrawingsInEveryLanguage) {
    testing::ensureQtApplication();
    LocalizationManager::install();
    // Changes the language for the whole app, not just this call. Without an alert or message it
    // returns an empty string, which fails the search for "Trips" below.
    const auto messageIn = [](const std::string& language, std::uint64_t options) {
        LocalizationManager::setLanguage(language);
        auto alert = FolderOperationDialogs::removalAlert("/library/Desk|Trips", options, [](FolderRemovalResult) {}, [] {});
        return alert ? alert->message.value_or("") : std::string();
    };
    EXPECT_EQ(messageIn("en", 0xC02), "Do you want to delete the folder Trips and all the drawings it contains?");
    EXPECT_EQ(messageIn("en", 0x402), "Do you want to hide the folder Trips and all the drawings it contains?");
    // Other languages are held only to naming the folder and not showing the key's word, so their
    // wording can change freely.
    for (const auto& language : LocalizationManager::languages())
        for (std::uint64_t options : {0x402, 0xC02}) {
            const auto message = messageIn(language, options);
            EXPECT_NE(message.find("Trips"), std::string::npos) << language << ": " << message;
            EXPECT_EQ(message.find("lumigra"), std::string::npos) << language << ": " << message;
        }
    // Later tests would otherwise run in the last language of the loop. The checks above don't end
    // the test on failure, so this is still reached.
    LocalizationManager::setLanguage(LocalizationManager::kDeviceLanguage);
}

}  // namespace
}  // namespace lumigra::library
