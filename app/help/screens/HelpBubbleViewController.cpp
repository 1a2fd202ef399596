/*
 * Builds the bubble from its info object and carries out its two ways of ending. loadView reads
 * the bubble for icon, text and help button, and sizes the view to fit. A tap on the text disables
 * the info and then asks the parent to dismiss; the help button first has the group's cards shown
 * and leaves the info enabled. Without a bubble in the info, the card has empty text and neither
 * icon nor help button.
 */
#include "app/help/screens/HelpBubbleViewController.h"

#include "app/help/HelpBubble.h"
#include "app/help/screens/HelpColors.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/CardView.h"
#include "ui/views/ViewUtils.h"

#include <algorithm>

namespace lumigra {

using platform::ViewColor;

namespace {

// Icon, text and help button side by side, 50 points high, on a card: the rounded
// content clips them while the shadow under it still shows.
class BubbleView : public CardView {
public:
    std::shared_ptr<platform::ImageView> icon;
    std::shared_ptr<platform::Label> title;
    std::shared_ptr<platform::Button> help;
    static constexpr double kMaximumTextWidth = 320;

    // The text is measured unwrapped and capped at 320 points; longer text has the label's second
    // line to go to. A 100-point title with icon and help button needs 100 + 20 + 50 + 51 = 221
    // points. `title` must be set before this is called.
    platform::Size fittingSize() const {
        const double h = HelpBubbleViewController::kBubbleHeight, pad = HelpBubbleViewController::kTitlePadding;
        double w = std::min(kMaximumTextWidth, std::ceil(title->sizeThatFits({10000, 1e6}).width)) + 2 * pad;
        if (icon) w += h;
        if (help) w += HelpBubbleViewController::kSeparatorWidth + h;
        return {w, h};
    }
    // Works inwards from both ends and gives the text what remains. At 221 points wide the help
    // button starts at 171 and the text background ends at 170, so the point between them is the
    // separator.
    void layoutSubviews() override {
        CardView::layoutSubviews();
        if (auto content = contentView()) content->setFrame(bounds());
        const double h = bounds().size.height, pad = HelpBubbleViewController::kTitlePadding;
        double x = 0, right = bounds().size.width;
        if (icon) {
            icon->setFrame({0, 0, h, h});
            x = h;
        }
        if (help) {
            help->setFrame({right - h, 0, h, h});
            right -= h + HelpBubbleViewController::kSeparatorWidth;
        }
        title->setFrame({x + pad, 0, std::max(0.0, right - x - 2 * pad), h});
        textBackground->setFrame({x, 0, right - x, h});
    }
    std::shared_ptr<platform::View> textBackground;
};

}  // namespace

std::shared_ptr<HelpBubbleViewController> HelpBubbleViewController::helpBubbleViewControllerWithInfo(
    std::shared_ptr<HelpBubbleInfo> info) {
    auto screen = ViewController::make<HelpBubbleViewController>();
    screen->info_ = std::move(info);
    // The info must be in place first, because loadView reads it. Loading here also fills
    // preferredContentSize before the caller gets the screen.
    screen->loadViewIfNeeded();
    return screen;
}

std::string HelpBubbleViewController::helpBubbleIdentifier() const {
    auto bubble = info_ ? info_->helpBubble() : nullptr;
    return bubble ? bubble->identifier() : std::string();
}

ViewColor HelpBubbleViewController::bubbleBackgroundColor() const {
    return helpColor("bubble.background", ViewColor::rgb(47, 111, 228));
}

// The answer depends on the bubble alone, whichever view it points at.
bool HelpBubbleViewController::presenterShouldDisplayTargetForView(const BubbleChildPresenter&, const platform::View&) {
    auto bubble = info_ ? info_->helpBubble() : nullptr;
    return bubble && bubble->shouldDisplayTarget();
}

void HelpBubbleViewController::loadView() {
    auto bubble = info_ ? info_->helpBubble() : nullptr;
    auto view = platform::View::make<BubbleView>();
    view->setBackgroundColor(ViewColor::clear());
    view->setCornerRadius(10);
    ViewUtils::setShadowColor(*view, platform::Color::black());
    view->setShadowOpacity(30);
    view->setShadowRadius(6);
    ViewUtils::setShadowOffset(*view, {0, 2});
    const auto background = bubbleBackgroundColor();
    // The colour sits on the separate pieces and not on the card itself, which stays clear so that
    // the separator gap shows.
    view->textBackground = platform::View::make<platform::View>();
    view->textBackground->setBackgroundColor(background);
    view->addSubview(view->textBackground);
    if (bubble && !bubble->image().isNull()) {
        view->icon = platform::View::make<platform::ImageView>();
        view->icon->setBackgroundColor(background);
        view->icon->contentMode = platform::ContentMode::Center;
        view->icon->setImage(bubble->image());
        view->addSubview(view->icon);
    }
    view->title = platform::View::make<platform::Label>();
    view->title->setFont(platform::systemFont(kTitleFontSize));
    view->title->setTextColor(ViewColor::white());
    view->title->textAlignment = platform::TextAlignment::Center;
    view->title->setNumberOfLines(2);
    view->title->setText(bubble && bubble->title() ? localizedValue(*bubble->title()) : std::string());
    view->addSubview(view->title);
    // The view holds these closures and the screen holds the view, so a strong pointer here would
    // keep the screen alive for good.
    std::weak_ptr<HelpBubbleViewController> weak = self<HelpBubbleViewController>();
    if (bubble && bubble->groupIdentifier()) {
        view->help = platform::Button::create(platform::ButtonType::Custom);
        view->help->setBackgroundColor(background);
        view->help->setTitle(std::string("?"), platform::ControlStateNormal);
        view->help->titleLabel()->setFont(platform::systemFont(20, true));
        view->help->setTitleColor(ViewColor::white(), platform::ControlStateNormal);
        view->help->setTitleColor(ViewColor::gray(0.8), platform::ControlStateHighlighted);
        view->help->addAction([weak](platform::Control&) { if (auto s = weak.lock()) s->help(); },
                              platform::ControlEventTouchUpInside);
        view->addSubview(view->help);
    }
    auto tapRecognizer = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        if (r.state() != platform::GestureState::Ended) return;
        if (auto s = weak.lock()) s->tap();
    });
    view->textBackground->addGestureRecognizer(tapRecognizer);
    // The label lies over the background, so it has to let taps through to the recognizer there.
    view->title->setUserInteractionEnabled(false);
    view->prepareCard();
    // Measured last, when it is settled whether there is an icon and a help button.
    preferredContentSize = view->fittingSize();
    view->setFrame({0, 0, preferredContentSize.width, preferredContentSize.height});
    setView(view);
}

void HelpBubbleViewController::tap() {
    if (info_) info_->disable();
    dismissFromParent();
}

// Needs a parent to present from; without one neither the cards nor the dismissal happen. Unlike
// tap, this does not disable the info.
void HelpBubbleViewController::help() {
    auto bubble = info_ ? info_->helpBubble() : nullptr;
    auto parent = parentViewController();
    if (bubble && bubble->groupIdentifier() && parent)
        ViewControllerUtils::helpGroupPresenter()(*parent, *bubble->groupIdentifier());
    dismissFromParent();
}

void HelpBubbleViewController::dismissFromParent() {
    if (auto parent = parentViewController()) ViewControllerUtils::dismissHelpBubbleWithIdentifier(*parent, helpBubbleIdentifier());
}

}  // namespace lumigra
