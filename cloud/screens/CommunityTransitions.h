#pragma once

// The animations between the gallery and an author's page. Going to the page, the tapped
// drawing flies onto the page's splash while the gallery fades; coming back, the
// drawing on show flies back into its cell and the two screens cross-fade. On a narrow
// window the gallery's header leaves upwards (and comes back) as a shadowed snapshot.
// The animation takes a third of a second; the transition answers twice that.

#include "cloud/screens/CommunityUserViewController.h"
#include "cloud/screens/CommunityViewController.h"
#include "platform/view/transitions/Transitioning.h"

namespace lumigra::cloud {

inline constexpr double kCommunityUserTransitionDuration = 2.0 / 3.0;

class CommunityToUserTransition : public platform::AnimatedTransitioning,
                                  public std::enable_shared_from_this<CommunityToUserTransition> {
public:
    static std::shared_ptr<CommunityToUserTransition> transitionFromCommunity(std::shared_ptr<CommunityViewController> community,
                                                                              std::shared_ptr<CommunityUserViewController> user);
    double transitionDuration(platform::TransitionContext*) override { return kCommunityUserTransitionDuration; }
    void animateTransition(platform::TransitionContext& context) override;

private:
    std::shared_ptr<CommunityViewController> fromVC_;
    std::shared_ptr<CommunityUserViewController> toVC_;
};

class UserToCommunityTransition : public platform::AnimatedTransitioning,
                                  public std::enable_shared_from_this<UserToCommunityTransition> {
public:
    static std::shared_ptr<UserToCommunityTransition> transitionFromUser(std::shared_ptr<CommunityUserViewController> user,
                                                                         std::shared_ptr<CommunityViewController> community);
    double transitionDuration(platform::TransitionContext*) override { return kCommunityUserTransitionDuration; }
    void animateTransition(platform::TransitionContext& context) override;

private:
    std::shared_ptr<CommunityUserViewController> fromVC_;
    std::shared_ptr<CommunityViewController> toVC_;
};

// The header snapshot of a narrow window (nullptr on a wide one), and its place out of sight.
std::shared_ptr<platform::View> communityHeaderSnapshot(CommunityViewController& community);
platform::Rect offscreenHeaderFrame(const platform::View& snapshot);

}  // namespace lumigra::cloud
