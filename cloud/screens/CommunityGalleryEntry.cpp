/*
 * Opens the gallery from a given host and chooses how a navigation stack animates around it. The
 * stack asks the delegate for an animator, then for an interaction controller, and tells it before
 * and after a screen is shown. The delegate tries its own cases first and passes the rest to the
 * next delegate, which it holds weakly; if that one is gone or was not given, the answer is null.
 */
#include "cloud/screens/CommunityGalleryEntry.h"

#include "cloud/screens/CommunityReportViewController.h"
#include "cloud/screens/CommunityTransitions.h"
#include "cloud/screens/CommunityUserViewController.h"
#include "platform/view/presentation/PresentationController.h"

#include <QUrl>

namespace lumigra::cloud {

using namespace platform;

bool isCommunityLink(const std::string& argument) {
    const QUrl url(QString::fromStdString(argument));
    return url.scheme().toLower() == "lumigra" && url.host().toLower() == "community";
}

std::shared_ptr<CommunityViewController> presentCommunityGallery(ViewController& host) {
    auto gallery = CommunityViewController::communityViewController();
    auto navigation = dynamic_cast<NavigationController*>(&host);
    // The host may be the stack itself or sit directly in one. Only the immediate parent is looked
    // at, so a host nested deeper gets the full screen presentation.
    if (!navigation) navigation = dynamic_cast<NavigationController*>(host.parentViewController().get());
    if (navigation) {
        navigation->pushViewController(gallery, true);
        return gallery;
    }
    auto stack = NavigationController::create(gallery);
    stack->loadViewIfNeeded();  // the bar is made with the view: hidden after it
    stack->setNavigationBarHidden(true);
    // One delegate serves each stack made here and lives as long as the process. It has no next
    // delegate and no folders adapter, so it animates only between the gallery and an author's
    // page.
    static auto delegate = std::make_shared<CommunityNavigationDelegate>();
    stack->delegate = delegate;
    stack->modalPresentationStyle = ModalPresentationStyle::FullScreen;
    // It covers the window: when the window grows or shrinks, so does the gallery, and
    // its grid lays its columns out for the new size.
    stack->view()->autoresizingMask = FlexibleWidth | FlexibleHeight;
    host.presentViewController(stack, true);
    return gallery;
}

std::shared_ptr<AnimatedTransitioning> CommunityNavigationDelegate::animationControllerForOperation(
    NavigationController& navigation, NavigationOperation operation, const std::shared_ptr<ViewController>& from,
    const std::shared_ptr<ViewController>& to) {
    // On a push the gallery is the screen being left, on a pop the one returned to. Swapping the
    // roles lets one test cover both ways.
    auto gallery = std::dynamic_pointer_cast<CommunityViewController>(operation == NavigationOperation::Push ? from : to);
    auto user = std::dynamic_pointer_cast<CommunityUserViewController>(operation == NavigationOperation::Push ? to : from);
    if (gallery && user) {
        if (operation == NavigationOperation::Push) return CommunityToUserTransition::transitionFromCommunity(gallery, user);
        return UserToCommunityTransition::transitionFromUser(user, gallery);
    }
    const bool push = operation == NavigationOperation::Push;
    // Here the gallery is the screen that arrives on a push and leaves on a pop, and the adapter
    // is asked about the other one. If it returns null, the choice falls through to the next
    // delegate.
    if (auto community = std::dynamic_pointer_cast<CommunityViewController>(push ? to : from); community && foldersScreen_)
        if (auto folders = foldersScreen_(push ? from : to)) {
            if (push) return FoldersToCommunityTransition::transitionFromFolders(folders, community);
            return CommunityToFoldersTransition::transitionFromCommunity(community, folders);
        }
    if (auto next = next_.lock()) return next->animationControllerForOperation(navigation, operation, from, to);
    return nullptr;
}

std::shared_ptr<InteractiveTransitioning> CommunityNavigationDelegate::interactionControllerForAnimationController(
    NavigationController& navigation, const std::shared_ptr<AnimatedTransitioning>& animator) {
    // The folders transitions drive themselves (a gesture may scrub them).
    if (auto folders = std::dynamic_pointer_cast<CommunityFoldersTransition>(animator)) return folders;
    if (auto next = next_.lock()) return next->interactionControllerForAnimationController(navigation, animator);
    return nullptr;
}

void CommunityNavigationDelegate::willShowViewController(NavigationController& navigation,
                                                         const std::shared_ptr<ViewController>& shown, bool animated) {
    // The next delegate goes first, so that if it shows the bar, hiding it here still has the last
    // word.
    if (auto next = next_.lock()) next->willShowViewController(navigation, shown, animated);
    if (std::dynamic_pointer_cast<CommunityViewController>(shown) || std::dynamic_pointer_cast<CommunityUserViewController>(shown))
        navigation.setNavigationBarHidden(true);
}

void CommunityNavigationDelegate::didShowViewController(NavigationController& navigation, const std::shared_ptr<ViewController>& shown,
                                                        bool animated) {
    if (auto next = next_.lock()) next->didShowViewController(navigation, shown, animated);
}

}  // namespace lumigra::cloud
