/*
 * Shows one help card from plain values, without knowing about groups or preferences. Creation
 * builds the parts once; the content setters then fill, hide or show them and ask for a new
 * layout. Layout stacks the visible parts downwards, while the link button is fixed to the foot
 * and the message gets the space between. The same card can thus be refilled for page after page.
 */
#include "app/help/screens/HelpCardView.h"

#include "app/help/screens/HelpColors.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

using platform::ViewColor;

void HelpCardView::didCreate() {
    View::didCreate();
    setBackgroundColor(ViewColor::white());
    layer()->setCornerRadius(18);
    image_ = View::make<platform::ImageView>();
    image_->contentMode = platform::ContentMode::ScaleAspectFit;
    title_ = View::make<platform::Label>();
    title_->setFont(platform::systemFont(22, true));
    subtitle_ = View::make<platform::Label>();
    subtitle_->setFont(platform::systemFont(15, true));
    message_ = View::make<platform::Label>();
    message_->setFont(platform::systemFont(15));
    message_->setNumberOfLines(0);
    message_->setTextColor(ViewColor::rgb(99, 99, 102));
    for (auto* label : {&title_, &subtitle_, &message_}) (*label)->textAlignment = platform::TextAlignment::Center;
    subtitle_->setNumberOfLines(2);
    title_->setNumberOfLines(2);
    link_ = platform::Button::create();
    // The handler is looked up at each press, so it may be set or replaced after creation, and an
    // unset one does nothing.
    link_->addAction([this](platform::Control&) { if (linkHandler) linkHandler(); }, platform::ControlEventTouchUpInside);
    close_ = platform::Button::create();
    close_->setTitle(std::string("✕"), platform::ControlStateNormal);
    close_->titleLabel()->setFont(platform::systemFont(18, true));
    close_->addAction([this](platform::Control&) { if (closeHandler) closeHandler(); }, platform::ControlEventTouchUpInside);
    // The close button goes in last because it overlaps the corner of the picture's frame and must
    // stay on top.
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{image_, title_, subtitle_, message_, link_, close_})
        addSubview(v);
    // Starts with every part but the close button hidden. These calls use the parts made above, so
    // they have to come after them.
    setTitle(std::nullopt);
    setSubtitle(std::nullopt);
    setMessage(std::nullopt);
    setImage({});
    setLinkTitle(std::nullopt);
    setDark(false);
}

// A label is hidden only when its text is absent; an empty string still keeps it shown.
void HelpCardView::setText(platform::Label& label, const std::optional<std::string>& text) {
    label.setText(text ? std::optional<std::string>(localizedValue(*text)) : std::nullopt);
    label.setHidden(!text);
}

void HelpCardView::setTitle(const std::optional<std::string>& text) { setText(*title_, text); setNeedsLayout(); }
void HelpCardView::setSubtitle(const std::optional<std::string>& text) { setText(*subtitle_, text); setNeedsLayout(); }
void HelpCardView::setMessage(const std::optional<std::string>& text) { setText(*message_, text); setNeedsLayout(); }

void HelpCardView::setImage(const platform::ViewImage& image) {
    // Stops and clears the frames before the new picture is set, so nothing of the previous card's
    // animation is left.
    image_->stopAnimating();
    image_->animationImages.clear();
    image_->setImage(image);
    image_->setHidden(image.isNull());
    setNeedsLayout();
}

void HelpCardView::setAnimationImages(const std::vector<platform::ViewImage>& frames, double duration) {
    image_->setImage({});
    image_->animationImages = frames;
    image_->animationDuration = duration;
    image_->setHidden(frames.empty());
    if (!frames.empty() && !image_->isAnimating()) image_->startAnimating();
    setNeedsLayout();
}

void HelpCardView::setLinkTitle(const std::optional<std::string>& title) {
    link_->setTitle(title ? std::optional<std::string>(localizedValue(*title)) : std::nullopt, platform::ControlStateNormal);
    link_->setHidden(!title);
    setNeedsLayout();
}

void HelpCardView::setDark(bool dark) {
    dark_ = dark;
    setBackgroundColor(dark ? ViewColor::rgb(28, 28, 30) : ViewColor::white());
    title_->setTextColor(dark ? helpColor("help.card.title.dark", ViewColor::white())
                              : helpColor("help.card.title", ViewColor::rgb(20, 20, 24)));
    subtitle_->setTextColor(dark ? helpColor("help.card.subtitle.dark", ViewColor::rgb(120, 160, 255))
                                 : helpColor("help.card.subtitle", ViewColor::rgb(47, 111, 228)));
    close_->setTitleColor(dark ? ViewColor::rgb(200, 200, 204) : ViewColor::rgb(120, 120, 128), platform::ControlStateNormal);
}

// On a 300 × 460 card a picture takes y from 24 to 214 and the next part starts at 226. Without a
// picture it starts at 54, below the close button, which ends at 44.
void HelpCardView::layoutSubviews() {
    View::layoutSubviews();
    const double w = bounds().size.width, h = bounds().size.height, inset = 20;
    close_->setFrame({w - 44, 4, 40, 40});
    double y = 24;
    if (!image_->isHidden()) {
        image_->setFrame({inset, y, w - 2 * inset, 190});
        y += 190 + 12;
    } else {
        y += 30;
    }
    auto place = [&](platform::Label& label, double gap) {
        // A hidden label takes up neither height nor gap.
        if (label.isHidden()) return;
        const double height = label.sizeThatFits({w - 2 * inset, 1e6}).height;
        label.setFrame({inset, y, w - 2 * inset, height});
        y += height + gap;
    };
    place(*title_, 6);
    place(*subtitle_, 10);
    const double linkHeight = link_->isHidden() ? 0 : 44;
    if (!message_->isHidden()) {
        // The room ends where the link begins: with y = 300 and a link it is 460 - 300 - 44 - 20 =
        // 96, down to 396. Longer text gets only that height, and the room does not go below zero.
        const double room = std::max(0.0, h - y - linkHeight - inset);
        message_->setFrame({inset, y, w - 2 * inset, std::min(room, message_->sizeThatFits({w - 2 * inset, 1e6}).height)});
    }
    if (!link_->isHidden()) link_->setFrame({inset, h - inset - linkHeight, w - 2 * inset, linkHeight});
}

}  // namespace lumigra
