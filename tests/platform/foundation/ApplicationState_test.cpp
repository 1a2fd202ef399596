// The application's attention as Qt reports it, told as background and foreground
// notifications: sequences of states → what the screens hear.

#include "platform/foundation/NotificationCenter.h"
#include "platform/system/ApplicationState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumigra::platform;

// Feeds each sequence of states to the application state and spells what observers hear as
// letters: b for entering the background, f for returning to the foreground. Leaving is told once,
// however many inactive states follow: Active, Inactive, Hidden gives a single b and ends away.
// Inactive before the first Active, as at launch, tells nothing.
TEST(ApplicationState, TellsTheScreensWhenTheAppLeavesAndComesBack) {
    using S = Qt::ApplicationState;
    struct Case {
        const char* name;
        std::vector<S> states;
        std::string heard;
        bool away;
    };
    const Case cases[] = {
        {"launch", {S::ApplicationInactive, S::ApplicationActive}, "", false},
        {"focus elsewhere and back", {S::ApplicationActive, S::ApplicationInactive, S::ApplicationActive}, "bf", false},
        {"minimised", {S::ApplicationActive, S::ApplicationInactive, S::ApplicationHidden}, "b", true},
        {"hidden then back", {S::ApplicationActive, S::ApplicationHidden, S::ApplicationInactive, S::ApplicationActive}, "bf", false},
        {"twice", {S::ApplicationActive, S::ApplicationInactive, S::ApplicationActive, S::ApplicationSuspended, S::ApplicationActive},
         "bfbf", false},
        {"active again without leaving", {S::ApplicationActive, S::ApplicationActive}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is static and would carry over from the previous case, which may have ended in
        // the background.
        ApplicationState::reset();
        std::string heard;
        auto& centre = NotificationCenter::defaultCenter();
        // The observers live in locals and stop listening at the end of each round, before the
        // string they append to is destroyed. Otherwise the shared centre would keep calling into
        // a dead one.
        auto background = centre.addObserver(kApplicationDidEnterBackgroundNotification, nullptr,
                                             [&](const Notification&) { heard += "b"; });
        auto foreground = centre.addObserver(kApplicationWillEnterForegroundNotification, nullptr,
                                             [&](const Notification&) { heard += "f"; });
        for (auto state : c.states) ApplicationState::stateChanged(state);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(ApplicationState::isInBackground(), c.away);
    }
    // Leaves no state behind for other tests in the same process.
    ApplicationState::reset();
}
