#include "main/launch/CloudAccessCheck.h"

#include "library/disk/LibraryLayout.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/view/controllers/ViewController.h"
#include "ui/screens/cloud/CloudServices.h"

#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace lumigra {

using CloudAccess = LaunchTasks::CloudAccess;

namespace {
// The answer the launch waits for. Given once; an alert that goes without an answer
// (the app ending under it) gives "unanswered" as it is destroyed, so the launch
// thread never waits for ever.
class PendingAnswer {
public:
    ~PendingAnswer() { give(CloudAccessAlert::Choice{}, false); }
    void give(CloudAccessAlert::Choice choice, bool answered = true) {
        if (given_.exchange(true)) return;
        promise_.set_value(answered ? std::optional(choice) : std::nullopt);
    }
    std::future<std::optional<CloudAccessAlert::Choice>> future() { return promise_.get_future(); }

private:
    std::atomic<bool> given_ = false;
    std::promise<std::optional<CloudAccessAlert::Choice>> promise_;
};
}  // namespace

bool CloudAccessCheck::establishAccess(int attempts, std::chrono::milliseconds pause) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::this_thread::sleep_for(pause);
        if (library::LibraryLayout::isCloudAvailable(true)) return true;
    }
    return false;
}

CloudAccess CloudAccessCheck::operator()() const {
    if (establishAccess(attempts, pause)) return CloudAccess::reached;
    return ask();
}

CloudAccess CloudAccessCheck::ask() const {
    auto pending = std::make_shared<PendingAnswer>();
    auto answer = pending->future();
    platform::DispatchQueue::main()->async([asker = asker_, pending]() mutable {
        auto screen = asker.lock();
        if (!screen) return;  // `pending` goes with this block: unanswered
        auto alert = CloudAccessAlert::alertController([pending](CloudAccessAlert::Choice choice) {
            // The file manager is opened from the main thread, where the button was pressed.
            if (choice == CloudAccessAlert::Choice::openFiles)
                if (auto& open = CloudServices::shared().openFilesApplication) open();
            pending->give(choice);
        });
        screen->presentViewController(alert, true);
    });
    pending.reset();
    const auto choice = answer.get();
    if (!choice) return CloudAccess::unanswered;
    switch (*choice) {
    case CloudAccessAlert::Choice::openFiles:
        // Asked again once the user has had a look.
        return CloudAccess::notReached;
    case CloudAccessAlert::Choice::tryAgain:
        if (library::LibraryLayout::isCloudAvailable(true)) return CloudAccess::reached;
        platform::logWarning("User said iCloud is enable but establishing access to its container is still impossible");
        return CloudAccess::notReached;
    case CloudAccessAlert::Choice::continueWithoutCloud:
        break;
    }
    return CloudAccess::declined;
}

}  // namespace lumigra
