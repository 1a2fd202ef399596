#pragma once

// The animations between the library's folders screen and the gallery. Going in, the
// centred folder cover leaves (upwards on a narrow window; to the right, growing, on a
// wide one), the other covers slide off, the gallery's pictures fly out from the middle
// into their cells and the gallery fades in. Coming back plays the same in reverse: the
// pictures shrink into the middle as the gallery fades and the covers come back. Both
// take 0.25 s, ease in and out, and can be scrubbed or cancelled by a gesture (a
// cancelled run leaves both screens as they were, no copy left behind).
//
// The folders screen lives in the library, which this module does not see: it takes
// part through `CommunityFoldersScreen`, which the program implements over it.

#include "cloud/screens/CommunityViewController.h"
#include "ui/screens/transitions/InteractiveTransition.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra::cloud {

class CommunityFoldersScreen {
public:
    virtual ~CommunityFoldersScreen() = default;
    virtual std::shared_ptr<platform::ViewController> viewController() const = 0;
    // The carousel, hidden while the transition runs.
    virtual std::shared_ptr<platform::View> collectionView() const = 0;
    // A new view showing the centred folder's cover, framed in window coordinates.
    virtual std::shared_ptr<platform::View> mainFolderView() const = 0;
    // Copies of the other visible covers, framed in window coordinates.
    virtual std::vector<std::shared_ptr<platform::View>> otherFoldersViews() const = 0;
};

// The shared part of both directions: four phases, each an animation and a completion.
class CommunityFoldersTransition : public InteractiveTransition {
public:
    double transitionDuration(platform::TransitionContext*) override;
    void animationEnded(bool transitionCompleted) override;

    // The size a picture starts from (forward) or ends at (back): fitted into the limits.
    static platform::Size fittedSize(platform::Size size, platform::Size limit);
    // Where the centred cover is out of sight, as a transform of its frame in a container.
    static platform::AffineTransform mainFolderAwayTransform(const platform::Rect& frame, const platform::Size& container,
                                                             bool narrow);

protected:
    CommunityFoldersTransition(std::shared_ptr<CommunityFoldersScreen> folders, std::shared_ptr<CommunityViewController> community);
    using Phase = std::pair<std::function<void()>, std::function<void(bool)>>;
    std::shared_ptr<platform::ViewPropertyAnimator> animatorFor(std::vector<Phase> phases);
    // The views that fly, in the order they are stacked: the gallery's pictures between
    // their cells and the middle, the other covers between their places and the sides,
    // the centred cover between its place and out of sight (towards the gallery: leaving).
    void addFlights(std::vector<Phase>& phases, platform::View& container, const std::shared_ptr<platform::View>& mainFolder,
                    bool narrow, bool towardsGallery);

    std::shared_ptr<CommunityFoldersScreen> folders_;
    std::shared_ptr<CommunityViewController> community_;

private:
    std::vector<std::function<void(bool)>> completions_;
};

class FoldersToCommunityTransition : public CommunityFoldersTransition {
public:
    static std::shared_ptr<FoldersToCommunityTransition> transitionFromFolders(std::shared_ptr<CommunityFoldersScreen> folders,
                                                                               std::shared_ptr<CommunityViewController> community);

protected:
    using CommunityFoldersTransition::CommunityFoldersTransition;
    std::shared_ptr<platform::ViewPropertyAnimator> makeAnimator(platform::TransitionContext& context) override;
};

class CommunityToFoldersTransition : public CommunityFoldersTransition {
public:
    static std::shared_ptr<CommunityToFoldersTransition> transitionFromCommunity(std::shared_ptr<CommunityViewController> community,
                                                                                 std::shared_ptr<CommunityFoldersScreen> folders);

protected:
    using CommunityFoldersTransition::CommunityFoldersTransition;
    std::shared_ptr<platform::ViewPropertyAnimator> makeAnimator(platform::TransitionContext& context) override;
};

}  // namespace lumigra::cloud
