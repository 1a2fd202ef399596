// The cloud settings entry of every screen.

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/alerts/CloudAccessAlert.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/cloud/CloudServices.h"
#include "ui/views/ToolkitSupport.h"

namespace lumigra {

using platform::AlertAction;
using platform::AlertActionStyle;
using platform::View;
using platform::ViewController;

// Created on first use. C++ makes that initialisation thread safe, which matters because
// retryCloudAccess also asks for it off the main queue.
CloudServices& CloudServices::shared() {
    static CloudServices services;
    return services;
}

namespace {

constexpr const char* kCloudSyncPreference = "icloud-sync";

void retryCloudAccess(const std::weak_ptr<ViewController>& weakReceiver, const std::shared_ptr<View>& sourceView) {
    // Reaching the container may block: off the main queue, then back to start over.
    auto queue = platform::OperationQueue::make("cloud access");
    // The closure holds the queue so that it outlives this function, and the screen only weakly,
    // since it may close while the check blocks.
    queue->addOperation([weakReceiver, sourceView, queue] {
        auto& check = CloudServices::shared().checkICloudAvailability;
        // An unset check counts as a failure. Failure is only logged: the settings are presented
        // again anyway, and if iCloud is still unavailable the user gets the same alert with
        // another chance to retry.
        if (!check || !check(true))
            platform::logWarning("User said iCloud is enable but establishing access to its container is still impossible");
        // Screens must be presented from the main queue.
        platform::DispatchQueue::main()->async([weakReceiver, sourceView] {
            if (auto receiver = weakReceiver.lock()) ViewControllerUtils::presentCloudSettingsWithSourceView(*receiver, sourceView);
        });
    });
}

}  // namespace

void ViewControllerUtils::presentCloudSettingsWithSourceView(ViewController& receiver, const std::shared_ptr<View>& sourceView) {
    auto& services = CloudServices::shared();
    // An unset hook counts as iCloud being unavailable and leads to the alert below.
    if (services.isICloudAvailable && services.isICloudAvailable()) {
        bool syncOn = services.preferenceValue && services.preferenceValue(kCloudSyncPreference);
        if (syncOn) {
            receiver.presentViewController(
                AlertUtils::alertControllerWithTitle(std::string("Cloud Sync is ON"),
                                                     std::string("All your drawings are saved to iCloud."), "OK", nullptr),
                true);
            return;
        }
        // Sync is available but off, so its settings are offered. The root screen is prepared only
        // if the user turned it on.
        presentCloudSettingsWithPreferenceIdentifier(receiver, kCloudSyncPreference, [](bool enabled) {
            auto& prepare = CloudServices::shared().prepareRootViewController;
            if (enabled && prepare) prepare();
        });
        return;
    }

    // The alert's closure may run after this screen has gone, so it must not keep a plain
    // reference to it.
    std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(receiver.shared_from_this());
    // The source view isn't used for the alert itself, only handed on to the retry. Choices other
    // than these two do nothing.
    auto alert = CloudAccessAlert::alertController([weak, sourceView](CloudAccessAlert::Choice choice) {
        if (choice == CloudAccessAlert::Choice::openFiles) {
            if (auto& open = CloudServices::shared().openFilesApplication) open();
        } else if (choice == CloudAccessAlert::Choice::tryAgain) {
            retryCloudAccess(weak, sourceView);
        }
    });
    receiver.presentViewController(alert, true);
}

void ViewControllerUtils::presentCloudSettingsWithPreferenceIdentifier(ViewController& receiver,
                                                                       const std::string& preferenceIdentifier,
                                                                       std::function<void(bool)> completion) {
    auto& make = CloudServices::shared().makeSettingsScreen;
    // On this path the completion is dropped without being called, so callers can't rely on
    // hearing back.
    if (!make) {
        platform::logWarning("No settings screen for the preference " + preferenceIdentifier);
        return;
    }
    auto settings = make(preferenceIdentifier, std::move(completion));
    if (!settings) return;
    receiver.presentViewController(settings, true);
}

}  // namespace lumigra
