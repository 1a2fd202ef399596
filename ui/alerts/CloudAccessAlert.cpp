/*
 * Builds the alert that offers three ways on when iCloud cannot be reached, turning a button press
 * into one Choice for the caller's callback.
 */
#include "ui/alerts/CloudAccessAlert.h"

#include "ui/alerts/AlertUtils.h"
#include "ui/views/ToolkitSupport.h"

namespace lumigra {

using platform::AlertAction;
using platform::AlertActionStyle;

std::shared_ptr<platform::AlertController> CloudAccessAlert::alertController(std::function<void(Choice)> chose) {
    // Makes the handler of one button. It holds its own copies of the callback and the choice, so
    // it can run after this function has returned; with an empty callback it does nothing.
    auto answer = [chose](Choice choice) {
        return [chose, choice](AlertAction&) {
            if (chose) chose(choice);
        };
    };
    auto alert = AlertUtils::alertControllerWithTitle(
        localizedValue("Lumigra can’t access iCloud"),
        localizedValue("Open Files and check that you have access to your iCloud documents.\n\nVerify in iCloud Settings that "
                       "Lumigra access is turned on.\n\nYou can use your local storage but the iCloud documents won’t be "
                       "available."),
        localizedValue("Open Files"), AlertActionStyle::Default, answer(Choice::openFiles));
    // front() needs a non-empty list: the alert arrives with its Open Files action already added.
    alert->setPreferredAction(alert->actions().front());
    alert->addAction(AlertAction::actionWithTitle(localizedValue("iCloud is enable, try again"), AlertActionStyle::Default,
                                                  answer(Choice::tryAgain)));
    alert->addAction(AlertAction::actionWithTitle(localizedValue("Continue without iCloud"), AlertActionStyle::Destructive,
                                                  answer(Choice::continueWithoutCloud)));
    return alert;
}

}  // namespace lumigra
