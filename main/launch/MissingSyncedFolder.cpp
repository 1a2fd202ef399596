/*
 * Tells the user that syncing is on while its folder is out of reach, and lets them look again.
 * Nothing is remembered between calls: the check reads the sync setting and the folder's
 * availability each time. Try Again goes back through presentAlert, so the alert returns until the
 * folder is there, Continue is chosen or the screen is gone.
 */
#include "main/launch/MissingSyncedFolder.h"

#include "library/disk/LibraryLayout.h"
#include "library/sync/SyncedFolder.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/view/alerts/AlertController.h"
#include "ui/foundation/Localization.h"
#include "app/preferences/UserDefaultsKeys.h"

namespace lumigra {

bool MissingSyncedFolder::isMissing() {
    return library::SyncedFolder::isSyncEnabled() && !library::LibraryLayout::isCloudAvailable(true);
}

std::shared_ptr<platform::AlertController> MissingSyncedFolder::presentAlert(platform::ViewController& from,
                                                                             std::function<void()> moveIntoFolder) {
    if (!isMissing()) return nullptr;
    const auto configured =
        platform::UserDefaults::standard().stringForKey(formattedKey(library::kCloudFolderKey)).value_or("");
    // An unset key and an empty stored value both arrive here as an empty string and get the
    // message without a folder name.
    const std::string message =
        configured.empty()
            ? localizedValue("No synced folder is set. Your drawings are kept on this computer until it is back.")
            : localizedFormat("%@ cannot be reached. Your drawings are kept on this computer until it is back.", {configured});
    auto alert = platform::AlertController::alertControllerWithTitle(localizedValue("The synced folder is missing"), message);
    // Held weakly because the alert's action may outlive the screen it was shown over; with that
    // screen gone, a failed retry ends quietly.
    std::weak_ptr<platform::ViewController> weak = from.self<platform::ViewController>();
    auto retry = platform::AlertAction::actionWithTitle(
        localizedValue("Try Again"), platform::AlertActionStyle::Default, [weak, moveIntoFolder](platform::AlertAction&) {
            if (!isMissing()) {
                if (moveIntoFolder) moveIntoFolder();
                return;
            }
            // Still not there: said again.
            if (auto screen = weak.lock()) presentAlert(*screen, moveIntoFolder);
        });
    alert->addAction(platform::AlertAction::actionWithTitle(localizedValue("Continue"), platform::AlertActionStyle::Cancel, nullptr));
    alert->addAction(retry);
    alert->setPreferredAction(retry);
    from.presentViewController(alert, true);
    return alert;
}

}  // namespace lumigra
