/*
 * Shows a paged strip of stylus cards with a child screen below it that changes with the page.
 * Scrolling, the page control and the arrow keys all end in scrollViewDidScroll, which compares
 * the page under the strip with previousPage_ and swaps the child only when they differ. Cards and
 * styluses are matched by index, so the order of dataSource must stay the same between calls.
 * previousPage_ also drives layout, which puts the strip back on that page whenever the view is
 * laid out.
 */
#include "app/info/InfoStylusViewController.h"

#include "app/config/Config.h"
#include "app/info/ExternalLinks.h"
#include "app/info/InfoPanelStack.h"
#include "app/info/PanelCloseButton.h"
#include "app/info/StylusCardView.h"
#include "app/info/StylusPairingViewController.h"
#include "app/info/StylusPictures.h"
#include "app/preferences/screens/StylusPreferencesViewController.h"
#include "platform/view/controls/ScrollView.h"
#include "platform/view/controls/SimpleControls.h"
#include "platform/view/input/KeyInput.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/stack/StackViewController.h"
#include "ui/views/SmallExtensions.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using platform::ViewColor;

namespace {
// kCardGap is taken from both sides of a page: on a 320 wide page the card is 300 wide and starts
// at 10, the next one at 330.
constexpr double kTop = 12, kPageControlHeight = 26, kCardGap = 10;
}

std::shared_ptr<InfoStylusViewController> InfoStylusViewController::stylusViewController() {
    auto screen = ViewController::make<InfoStylusViewController>();
    screen->title = "Stylus";
    return screen;
}

// The strip is made exactly this wide, so one page of scrolling is one card.
double InfoStylusViewController::itemWidth(double rowWidth) {
    return Config::isVerticalDisplay() ? rowWidth : kCardWidth;
}

// Adding 0.5 before the floor rounds to the nearest page. With rows 320 wide, offset 479 gives
// 1.997 and page 1, while 500 gives 2.06 and page 2. A bounce to -200 gives page -1, which the
// clamp turns into 0. No cards, or a row not yet laid out with width 0, answers 0 and avoids the
// division.
int InfoStylusViewController::pageForOffset(double offset, double rowWidth, int cards) {
    if (cards <= 0 || rowWidth <= 0) return 0;
    const int page = int(std::floor(offset / rowWidth + 0.5));
    return std::clamp(page, 0, cards - 1);
}

std::vector<std::shared_ptr<Stylus>> InfoStylusViewController::dataSource() const {
    // Every pen of the list: on a desktop the tablet pens sit beside the pressure pen.
    return Stylus::allStyluses();
}

// A stylus with no identifier, or with one not tested here, gets the stylus settings, so the
// result does not depend on the list being known in full.
std::shared_ptr<platform::ViewController> InfoStylusViewController::childViewControllerForStylus(const Stylus& stylus) {
    const auto id = stylus.identifier().value_or("");
    if (id == "wacom") return StylusPairingViewController::wacomPairingViewController();
    if (id == "adonit") return StylusPairingViewController::adonitPairingViewController();
    return StylusPreferencesViewController::preferencesViewController();
}

void InfoStylusViewController::loadView() {
    auto root = platform::View::make<platform::View>();
    root->setBackgroundColor(ViewColor::rgb(242, 242, 247));
    strip_ = platform::View::make<platform::ScrollView>();
    strip_->pagingEnabled = true;
    strip_->alwaysBounceHorizontal = true;
    // The views made here are owned by this screen and keep the handlers, so a strong pointer in
    // them would form a cycle and the screen would never be freed.
    std::weak_ptr<InfoStylusViewController> weak = self<InfoStylusViewController>();
    strip_->didScroll = [weak](platform::ScrollView&) { if (auto s = weak.lock()) s->scrollViewDidScroll(); };
    pageControl_ = platform::View::make<platform::PageControl>();
    pageControl_->addAction([weak](platform::Control& c) {
        if (auto s = weak.lock()) s->showPage(static_cast<platform::PageControl&>(c).currentPage(), true);
    }, platform::ControlEventValueChanged);
    root->addSubview(strip_);
    root->addSubview(pageControl_);
    close_ = PanelCloseButton::make([weak] { if (auto s = weak.lock()) InfoPanelStack::dismissSubpanel(*s); });
    root->addSubview(close_);
    for (const auto& stylus : dataSource()) {
        auto card = StylusCardView::card();
        card->setTitle(localizedValue(stylus->title().value_or("")));
        if (stylus->imageName()) card->setImage(drawnStylusPicture(*stylus->imageName()));
        card->setAdaptive(stylus->isAdaptive());
        if (stylus->URL()) {
            std::weak_ptr<Stylus> weakStylus = stylus;
            card->setLinkHandler([weakStylus] {
                if (auto s = weakStylus.lock()) ExternalLinks::open(s->URL());
            });
        }
        strip_->addSubview(card);
        // Added in dataSource order: the position in cards_ is the page number and the index of
        // the stylus.
        cards_.push_back(card);
    }
    setView(root);
}

void InfoStylusViewController::viewDidLoad() {
    previousPage_ = 0;
    const int pages = int(cards_.size());
    pageControl_->setNumberOfPages(pages);
    pageControl_->setCurrentPage(0);
    // A single card needs no page control; the layout then gives its height to the child.
    pageControl_->setHidden(pages < 2);
    auto styluses = dataSource();
    // The first child is set directly, because scrollViewDidScroll would return at once with page
    // 0 equal to previousPage_.
    setCurrentChildViewController(styluses.empty() ? StylusPreferencesViewController::preferencesViewController()
                                                   : childViewControllerForStylus(*styluses.front()));
}

// The strip is centred: in a panel 560 wide with 320 wide pages it starts at 120. Its offset is
// worked out from previousPage_ rather than read back, since an old offset means another page at a
// new width: 640 is page 2 at 320, but at 700 it would round to page 1.
void InfoStylusViewController::viewDidLayoutSubviews() {
    const auto size = view()->bounds().size;
    const double width = itemWidth(size.width);
    // In a stack the cards go under the Close bar.
    const double bar = PanelCloseButton::layout(*close_, *this);
    strip_->setFrame({(size.width - width) / 2, bar + kTop, width, kCardHeight});
    for (std::size_t i = 0; i < cards_.size(); ++i)
        cards_[i]->setFrame({i * width + kCardGap, 0, width - 2 * kCardGap, kCardHeight});
    strip_->setContentSize({width * cards_.size(), kCardHeight});
    // A new width keeps the page shown.
    strip_->setContentOffset({previousPage_ * width, 0});
    const double below = bar + kTop + kCardHeight;
    pageControl_->setFrame({0, below, size.width, kPageControlHeight});
    if (child_) {
        // Without a Close bar `below` is 12 + 332 = 344, so the child starts at 370 under a page
        // control and at 344 without one. A view too short for it gives the child height 0, not a
        // negative one.
        const double top = below + (pageControl_->isHidden() ? 0 : kPageControlHeight);
        child_->view()->setFrame({0, top, size.width, std::max(0.0, size.height - top)});
    }
}

int InfoStylusViewController::currentPage() const {
    return pageForOffset(strip_->contentOffset().x, strip_->bounds().size.width, int(cards_.size()));
}

// Out of range pages stop at the ends, so callers may step past them. The strip's width is the
// page width here, as in currentPage.
void InfoStylusViewController::showPage(int page, bool animated) {
    if (cards_.empty()) return;
    page = std::clamp(page, 0, int(cards_.size()) - 1);
    strip_->setContentOffset({page * strip_->bounds().size.width, 0}, animated);
    scrollViewDidScroll();
}

void InfoStylusViewController::scrollViewDidScroll() {
    const int page = currentPage();
    // Many scroll reports fall within one page. Without this return each of them would build a new
    // child and start another fade.
    if (page == previousPage_) return;
    // Stored before the child is swapped, because the swap lays the view out at once and the
    // layout scrolls to previousPage_; the old value would pull the strip back.
    previousPage_ = page;
    pageControl_->setCurrentPage(page);
    auto styluses = dataSource();
    if (page < int(styluses.size())) setCurrentChildViewController(childViewControllerForStylus(*styluses[page]));
}

// Replaces the lower half, keeping the parent and child calls in order: the old child is told it
// will leave, the new one is added, and only after the fade is the old one removed and the new one
// told it has arrived. The first child has nothing to fade from and is finished at once.
void InfoStylusViewController::setCurrentChildViewController(const std::shared_ptr<platform::ViewController>& child) {
    auto old = child_;
    if (old) old->willMoveToParentViewController(nullptr);
    // Set before the layout below, which places whatever child_ holds. The new view thus has its
    // frame before it starts to fade in.
    child_ = child;
    addChildViewController(child);
    view()->addSubview(child->view());
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    if (!old) {
        child->didMoveToParentViewController(self<ViewController>());
        return;
    }
    // The old half fades out as the new one fades in.
    child->view()->setAlpha(0);
    std::weak_ptr<InfoStylusViewController> weak = self<InfoStylusViewController>();
    platform::View::animate(
        Config::slowAnimationDuration(),
        [old, child] {
            old->view()->setAlpha(0);
            child->view()->setAlpha(1);
        },
        [weak, old, child](bool) {
            // The closure's own pointer keeps the old child alive until here, since child_ no
            // longer refers to it. The new child is told of its parent only if this screen still
            // exists.
            old->view()->removeFromSuperview();
            old->removeFromParentViewController();
            if (auto s = weak.lock()) child->didMoveToParentViewController(s->self<ViewController>());
        });
}

std::vector<std::shared_ptr<platform::KeyCommand>> InfoStylusViewController::keyCommands() const {
    // The cast drops const because the commands, run later, change the page.
    std::weak_ptr<InfoStylusViewController> weak =
        std::const_pointer_cast<InfoStylusViewController>(self<InfoStylusViewController>());
    auto step = [weak](int by) {
        return [weak, by](platform::KeyCommand&) {
            // Steps from previousPage_ and leaves the range to showPage: Left on the first page
            // asks for -1, becomes 0 and changes nothing.
            if (auto s = weak.lock()) s->showPage(s->previousPage_ + by, true);
        };
    };
    std::vector<std::shared_ptr<platform::KeyCommand>> commands{
        ResponderUtils::keyCommandWithInput(platform::KeyInputLeftArrow, 0, std::nullopt, step(-1)),
        ResponderUtils::keyCommandWithInput(platform::KeyInputRightArrow, 0, std::nullopt, step(1))};
    // A panel in a stack: Ctrl+W and Escape take the page away (or, alone, close the stack).
    if (stackViewController(*this)) {
        auto close = [weak](platform::KeyCommand&) {
            if (auto s = weak.lock()) InfoPanelStack::dismissSubpanel(*s);
        };
        commands.push_back(ResponderUtils::keyCommandWithInput("w", platform::KeyModifierCommand, "Close", close));
        commands.push_back(ResponderUtils::keyCommandWithInput(platform::KeyInputEscape, 0, std::nullopt, close));
    }
    return commands;
}

}  // namespace lumigra
