/*
 * Builds a stylus card and keeps its parts in step with what callers set. The factory makes the
 * picture, title and link button, then runs the two setters that give the card its starting state,
 * so both need the subviews to exist already. Title and picture are stored in the subviews
 * themselves, while the link handler is kept on the card and read at each tap. Layout is computed
 * by hand from the card's bounds.
 */
#include "app/info/StylusCardView.h"

#include "app/help/screens/HelpColors.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

using platform::ViewColor;

std::shared_ptr<StylusCardView> StylusCardView::card() {
    auto card = View::make<StylusCardView>();
    card->setBackgroundColor(ViewColor::white());
    card->layer()->setCornerRadius(14);
    card->setClipsToBounds(true);
    card->image_ = View::make<platform::ImageView>();
    card->image_->contentMode = platform::ContentMode::ScaleAspectFit;
    card->title_ = View::make<platform::Label>();
    card->title_->setFont(platform::systemFont(19, true));
    card->title_->textAlignment = platform::TextAlignment::Center;
    card->link_ = platform::Button::create();
    card->link_->setTitle(localizedValue("Learn more"), platform::ControlStateNormal);
    // The card owns the button and the button owns this action, so a strong pointer here would
    // keep the card alive for good.
    std::weak_ptr<StylusCardView> weak = card;
    card->link_->addAction([weak](platform::Control&) { if (auto s = weak.lock()) s->link(); },
                           platform::ControlEventTouchUpInside);
    card->addSubview(card->image_);
    card->addSubview(card->title_);
    card->addSubview(card->link_);
    card->setAdaptive(true);
    // Starts the card without a link: the button stays hidden and takes no touches until a handler
    // is set.
    card->setLinkHandler(nullptr);
    return card;
}

std::string StylusCardView::title() const { return title_->text().value_or(""); }
void StylusCardView::setTitle(const std::string& title) { title_->setText(title); }
const platform::ViewImage& StylusCardView::image() const { return image_->image(); }
void StylusCardView::setImage(const platform::ViewImage& image) { image_->setImage(image); }

void StylusCardView::setAdaptive(bool adaptive) {
    adaptive_ = adaptive;
    title_->setTextColor(adaptive ? helpColor("stylus.title.adaptive", ViewColor::rgb(28, 28, 30))
                                  : helpColor("stylus.title.fixed", ViewColor::rgb(142, 142, 147)));
}

void StylusCardView::setLinkHandler(std::function<void()> handler) {
    linkHandler_ = std::move(handler);
    link_->setUserInteractionEnabled(linkHandler_ != nullptr);
    link_->setHidden(!linkHandler_);
}

void StylusCardView::link() {
    if (linkHandler_) linkHandler_();
}

// The title and button sit at fixed distances from the bottom, so the picture takes up a change in
// height. A 200 by 300 card has its picture from y 16 to 206, the title from 212 to 240 and the
// button from 248 to 282, at x 20.
void StylusCardView::layoutSubviews() {
    View::layoutSubviews();
    const double w = bounds().size.width, h = bounds().size.height;
    image_->setFrame({10, 16, w - 20, h - 110});
    title_->setFrame({10, h - 88, w - 20, 28});
    link_->setFrame({(w - 160) / 2, h - 52, 160, 34});
}

}  // namespace lumigra
