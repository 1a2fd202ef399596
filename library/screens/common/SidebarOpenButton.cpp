#include "library/screens/common/SidebarOpenButton.h"

#include "app/config/Config.h"
#include "library/screens/common/LibraryStyle.h"
#include "library/screens/root/RootSplitViewController.h"
#include "library/screens/root/SidebarNotifications.h"
#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/controls/Button.h"
#include "platform/view/core/View.h"

namespace lumigra::library {

SidebarOpenButton::SidebarOpenButton(const std::shared_ptr<platform::ViewController>& screen, platform::ViewColor tint,
                                     std::function<void()> changed)
    : screen_(screen), changed_(std::move(changed)) {
    // "»", the mirror of the sidebar's own "«" that puts it away.
    button_ = style::toolButton("\u00BB", [] {
        platform::NotificationCenter::defaultCenter().post(kSidebarShouldOpenNotification);
    }, tint);
    button_->setAlpha(0);
}

SidebarOpenButton::~SidebarOpenButton() = default;

void SidebarOpenButton::start() {
    if (!observers_.empty()) return;
    auto& centre = platform::NotificationCenter::defaultCenter();
    // Posted before the sidebar moves: the new state is the notification's, not the
    // root's yet.
    observers_.push_back(centre.addObserver(kSidebarWillShowNotification, nullptr,
                                            [this](const platform::Notification&) { followSidebar(false); }));
    observers_.push_back(centre.addObserver(kSidebarWillHideNotification, nullptr,
                                            [this](const platform::Notification&) { followSidebar(true); }));
    update();
}

void SidebarOpenButton::followSidebar(bool shown) {
    auto screen = screen_.lock();
    if (!screen || !RootSplitViewController::containing(*screen) || shown == shown_) return;
    // Inside the sidebar's own slide, for as long: the button fades while the title
    // beside it slides into its place (or back out of it), laid out here rather than at
    // the next pass, which would come after the animation block and jump.
    const double duration = platform::ViewAnimation::inheritedAnimationDuration().value_or(Config::defaultAnimationDuration());
    // The root still says where the sidebar is now: the screen's layout must not read
    // it back meanwhile.
    following_ = true;
    platform::View::animate(duration, [this, &screen, shown] {
        setShown(shown);
        if (screen->isViewLoaded()) screen->view()->layoutIfNeeded();
    });
    following_ = false;
}

void SidebarOpenButton::stop() { observers_.clear(); }

void SidebarOpenButton::update() {
    if (following_) return;
    auto screen = screen_.lock();
    auto root = screen ? RootSplitViewController::containing(*screen) : nullptr;
    // Floating over the screens the sidebar is in sight too (it said it would show): the
    // button would only wait under it.
    setShown(root && (root->isCollapsed() || root->displayMode() == platform::SplitViewDisplayMode::SecondaryOnly));
}

void SidebarOpenButton::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    // Inside whatever animation moves the sidebar, so the button fades as it slides.
    button_->setAlpha(shown ? 1 : 0);
    if (changed_) changed_();
}

}  // namespace lumigra::library
