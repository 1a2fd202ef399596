/*
 * Shows a help group's cards one page at a time, with page dots, a button for online help and, for
 * cards tied to a preference, a switch. One card view is reused: turning a page changes page_, and
 * fillCard writes the card at that index into it. The page last turned to is kept in the info and
 * saved, so the next opening can start there. A switch change is written to the preference and the
 * card is filled again from it. The screen's own presentation controller takes effect through
 * registerPresentation.
 */
#include "app/help/screens/HelpGroupViewController.h"
#include "app/info/ExternalLinks.h"

#include "app/coredata/CoreDataManager.h"
#include "app/config/Config.h"
#include "app/help/screens/HelpCardView.h"
#include "app/help/screens/HelpTransitions.h"
#include "app/preferences/Preferences.h"
#include "platform/foundation/DisplayTraits.h"
#include "platform/foundation/Log.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/SimpleControls.h"
#include "platform/view/input/KeyInput.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/presentation/CenteredPresentationController.h"
#include "ui/views/SmallExtensions.h"

#include <QUrl>

namespace lumigra {

using platform::KeyCommand;
using platform::ViewColor;

namespace {

constexpr double kSwitchSpacing = 10, kSwitchHeight = 90;

// The cards fill the window over a dark veil; only the screen's own controls close it.
class CardPresentationController : public CenteredPresentationController {
public:
    // Both rectangles are the whole container, so the screen lays itself out in the full window.
    // Either pointer may be null, and without a container both rectangles are empty.
    void getDimmingRect(platform::Rect* dimming, platform::Rect* presented) const override {
        platform::Rect bounds = containerView() ? containerView()->bounds() : platform::Rect();
        if (dimming) *dimming = bounds;
        if (presented) *presented = bounds;
    }
    // Overridden as a pair and left empty: nothing is installed, so there is nothing to remove.
    void addGestureRecognizers() override {}
    void removeGestureRecognizers() override {}
    // In from the right, out to the left, like a page turned.
    std::shared_ptr<platform::AnimatedTransitioning> defaultInAnimator() override {
        auto in = std::make_shared<HelpInTransition>();
        in->presentationController = self<CenteredPresentationController>();
        return in;
    }
    std::shared_ptr<platform::AnimatedTransitioning> defaultOutAnimator() override {
        auto out = std::make_shared<HelpOutTransition>();
        out->presentationController = self<CenteredPresentationController>();
        return out;
    }
};

// Lays the card out centred, 50 points higher when a preference switch sits under it.
class HelpGroupView : public platform::View {
public:
    std::shared_ptr<HelpCardView> card;
    std::shared_ptr<platform::PageControl> pages;
    std::shared_ptr<platform::View> preference;
    std::shared_ptr<platform::Button> onlineHelp;
    // In a 1024 × 768 window the card is 300 × 460 at (362, 154). With the switch it moves up by
    // half the added height, (10 + 90) / 2 = 50, to y = 104, which keeps the two centred together;
    // the switch then lies at 574 and the page dots at 104 + 460 + 106 = 670. In a low window the
    // dots stop 30 points above the foot.
    void layoutSubviews() override {
        View::layoutSubviews();
        const auto size = bounds().size;
        const double w = std::min(HelpCardView::kWidth, size.width - 20);
        const double h = std::min(HelpCardView::kHeight, size.height - 60);
        const double lift = preference->isHidden() ? 0 : (kSwitchSpacing + kSwitchHeight) / 2;
        const double x = (size.width - w) / 2, y = (size.height - h) / 2 - lift;
        card->setFrame({x, y, w, h});
        preference->setFrame({x, y + h + kSwitchSpacing, w, kSwitchHeight});
        pages->setFrame({x, std::min(size.height - 30, y + h + (preference->isHidden() ? 10 : kSwitchSpacing + kSwitchHeight + 6)), w, 26});
        // At the foot of the window, clear of the card and its switch.
        onlineHelp->setFrame({(size.width - 200) / 2, size.height - 44, 200, 34});
    }
};

}  // namespace

// Returned by reference so that another opener can be put in its place, or an empty one, which the
// callers here test for. The default passes on only http and https addresses, wherever they come
// from.
std::function<void(const std::string&)>& HelpGroupViewController::urlOpener() {
    static std::function<void(const std::string&)> opener = [](const std::string& address) {
        QUrl url(QString::fromStdString(address));
        const auto scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == "http" || scheme == "https")) ExternalLinks::open(address);
    };
    return opener;
}

// `info` must not be null. The cards are taken here, before the view loads, because viewDidLoad
// counts the pages from them; an info without a group gives a screen with no cards.
std::shared_ptr<HelpGroupViewController> HelpGroupViewController::helpGroupViewControllerWithInfo(
    std::shared_ptr<HelpGroupInfo> info) {
    auto screen = ViewController::make<HelpGroupViewController>();
    screen->info_ = std::move(info);
    if (auto group = screen->info_->group()) screen->helps_ = group->helps();
    return screen;
}

// The phone-like and wide layouts each have their own flag in the group. With no group the dimming
// stays on.
bool HelpGroupViewController::shouldDisableDimming() const {
    auto group = info_ ? info_->group() : nullptr;
    if (!group) return false;
    return platform::DisplayTraits::isVerticalDisplay() ? group->isIPhoneDimmingDisabled() : group->isDimmingDisabled();
}

// The parts are shared between the view, which lays them out, and the screen, which fills them and
// listens to them.
void HelpGroupViewController::loadView() {
    auto view = platform::View::make<HelpGroupView>();
    view->setBackgroundColor(ViewColor::clear());
    card_ = view->card = platform::View::make<HelpCardView>();
    pageControl_ = view->pages = platform::View::make<platform::PageControl>();
    pageControl_->pageIndicatorTintColor = ViewColor::gray(0.55);
    pageControl_->currentPageIndicatorTintColor = ViewColor::white();
    onlineHelpButton_ = view->onlineHelp = platform::Button::create();
    onlineHelpButton_->setTitle(localizedValue("Online help"), platform::ControlStateNormal);
    onlineHelpButton_->setTitleColor(ViewColor::white(), platform::ControlStateNormal);
    preferenceRow_ = view->preference = platform::View::make<platform::View>();
    preferenceRow_->setBackgroundColor(ViewColor::white());
    preferenceRow_->layer()->setCornerRadius(14);
    preferenceTitle_ = platform::View::make<platform::Label>();
    preferenceTitle_->setNumberOfLines(3);
    preferenceTitle_->setFont(platform::systemFont(14));
    preferenceSwitch_ = platform::View::make<platform::Switch>();
    preferenceRow_->addSubview(preferenceTitle_);
    preferenceRow_->addSubview(preferenceSwitch_);
    // Placed once, from the full card width of 300: the text runs from 16 to 216 and the switch
    // from 233 to 284.
    preferenceTitle_->setFrame({16, 10, HelpCardView::kWidth - 100, kSwitchHeight - 20});
    preferenceSwitch_->setFrame({HelpCardView::kWidth - 16 - 51, (kSwitchHeight - 31) / 2, 51, 31});
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{card_, preferenceRow_, pageControl_, onlineHelpButton_})
        view->addSubview(v);
    setView(view);
}

void HelpGroupViewController::viewDidLoad() {
    // The controls belong to the view this screen owns, so their closures hold the screen weakly
    // to avoid a cycle.
    std::weak_ptr<HelpGroupViewController> weak = self<HelpGroupViewController>();
    card_->closeHandler = [weak] { if (auto s = weak.lock()) s->close(); };
    card_->linkHandler = [weak] {
        auto s = weak.lock();
        // page_ is read at the press, so one handler serves every page; the bound check covers a
        // group without cards.
        if (!s || s->page_ >= long(s->helps_.size())) return;
        const auto& link = s->helps_[s->page_]->link();
        if (link && link->URL && urlOpener()) urlOpener()(*link->URL);
    };
    onlineHelpButton_->addAction([weak](platform::Control&) { if (auto s = weak.lock()) s->onlineHelp(); },
                                 platform::ControlEventTouchUpInside);
    pageControl_->addAction([weak](platform::Control& c) {
        if (auto s = weak.lock()) s->showPage(static_cast<platform::PageControl&>(c).currentPage());
    }, platform::ControlEventValueChanged);
    preferenceSwitch_->addAction([weak](platform::Control& c) {
        auto s = weak.lock();
        if (!s || s->page_ >= long(s->helps_.size())) return;
        s->preferenceValueChanged(static_cast<platform::Switch&>(c).isOn(), *s->helps_[s->page_]);
    }, platform::ControlEventValueChanged);
    pageControl_->setNumberOfPages(int(helps_.size()));
    pageControl_->setHidden(helps_.size() < 2);
    // Opens at the card last seen; a card no longer in the group opens the first.
    long start = 0;
    const auto last = info_ ? info_->helpIdentifier() : std::string();
    // Goes through the whole list, so with a repeated identifier the last match counts.
    for (size_t i = 0; i < helps_.size(); ++i)
        if (helps_[i]->identifier() == last) start = long(i);
    // Set directly and not through showPage, so that merely opening the screen saves nothing.
    page_ = start;
    fillCard();
}

// Puts the card at page_ into the reused view. The index is out of range only in an empty group,
// where the card and the switch row are hidden and the online help button remains.
void HelpGroupViewController::fillCard() {
    pageControl_->setCurrentPage(int(page_));
    if (page_ >= long(helps_.size())) {
        card_->setHidden(true);
        preferenceRow_->setHidden(true);
        return;
    }
    const auto& help = *helps_[page_];
    card_->setTitle(help.title());
    card_->setSubtitle(help.subtitle());
    card_->setMessage(help.message());
    card_->setDark(help.isDark());
    auto frames = help.animationImages();
    // Frames take precedence; the still picture is asked for only when there are none.
    if (!frames.empty()) card_->setAnimationImages(frames, help.animationDuration());
    else card_->setImage(help.image());
    card_->setLinkTitle(help.link() ? std::optional<std::string>(help.link()->title) : std::nullopt);
    preferenceRow_->setHidden(!help.preference());
    if (help.preference()) {
        std::string text = localizedValue(help.preferenceTitle().value_or(""));
        if (help.preferenceSubtitle()) text += "\n" + localizedValue(*help.preferenceSubtitle());
        preferenceTitle_->setText(text);
        // Read back from the preference at each fill, so the switch shows the stored value.
        preferenceSwitch_->setOn(help.preference()->value().boolValue());
    }
    // Whether the switch row is hidden decides how high the card sits, and the group view works
    // that out only during layout.
    view()->setNeedsLayout();
}

// Ignores a page outside the group, so the arrow keys stop at the first and last card: from page 0
// the left arrow asks for -1 and nothing changes.
void HelpGroupViewController::showPage(long page) {
    if (page < 0 || page >= long(helps_.size())) return;
    page_ = page;
    fillCard();
    const auto& identifier = helps_[page]->identifier();
    // Showing the same card again needs no save.
    if (!info_ || info_->helpIdentifier() == identifier) return;
    info_->setHelpIdentifier(identifier);
    auto context = CoreDataManager::sharedManager().persistentContext();
    if (!context) return;
    // The closure captures nothing from the screen, so the save does not depend on the screen
    // still being open when it runs.
    context->perform([] {
        platform::ErrorPtr error;
        if (!CoreDataManager::sharedManager().saveContextWithError(&error))
            platform::logWarning("An error occured while trying to save persistent help group info: " +
                                 error->localizedDescription());
    });
}

void HelpGroupViewController::preferenceValueChanged(bool on, const Help& help) {
    if (!help.preference()) return;
    // Must be stored before the refill, since fillCard sets the switch from the preference and
    // would otherwise turn it back.
    help.preference()->setValue(platform::Value(on));
    fillCard();  // the picture follows the switch
}

std::string HelpGroupViewController::onlineHelpAddress() {
    return Config::isIPhone() ? "https://lumigra.org/help/phone" : "https://lumigra.org/help";
}

void HelpGroupViewController::onlineHelp() {
    if (urlOpener()) urlOpener()(onlineHelpAddress());
}

void HelpGroupViewController::close() { ViewControllerUtils::dismiss(*this); }

// The handler runs after the base class has done its part, and is handed the screen itself.
void HelpGroupViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (dismissalHandler) dismissalHandler(*this);
}

// The method is const but the actions turn pages and close the screen, hence the cast. An action
// reads page_ when its key is pressed, not when the command is made, so repeated presses move on
// one card at a time.
std::vector<std::shared_ptr<KeyCommand>> HelpGroupViewController::keyCommands() const {
    std::weak_ptr<HelpGroupViewController> weak =
        std::const_pointer_cast<HelpGroupViewController>(self<HelpGroupViewController>());
    auto command = [&](const std::string& input, unsigned flags, std::optional<std::string> title,
                       std::function<void(HelpGroupViewController&)> action) {
        return ResponderUtils::keyCommandWithInput(input, flags, title, [weak, action](KeyCommand&) {
            if (auto s = weak.lock()) action(*s);
        });
    };
    return {
        command("w", platform::KeyModifierCommand, "Close", [](HelpGroupViewController& s) { s.close(); }),
        command(platform::KeyInputEscape, 0, std::nullopt, [](HelpGroupViewController& s) { s.close(); }),
        command(platform::KeyInputLeftArrow, 0, std::nullopt, [](HelpGroupViewController& s) { s.showPage(s.page_ - 1); }),
        command(platform::KeyInputRightArrow, 0, std::nullopt, [](HelpGroupViewController& s) { s.showPage(s.page_ + 1); }),
    };
}

// Adds a choice that recognises this screen by its type and answers null for other screens.
void HelpGroupViewController::registerPresentation() {
    ViewControllerUtils::registerPresentationChoice(
        [](const std::shared_ptr<ViewController>& presented,
           const std::shared_ptr<ViewController>& presenting) -> std::shared_ptr<platform::PresentationController> {
            auto cards = std::dynamic_pointer_cast<HelpGroupViewController>(presented);
            if (!cards) return nullptr;
            auto controller = CenteredPresentationController::create<CardPresentationController>(presented, presenting);
            // Worked out when the controller is made, so it follows the layout shown at that
            // moment.
            controller->setDimmingStyle(cards->shouldDisableDimming() ? 0 : 2);
            return controller;
        });
}

}  // namespace lumigra
