/*
 * Stateless glue between a Highlight and the screens it leads to: the model answers whether it may
 * show, what it costs and where it points, and the functions here turn those answers into a
 * presented page, a player or a notification. A view takes a highlight from current(), passes it
 * to willShow() when it appears, then calls open(), playTrailer() or dismiss() as the user acts.
 */
#include "app/highlights/HighlightActions.h"

#include "app/auxiliary/AuxiliaryItemsViewController.h"
#include "app/help/HelpPictures.h"
#include "app/info/ExternalLinks.h"
#include "app/video/VideoViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/core/Window.h"
#include "platform/view/presentation/PresentationController.h"
#include "ui/graphics/AssetImages.h"
#include "ui/screens/ViewControllerUtils.h"

namespace lumigra {

std::shared_ptr<Highlight> HighlightActions::current() {
    auto available = Highlight::availableHighlights();
    return available.empty() ? nullptr : available.front();
}

// The showing is recorded before the price is asked for. `priceKnown` can run before this function
// returns, so whatever it touches must be ready at the call.
void HighlightActions::willShow(Highlight& highlight, std::function<void()> priceKnown) {
    highlight.print();
    highlight.fetchPriceWithCompletionHandler(std::move(priceKnown));
}

namespace {
// The learning page an app link names ("lumigra://tutorials"), or nothing.
std::shared_ptr<AuxiliaryItemsViewController> learningPage(const std::string& url) {
    constexpr std::string_view prefix = "lumigra://";
    if (!url.starts_with(prefix)) return nullptr;
    return AuxiliaryItemsViewController::auxiliaryPageWithIdentifier(url.substr(prefix.size()));
}
}  // namespace

bool HighlightActions::open(const Highlight& highlight, platform::ViewController& from) {
    const auto url = highlight.url();
    if (!url) return false;
    // A link for which no learning page is found is handed to ExternalLinks below, like a web
    // address.
    if (auto page = learningPage(*url)) {
        // The page covers the window and has its own way back.
        page->modalPresentationStyle = platform::ModalPresentationStyle::FullScreen;
        from.presentViewController(page, true);
        return true;
    }
    return ExternalLinks::open(url);
}

std::shared_ptr<VideoViewController> HighlightActions::playTrailer(const Highlight& highlight,
                                                                   platform::ViewController& from) {
    const auto trailer = highlight.trailerURL();
    if (!trailer) return nullptr;
    QImage splash;
    if (highlight.splash) splash = image(*highlight.splash).pixels;
    auto player = VideoViewController::videoViewControllerWithURL(*trailer, splash);
    auto view = from.view();
    // The player is sized from the window, from the view's own bounds while it is in no window,
    // and from a zero size without a view.
    const auto window = view && view->window() ? view->window()->bounds().size : view ? view->bounds().size : platform::Size{};
    player->fullscreen = true;
    player->preferredContentSize = VideoViewController::preferredSizeForWindow(window, true);
    if (highlight.appId) player->actionTitle = priceTitle(highlight);
    // The player's action button leads to the promoted app's page.
    player->actionHandler = [url = highlight.url()] { ExternalLinks::open(url); };
    ViewControllerUtils::useDefaultPresentation(*player);
    from.presentViewController(player, true);
    // The player is presented and returned even when it is not available, so a non-null result
    // does not mean that it is playing.
    if (player->isAvailable()) player->play();
    return player;
}

void HighlightActions::dismiss(Highlight& highlight) {
    highlight.dismiss();
    // Posted after the dismissal is recorded, so an observer that asks current() again no longer
    // gets this highlight.
    platform::NotificationCenter::defaultCenter().post(kHighlightsDidChangeNotification, &highlight);
}

std::string HighlightActions::priceTitle(const Highlight& highlight) {
    if (!highlight.currentPrice.empty()) return highlight.currentPrice;
    // A web page rather than a store app has no price to wait for.
    return highlight.appId ? "App Store" : "Open";
}

platform::ViewImage HighlightActions::image(const std::string& name) {
    if (name.empty()) return {};
    if (auto drawn = drawnHelpPicture(name); !drawn.isNull()) return drawn;
    return assetImageNamed(name);
}

}  // namespace lumigra
