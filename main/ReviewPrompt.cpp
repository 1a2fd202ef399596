/*
 * Swaps the handler behind StoreKitManager::askForReview for one that shows an alert on the
 * window's frontmost view controller. The window and the review page are looked up at each
 * request, not at install time, and if either is lacking the request goes to the handler that was
 * there before. Only the "Rate Lumigra" button goes on to requestReview.
 */
#include "main/ReviewPrompt.h"

#include "app/review/StoreKitManager.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/Window.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

void installReviewPrompt(std::weak_ptr<platform::Window> window) {
    (void)StoreKitManager::shared();
    // The capture is weak, so the installed handler does not keep the window alive; once the
    // window is gone, lock() gives null.
    StoreKitManager::askForReview.replace([window](auto previous) {
        auto shown = window.lock();
        auto presenter = shown ? shown->rootViewController() : nullptr;
        // Without a page to open there is nothing to ask.
        if (!presenter || !StoreKitManager::appStorePageURL()) return previous();
        while (presenter->presentedViewController()) presenter = presenter->presentedViewController();
        auto alert = platform::AlertController::alertControllerWithTitle(
            localizedValue("Enjoying Lumigra?"), localizedValue("A rating helps other artists find it. It takes a minute."));
        alert->addAction(platform::AlertAction::actionWithTitle(localizedValue("Not Now"), platform::AlertActionStyle::Cancel, nullptr));
        auto rate = platform::AlertAction::actionWithTitle(localizedValue("Rate Lumigra"), platform::AlertActionStyle::Default,
                                                           [](platform::AlertAction&) { StoreKitManager::shared().requestReview(); });
        alert->addAction(rate);
        alert->setPreferredAction(rate);
        presenter->presentViewController(alert, true);
    });
}

}  // namespace lumigra
