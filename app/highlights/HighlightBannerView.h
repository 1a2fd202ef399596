#pragma once

// A highlight as the library's sidebar shows it: a card with its sidebar picture, the
// header, the sidebar title (else the title) and subtitle in its text colour, a
// "Trailer" button when it has a trailer, a price button (the price, else "App
// Store") when it has a page, and a close button. A tap on the card opens its page.

#include "app/highlights/Highlight.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/core/View.h"

#include <functional>
#include <memory>

namespace lumigra {

namespace platform {
class Button;
}

class HighlightBannerView : public platform::View {
public:
    static constexpr double kHeight = 132;

    void setHighlight(std::shared_ptr<Highlight> highlight);
    const std::shared_ptr<Highlight>& highlight() const { return highlight_; }
    // The price button's title follows the highlight's price (after a fetch).
    void refreshPrice();

    std::function<void()> onOpen, onTrailer, onDismiss;
    const std::shared_ptr<platform::Button>& trailerButton() const { return trailer_; }
    const std::shared_ptr<platform::Button>& priceButton() const { return price_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return close_; }

    void draw(QPainter& painter, const platform::Rect& rect) override;
    void layoutSubviews() override;

protected:
    HighlightBannerView() = default;
    void didCreate() override;
    friend class platform::View;

private:
    // The fixed button titles in the current language (again after it changes).
    void readTexts();
    std::shared_ptr<Highlight> highlight_;
    std::shared_ptr<platform::Button> trailer_, price_, close_;
    platform::NotificationObserver languageObserver_;
};

}  // namespace lumigra
