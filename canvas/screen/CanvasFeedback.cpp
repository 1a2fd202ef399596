/*
 * Gives each feedback hook its default as the object is built, so callers can use the hooks at
 * once and the app or a test can replace them later. Toasts, choices and identified alerts are
 * logged before the check that the screen is in a window, so the log also keeps those that could
 * not be shown.
 */
#include "canvas/screen/CanvasFeedback.h"

#include "canvas/screen/CanvasAnalytics.h"

#include "app/preferences/screens/SettingsEntry.h"
#include "app/sound/AudioManager.h"

#include "canvas/screen/CanvasViewController.h"
#include "platform/foundation/Log.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/view/alerts/AlertController.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/graphics/AssetImages.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/toast/ToastViewController.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

CanvasFeedback::CanvasFeedback(CanvasViewController& screen) : screen_(screen) { installDefaults(); }

void CanvasFeedback::installDefaults() {
    CanvasViewController* screen = &screen_;
    // The hooks live in the screen they point at: a plain pointer is as long-lived.
    playSound = [](const std::string& name) { AudioManager::sharedManager().playSoundNamed(name); };
    // Hooks that capture this keep the address of this very object, so a copied or moved
    // CanvasFeedback would carry hooks that still call the first one.
    presentToast = [this](const std::string& title, const std::string& image) { showToast(title, image); };
    presentChoices = [screen](const std::string& title, const std::string& message, std::vector<AlertChoice> choices) {
        platform::logWarning(title + ": " + message);
        // A screen that is not in a window has nowhere to show it: the log keeps it.
        if (!screen->isViewLoaded() || !screen->view()->window()) return;
        // Callers speak in the English keys; the alert speaks the user's language.
        auto alert = platform::AlertController::alertControllerWithTitle(
            localizedValue(title), message.empty() ? std::nullopt : std::optional<std::string>(localizedValue(message)));
        for (auto& choice : choices) {
            const auto style = choice.style == AlertChoice::Style::cancel        ? platform::AlertActionStyle::Cancel
                               : choice.style == AlertChoice::Style::destructive ? platform::AlertActionStyle::Destructive
                                                                                 : platform::AlertActionStyle::Default;
            // The handler is copied into the action because the choices vector is gone by the time
            // a button is pressed. A choice without a handler just closes the alert.
            auto action = platform::AlertAction::actionWithTitle(
                localizedValue(choice.title), style, [handler = choice.handler](platform::AlertAction&) {
                    if (handler) handler();
                });
            alert->addAction(action);
            if (choice.preferred) alert->setPreferredAction(action);
        }
        // A toast still showing makes way for the alert.
        ViewControllerUtils::presentViewController(*screen, alert, true, {});
    };
    presentAlert = [this](const std::string& title, const std::string& message) {
        // The hook is read at call time, so a replaced presentChoices receives this alert too.
        // With the title "Full" and an empty message, the default logs "Full: " and shows the
        // title alone, since the empty message becomes nullopt.
        presentChoices(title, message, {{"OK", AlertChoice::Style::cancel, true, {}}});
    };
    presentHelpGroup = [this](const std::string& group) {
        // With no presenter installed, this log line is all that happens.
        platform::logInfo("help: " + group);
        // Asked for: shown whatever its counter says, unless switched off for good.
        if (auto& present = ViewControllerUtils::helpGroupPresenter()) present(screen_, group);
    };
    presentInfoSubpanel = [this](const std::string& subpanel) {
        platform::logInfo("settings: " + subpanel);
        // isViewLoaded is tested first, so view() is not asked of a screen whose view is not
        // loaded yet.
        if (screen_.isViewLoaded() && screen_.view()->window()) presentSettingsWithSubpanel(screen_, subpanel, {screen_.canvasView()});
    };
    sendEvent = [](const std::string& name, const platform::Dictionary& parameters) {
        platform::logInfo("event: " + name);
        CanvasAnalytics::send(name, parameters);
    };
    copyToPasteboard = [](const QImage& image) { return platform::Pasteboard::generalPasteboard().setImage(image); };
}

void CanvasFeedback::showToast(const std::string& title, const std::string& imageName) {
    platform::logInfo("toast: " + title);
    if (!screen_.isViewLoaded() || !screen_.view()->window()) return;
    std::optional<platform::ViewImage> image;
    // An image name that finds no asset leaves the toast with its text alone.
    if (!imageName.empty())
        if (auto found = assetImageNamed(imageName); !found.isNull()) image = std::move(found);
    auto toast = ToastViewController::toastViewControllerWithTitle(localizedValue(title), std::nullopt, std::move(image));
    ViewControllerUtils::useDefaultPresentation(*toast);
    ViewControllerUtils::presentViewController(screen_, toast, false, {});
}

}  // namespace lumigra

namespace lumigra {

// The handler goes to the maker of the alert and is not called here, so callers must not count on
// an answer when no alert is made or the screen is in no window.
void CanvasFeedback::presentIdentifiedAlert(const std::string& identifier, std::function<void(bool)> handler) {
    auto alert = AlertUtils::alertControllerWithIdentifier(identifier, std::move(handler));
    // Returning before the log line keeps silenced alerts out of the log.
    if (!alert) return;
    platform::logWarning("alert: " + identifier);
    if (!screen_.isViewLoaded() || !screen_.view()->window()) return;
    ViewControllerUtils::presentViewController(screen_, alert, true, {});
}

}  // namespace lumigra
