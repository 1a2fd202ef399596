/*
 * Covers the window with a snapshot of itself while the library's files are moved on a background
 * queue. The snapshot is taken first, viewDidAppear raises the alert, moveLibrary works and
 * returns to the main thread, and transitionOut removes the cover. The alert's arrival and the end
 * of the move can come in either order, so three flags and one stored callback decide whether the
 * alert is shown, awaited or skipped.
 */
#include "main/launch/StartCloudViewController.h"

#include "documents/Document.h"
#include "library/disk/LibraryLayout.h"
#include "library/sync/LibraryCloudMove.h"
#include "library/sync/SyncedFolder.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"
#include "ui/foundation/Localization.h"

#include <utility>

namespace lumigra {

namespace fs = std::filesystem;

namespace {

constexpr double kFadeDuration = 0.25;

}  // namespace

std::shared_ptr<StartCloudViewController> StartCloudViewController::startCloudViewController(
    const std::shared_ptr<platform::Window>& window) {
    auto screen = ViewController::make<StartCloudViewController>();
    screen->window_ = window;
    // Layout runs first so that pending changes are in the picture. Without a window the picture
    // stays empty and only the background colour from loadView shows.
    if (window) {
        window->layoutIfNeeded();
        screen->picture_ = platform::ViewRenderer::renderToImage(*window, 1);
    }
    screen->alert_ = platform::AlertController::alertControllerWithTitle(localizedValue("Cloud settings"),
                                                                        localizedValue("Please wait"));
    return screen;
}

void StartCloudViewController::loadView() {
    auto view = platform::View::make<platform::ImageView>();
    view->setBackgroundColor(platform::ViewColor::rgb(43, 28, 97));
    view->setImage({picture_, 1});
    setView(view);
}

void StartCloudViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The alert comes once, however often the screen shows, and not after the move.
    if (alertShown_ || moved_ || !alert_) return;
    alertShown_ = alertArriving_ = true;
    std::weak_ptr<StartCloudViewController> weak = self<StartCloudViewController>();
    presentViewController(alert_, true, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->alertArriving_ = false;
        // The callback is taken out of its member before it runs, because it calls
        // dismissAlertThen again; with alertArriving_ already false, that call goes on to the
        // dismissal.
        if (auto then = std::exchange(self->afterAlertArrived_, nullptr)) then();
    });
}

void StartCloudViewController::dismissAlertThen(std::function<void()> then) {
    // An alert still coming in cannot leave yet: it goes once it is in.
    if (alertArriving_) {
        // Captures a plain this because the screen itself stores the callback, and a strong
        // pointer would make it keep itself alive. The presentation's completion, which runs it,
        // holds the screen locked.
        afterAlertArrived_ = [this, then = std::move(then)] { dismissAlertThen(then); };
        return;
    }
    // With alert_ empty, viewDidAppear has nothing left to present. If the move ended before the
    // alert was ever shown, `then` runs at once.
    alert_.reset();
    if (presentedViewController()) dismissViewControllerAnimated(false, then);
    else then();
}

std::optional<fs::path> StartCloudViewController::moveLocalFilesToCloud() {
    auto last = Document::lastOpenedDocumentURL();
    if (library::SyncedFolder::isSyncEnabled() && library::LibraryLayout::isCloudAvailable(true)) {
        for (const auto& move : library::LibraryCloudMove::moveLocalFoldersToSyncedFolder(nullptr)) {
            // `last` is replaced as the loop goes, so a later move is matched against the
            // drawing's new path, not its old one.
            if (!move.to || !last) continue;
            if (auto moved = library::LibraryCloudMove::relocated(*last, move.from, *move.to)) {
                last = moved;
                Document::setLastOpenedDocumentURL(*moved);
            }
        }
    }
    // Checked even when no move ran, so a remembered drawing that has since been deleted gives
    // nullopt.
    if (!last || !library::itemExists(*last)) return std::nullopt;
    return last;
}

void StartCloudViewController::moveLibrary(Finished finished) {
    std::weak_ptr<StartCloudViewController> weak = self<StartCloudViewController>();
    auto queue = platform::DispatchQueue::makeSerial("cloud move");
    queue->async([weak, finished = std::move(finished), queue] {
        auto last = moveLocalFilesToCloud();
        platform::DispatchQueue::main()->async([weak, finished, last] {
            auto done = [finished, last] {
                if (finished) finished(last);
            };
            auto self = weak.lock();
            // With the screen gone there is no alert to take away, but the caller still gets its
            // result.
            if (!self) return done();
            self->moved_ = true;
            // The alert goes before the screens are rebuilt under the picture.
            self->dismissAlertThen(done);
        });
    });
}

void StartCloudViewController::transitionOut(std::function<void()> completion) {
    // The animation holds the view itself, so the fade can finish after the controller is
    // released.
    auto view = this->view();
    // The window's new root took the screen's place: the picture goes back on top of it.
    if (auto window = window_.lock()) {
        view->setFrame(window->bounds());
        window->addSubview(view);
    }
    platform::View::animate(
        kFadeDuration, [view] { view->setAlpha(0); },
        [view, completion = std::move(completion)](bool) {
            view->removeFromSuperview();
            if (completion) completion();
        });
}

}  // namespace lumigra
