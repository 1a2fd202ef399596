/*
 * Reduces Qt's application states to one remembered attention value and posts a notification only
 * when that value moves from active to away or back. The value is a function-local static shared
 * by the three methods without a lock, so they belong on one thread.
 */
#include "platform/system/ApplicationState.h"

#include "platform/foundation/NotificationCenter.h"

namespace lumigra::platform {

namespace {
enum class Attention { NotYetActive, Active, Away };
Attention& attention() {
    static Attention now = Attention::NotYetActive;
    return now;
}
}  // namespace

void ApplicationState::stateChanged(Qt::ApplicationState state) {
    auto& now = attention();
    auto& centre = NotificationCenter::defaultCenter();
    if (state == Qt::ApplicationActive) {
        // Taken before now is overwritten; leaving NotYetActive posts nothing.
        const bool comingBack = now == Attention::Away;
        now = Attention::Active;
        if (comingBack) centre.post(kApplicationWillEnterForegroundNotification);
        return;
    }
    // Inactive, hidden or suspended: away, told once however it went on.
    if (now != Attention::Active) return;
    now = Attention::Away;
    centre.post(kApplicationDidEnterBackgroundNotification);
}

bool ApplicationState::isInBackground() { return attention() == Attention::Away; }

void ApplicationState::reset() { attention() = Attention::NotYetActive; }

}  // namespace lumigra::platform
