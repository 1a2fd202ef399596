#pragma once

// The one way into the community gallery. A host inside a navigation stack (the
// library's) gets the gallery pushed onto it; any other host presents it full screen in
// a stack of its own, which it leaves by its back button or Command-W. The
// "lumigra://community" link opens it the same way.

#include "cloud/screens/CommunityFoldersTransitions.h"
#include "cloud/screens/CommunityViewController.h"
#include "platform/view/navigation/NavigationController.h"

#include <string>

namespace lumigra::cloud {

inline constexpr const char* kCommunityLink = "lumigra://community";
bool isCommunityLink(const std::string& argument);

std::shared_ptr<CommunityViewController> presentCommunityGallery(platform::ViewController& host);

// Chooses the animations between the gallery and an author's page, and between the
// folders screen and the gallery (when `foldersScreen` recognises the folders screen),
// and hands every other push and pop to `next` (the library's own delegate).
class CommunityNavigationDelegate : public platform::NavigationControllerDelegate {
public:
    using FoldersScreenAdapter =
        std::function<std::shared_ptr<CommunityFoldersScreen>(const std::shared_ptr<platform::ViewController>&)>;
    explicit CommunityNavigationDelegate(std::weak_ptr<platform::NavigationControllerDelegate> next = {},
                                         FoldersScreenAdapter foldersScreen = nullptr)
        : next_(std::move(next)), foldersScreen_(std::move(foldersScreen)) {}
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForOperation(
        platform::NavigationController& navigation, platform::NavigationOperation operation,
        const std::shared_ptr<platform::ViewController>& from, const std::shared_ptr<platform::ViewController>& to) override;
    std::shared_ptr<platform::InteractiveTransitioning> interactionControllerForAnimationController(
        platform::NavigationController& navigation, const std::shared_ptr<platform::AnimatedTransitioning>& animator) override;
    // The gallery and an author's page bring their own header: the stack's bar hides over them.
    void willShowViewController(platform::NavigationController& navigation, const std::shared_ptr<platform::ViewController>& shown,
                                bool animated) override;
    void didShowViewController(platform::NavigationController& navigation, const std::shared_ptr<platform::ViewController>& shown,
                               bool animated) override;

private:
    std::weak_ptr<platform::NavigationControllerDelegate> next_;
    FoldersScreenAdapter foldersScreen_;
};

}  // namespace lumigra::cloud
