/*
 * Loads the stored files early so that damaged ones leave notes with SetAsideFiles, then turns
 * those notes into one alert. checkStoredFiles has to run before presentAlert, since the alert
 * shows just the notes gathered by then.
 */
#include "main/launch/DamagedFilesAlert.h"

#include "app/services/AppData.h"
#include "app/services/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SetAsideFiles.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/view/alerts/AlertController.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

void DamagedFilesAlert::checkStoredFiles() {
    (void)platform::UserDefaults::standard();
    // Built only for the reading done on construction; without this object the analytics settings
    // would not be checked here.
    AppData analytics;
    Keychain::setAsideDamagedFiles();
}

std::shared_ptr<platform::AlertController> DamagedFilesAlert::presentAlert(platform::ViewController& from,
                                                                           std::function<void()> dismissed) {
    const auto notes = platform::SetAsideFiles::takeNotes();
    if (notes.empty()) return nullptr;
    std::string message;
    // A blank line parts the notes: "a" and "b" become "a", an empty line, then "b".
    for (const auto& note : notes) message += (message.empty() ? "" : "\n\n") + note;
    platform::logWarning("Told the user: " + message);
    auto alert = platform::AlertController::alertControllerWithTitle(localizedValue("Some files were damaged"), message);
    alert->addAction(platform::AlertAction::actionWithTitle(localizedValue("OK"), platform::AlertActionStyle::Cancel,
                                                            [dismissed](platform::AlertAction&) {
                                                                if (dismissed) dismissed();
                                                            }));
    from.presentViewController(alert, true);
    return alert;
}

}  // namespace lumigra
