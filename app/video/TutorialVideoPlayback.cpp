/*
 * Runs one tutorial video from request to player. A fetch records the file and its link in a
 * shared Found, and its completion then updates the card, reports an error or presents the player.
 * The completion can come after this object is gone, so it holds alive_ and alias_ by shared
 * pointer and checks the flag before it touches any member.
 */
#include "app/video/TutorialVideoPlayback.h"

#include "app/services/ServiceBridge.h"
#include "app/video/TutorialVideoLink.h"
#include "app/video/TutorialVideoSource.h"
#include "app/video/VideoViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/view/core/Window.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/presentation/ZoomPresentationController.h"

namespace lumigra {

// The flag is cleared before the cancel, so a completion that follows, even from inside cancel(),
// leaves the members alone.
TutorialVideoPlayback::~TutorialVideoPlayback() {
    *alive_ = false;
    if (request_) request_->cancel();
}

bool TutorialVideoPlayback::fetchVideoWithIdentifier(const std::string& identifier, Card card) {
    ServiceBridge::sendEventWithName("ce_learning_video_play", platform::Dictionary{{"cp_name", platform::Value(identifier)}});
    if ((card.isLoading && card.isLoading()) || request_ || screen_.presentedViewController()) return false;
    if (card.setLoading) card.setLoading(true);
    auto alive = alive_;
    auto alias = alias_;
    struct Found {
        std::optional<std::filesystem::path> video, link;
    };
    auto found = std::make_shared<Found>();
    // The link is made on the database's queue, as the record arrives; the screen (and
    // what it keeps) is touched on the main queue only, at completion.
    request_ = TutorialVideoSource::fetch(
        identifier,
        [found](const std::filesystem::path& video) {
            found->video = video;
            found->link = TutorialVideoLink::makeAliasURL(video);
        },
        [this, alive, alias, found, card](const platform::ErrorPtr& error, bool cancelled) {
            // A link from an earlier video is removed once a different one replaces it. For the
            // same video the paths are equal and nothing is removed, since that would delete the
            // link about to be played.
            if (found->link && *alias != found->link) {
                if (*alias) TutorialVideoLink::cleanupAliasURL(**alias);
                *alias = found->link;
            }
            if (!*alive) return;
            if (card.setLoading) card.setLoading(false);
            // Released before an error or the player is shown, because a held request makes
            // fetchVideoWithIdentifier refuse the next one.
            request_.reset();
            if (error && !cancelled) return ViewControllerUtils::presentError(screen_, error);
            // When no link could be made, the downloaded file itself is played.
            if (found->video && !cancelled) present(found->link.value_or(*found->video), card);
        });
    return true;
}

void TutorialVideoPlayback::present(const std::filesystem::path& video, const Card& card) {
    // Checked again because another screen may have been presented while the fetch ran.
    if (screen_.presentedViewController()) return;
    auto player = VideoViewController::videoViewControllerWithURL(video, card.splashImage);
    auto view = screen_.view();
    // The player is sized for the window, or for the screen's view while that is in no window.
    player->preferredContentSize =
        VideoViewController::preferredSizeForWindow(view->window() ? view->window()->bounds().size : view->bounds().size, false);
    player->modalPresentationStyle = platform::ModalPresentationStyle::Custom;
    zoom_ = CenteredPresentationController::create<ZoomPresentationController>(player, screen_.self<platform::ViewController>());
    zoom_->setSourceView(card.view ? card.view : view);
    screen_.presentViewController(player, true);
    if (player->isAvailable()) player->play();
}

void TutorialVideoPlayback::cancel() {
    if (request_) request_->cancel();
}

void TutorialVideoPlayback::screenWillDisappear() {
    cancel();
    if (*alias_) TutorialVideoLink::cleanupAliasURL(**alias_);
    alias_->reset();
}

}  // namespace lumigra
