#include "library/screens/common/SidebarOpenButton.h"

#include "library/screens/common/LibraryStyle.h"
#include "library/screens/root/RootSplitViewController.h"
#include "library/screens/root/SidebarNotifications.h"
#include "platform/view/controls/Button.h"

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
    observers_.push_back(centre.addObserver(kSidebarWillShowNotification, nullptr, [this](const platform::Notification&) {
        if (auto screen = screen_.lock(); screen && RootSplitViewController::containing(*screen)) setShown(false);
    }));
    observers_.push_back(centre.addObserver(kSidebarWillHideNotification, nullptr, [this](const platform::Notification&) {
        if (auto screen = screen_.lock(); screen && RootSplitViewController::containing(*screen)) setShown(true);
    }));
    update();
}

void SidebarOpenButton::stop() { observers_.clear(); }

void SidebarOpenButton::update() {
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
