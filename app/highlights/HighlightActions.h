#pragma once

// What the library's two places for a highlight (a cover of the folders carousel, a
// banner of the sidebar) do with it: pick the one to show, mark it shown and ask for its
// price, open its page (a learning page of the app, or a web page in the browser), play its trailer over the window, and close it
// for good. A closed highlight is announced so both places drop it at once.

#include "app/highlights/Highlight.h"
#include "platform/view/controls/ImageView.h"

#include <functional>
#include <memory>
#include <string>

namespace lumigra {

namespace platform {
class ViewController;
}
class VideoViewController;

inline constexpr const char* kHighlightsDidChangeNotification = "HighlightsDidChange";

struct HighlightActions {
    // The first available highlight (the library shows one at a time), or none.
    static std::shared_ptr<Highlight> current();
    // Marks it shown (its days start) and refreshes its price; `priceKnown` runs once the
    // price is known (at once for a free app or a fresh price).
    static void willShow(Highlight& highlight, std::function<void()> priceKnown);
    // Its page: one of the app's learning pages ("lumigra://tutorials", "lumigra://tools",
    // "lumigra://adverts") over the whole window from `from`, else the web page in the
    // desktop's browser; false when it has none.
    static bool open(const Highlight& highlight, platform::ViewController& from);
    // The trailer over the whole window, its action opening the highlight's page; nothing
    // without a trailer.
    static std::shared_ptr<VideoViewController> playTrailer(const Highlight& highlight, platform::ViewController& from);
    static void dismiss(Highlight& highlight);
    // The price button's title: the price, or "App Store" while none is known ("Open"
    // for a web page).
    static std::string priceTitle(const Highlight& highlight);
    // A picture by asset name: the drawn help pictures, then the built-in assets.
    static platform::ViewImage image(const std::string& name);
};

}  // namespace lumigra
