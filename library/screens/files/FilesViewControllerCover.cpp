// The files screen's cover: reading it, placing it beside the grid, sliding it with the
// sidebar, its cloud button and the drag on it that closes the folder.

#include "library/screens/files/FilesViewController.h"

#include "app/config/Config.h"
#include "library/disk/LibraryLayout.h"
#include "library/screens/cloudsettings/CloudSettingsViewController.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "library/screens/root/SidebarNotifications.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/core/TraitCollection.h"
#include "platform/view/navigation/NavigationController.h"

#include <utility>

namespace lumigra::library {

using platform::Rect;

void FilesViewController::installFolderCover() {
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    folderCover_->cloudAction = [weak] {
        if (auto screen = weak.lock()) screen->changeFolderVisibility();
    };
    auto follow = [weak](platform::GestureRecognizer& recognizer) {
        auto screen = weak.lock();
        if (!screen) return;
        auto& pan = static_cast<platform::PanGestureRecognizer&>(recognizer);
        // Only the form the screen has now closes the folder.
        if (&pan != screen->closingPan().get()) {
            if (pan.state() == platform::GestureState::Began) pan.setState(platform::GestureState::Cancelled);
            return;
        }
        const auto* root = screen->view().get();
        screen->panCover(pan.state(), pan.locationInView(root), pan.velocityInView(root));
    };
    coverPan_ = platform::PanGestureRecognizer::create(follow);
    coverPan_->name = "folder-close-pan";
    coverPan_->maximumNumberOfTouches = 1;
    folderCover_->view()->addGestureRecognizer(coverPan_);
    barPan_ = platform::PanGestureRecognizer::create(follow);
    barPan_->name = "folder-close-pan-narrow";
    barPan_->maximumNumberOfTouches = 1;
    titleBar_->addGestureRecognizer(barPan_);
}

void FilesViewController::reloadFolderAnimated(bool animated) {
    if (!folderCover_ || !isViewLoaded()) return;
    // Read now: a refresh still being read on a worker would be older.
    ++folderCoverReads_;
    folderCover_->reload(folderURL_, animated && !compact_);
    view()->setNeedsLayout();
}

void FilesViewController::applicationWillEnterForeground() {
    if (!folderCover_ || !isViewLoaded()) return;
    folderCover_->forget();
    reloadFolderAnimated(false);
}

double FilesViewController::layoutFolderView(const Rect& area) {
    if (compact_) {
        hideFolderView();
        return 0;
    }
    auto cover = folderCover_->view();
    cover->setHidden(false);
    folderCover_->layout(area);
    return FilesFolderCover::gridStartIn(area, folderCover_->leadingOffset());
}

void FilesViewController::hideFolderView() {
    folderCover_->view()->setHidden(true);
    if (auto old = folderCover_->fadingCover()) old->removeFromSuperview();
}

void FilesViewController::observeSidebar() {
    // Where the sidebar is now, without moving.
    auto root = RootSplitViewController::containing(*this);
    const double now = FilesFolderCover::leadingOffsetForSidebar(root && root->isSidebarOpen());
    if (now != folderCover_->leadingOffset()) {
        folderCover_->setLeadingOffset(now);
        view()->setNeedsLayout();
    }
    if (!sidebarObservers_.empty()) return;
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    auto follow = [weak](bool open) {
        return [weak, open](const platform::Notification&) {
            auto screen = weak.lock();
            if (screen && RootSplitViewController::containing(*screen)) screen->updateFolderViewForSidebarOpen(open, true);
        };
    };
    auto& centre = platform::NotificationCenter::defaultCenter();
    sidebarObservers_.push_back(centre.addObserver(kSidebarWillShowNotification, nullptr, follow(true)));
    sidebarObservers_.push_back(centre.addObserver(kSidebarWillHideNotification, nullptr, follow(false)));
}

void FilesViewController::updateFolderViewForSidebarOpen(bool open, bool animated) {
    // A narrow screen has no cover to move.
    if (compact_ || !isViewLoaded()) return;
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    auto slide = [weak, open] {
        auto screen = weak.lock();
        if (!screen) return;
        screen->folderCover_->setLeadingOffset(FilesFolderCover::leadingOffsetForSidebar(open));
        screen->view()->setNeedsLayout();
        screen->view()->layoutIfNeeded();
    };
    // The bubbles pointed where things were: offered again where they are now.
    auto done = [weak](bool) {
        auto screen = weak.lock();
        if (!screen || !screen->view()->window()) return;
        ViewControllerUtils::dismissHelpBubble(*screen);
        ViewControllerUtils::presentHelpBubbleStack(*screen, screen->helpBubbleStack());
    };
    if (!animated) {
        platform::View::performWithoutAnimation(slide);
        platform::DispatchQueue::main()->async([done] { done(true); });
        return;
    }
    // Told from inside the sidebar's own slide, the cover moves with it, for as long.
    const double duration = platform::ViewAnimation::inheritedAnimationDuration().value_or(Config::defaultAnimationDuration());
    platform::View::animate(duration, slide, done);
}

void FilesViewController::changeFolderVisibility() {
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    // The badge follows the switch as the user turns it.
    CloudSettingsViewController::presentPanelForFolder(*this, folderURL_, presenter_, [weak] {
        if (auto screen = weak.lock()) screen->reloadFolderAnimated(false);
    });
}

void FilesViewController::folderEntriesChanged(const std::vector<Path>& entries) {
    const bool appearance =
        std::any_of(entries.begin(), entries.end(), [](const Path& entry) { return LibraryLayout::isFolderSettingsURL(entry); });
    if (!appearance) return;
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    platform::DispatchQueue::main()->async([weak] {
        if (auto screen = weak.lock()) screen->reloadFolderAnimated(true);
    });
}

void FilesViewController::scheduleFolderCoverRefresh() {
    if (folderCoverRefreshPending_ || !isViewLoaded()) return;
    folderCoverRefreshPending_ = true;
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    platform::DispatchQueue::main()->async([weak] {
        auto screen = weak.lock();
        if (!screen) return;
        screen->folderCoverRefreshPending_ = false;
        if (!screen->folderCover_ || !screen->isViewLoaded()) return;
        // Counting the drawings lists the whole folder (thousands of entries, three times
        // over with its appearance file): that is a worker's job, or the frame that hands
        // the grid its listing runs long. Changes that come meanwhile start a newer read,
        // and only the newest read is shown.
        const Path folder = screen->folderURL_;
        const auto read = ++screen->folderCoverReads_;
        platform::DispatchQueue::global()->async([weak, folder, read] {
            auto content = std::make_shared<FolderCoverContent>(FilesFolderCover::read(folder));
            platform::DispatchQueue::main()->async([weak, folder, read, content] {
                auto screen = weak.lock();
                if (!screen || read != screen->folderCoverReads_ || !isEqualToURL(folder, screen->folderURL_) ||
                    !screen->isViewLoaded())
                    return;
                screen->folderCover_->apply(folder, std::move(*content), !screen->compact_);
                screen->view()->setNeedsLayout();
            });
        });
    });
}

void FilesViewController::panCover(platform::GestureState state, platform::Point location, platform::Point velocity) {
    auto& transitions = *LibraryTransitions::shared();
    // Wide: across the screen, towards its middle. Narrow: down it, from the bar.
    const double along = compact_ ? location.y : location.x;
    const double speed = compact_ ? velocity.y : velocity.x;
    switch (state) {
    case platform::GestureState::Began: {
        if (isSelecting() || isDragging() || busy_) {
            if (const auto& pan = closingPan(); pan && pan->state() == platform::GestureState::Began)
                pan->setState(platform::GestureState::Cancelled);
            return;
        }
        // The grid stops where it is; the drag takes over.
        collectionView_->setContentOffset(collectionView_->contentOffset(), false);
        if (compact_) closePan_.prepareVertical(along, titleBar_->frame().midY(), view()->bounds().size.height);
        else closePan_.prepare(along, folderCover_->view()->frame().midX(), view()->bounds().size.width);
        ViewControllerUtils::dismissHelpBubbleWithIdentifier(*this, "files.close-folder");
        // Over the narrow window's sidebar there is no folder closing to follow: the drag
        // is measured all the same, and goes back only when let go as a close.
        closePanDeferred_ = !closesOntoCarousel();
        if (closePanDeferred_) return;
        transitions.beginInteractive();
        navigateToFolders();
        // A stack without the folders' transition just goes back; nothing to follow.
        if (!transitions.isInteractive()) transitions.endInteractive(false);
        else transitions.updateInteractive(closePan_.progress(along));
        return;
    }
    case platform::GestureState::Changed:
        if (!closePanDeferred_) transitions.updateInteractive(closePan_.progress(along));
        return;
    case platform::GestureState::Ended:
        if (std::exchange(closePanDeferred_, false)) {
            if (!closePan_.wasCancelled(along, speed)) navigateToFolders();
            return;
        }
        transitions.endInteractive(!closePan_.wasCancelled(along, speed));
        return;
    case platform::GestureState::Cancelled:
    case platform::GestureState::Failed:
        if (!std::exchange(closePanDeferred_, false)) transitions.endInteractive(false);
        return;
    case platform::GestureState::Possible: return;
    }
}

bool FilesViewController::closesOntoCarousel() const {
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(parentViewController());
    if (!navigation) return false;
    const auto& stack = navigation->viewControllers();
    return stack.size() >= 2 && stack.back().get() == this &&
           std::dynamic_pointer_cast<FoldersViewController>(stack[stack.size() - 2]) != nullptr;
}

}  // namespace lumigra::library
