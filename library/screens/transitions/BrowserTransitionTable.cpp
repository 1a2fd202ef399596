#include "library/screens/transitions/BrowserTransitionTable.h"

#include "app/config/Config.h"
#include "canvas/layerspanel/PaperSettingsViewController.h"
#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/transitions/ChangeFolderToFilesTransition.h"
#include "library/screens/transitions/FilesToChangeFolderTransition.h"
#include "library/screens/transitions/FilesToFoldersTransition.h"
#include "library/screens/transitions/FoldersToFilesTransition.h"
#include "ui/screens/transitions/LaunchScreenRole.h"
#include "ui/screens/transitions/SimpleTransitions.h"
#include "ui/screens/transitions/TransitionRequest.h"

namespace lumigra::library {

namespace {

// Slide directions (SimpleTransitions): the new screen comes in from the top (1) or the
// right (2); the old one leaves upward (4) or to the right (7).
constexpr std::int64_t kSlideInFromTop = 1, kSlideInFromRight = 2, kSlideOutUp = 4, kSlideOutRight = 7;

BrowserTransitionTable::Choice decided(std::shared_ptr<platform::AnimatedTransitioning> animator) {
    return {true, std::move(animator)};
}

std::shared_ptr<platform::AnimatedTransitioning> requestedBy(const platform::ViewController& to) {
    const auto* request = dynamic_cast<const TransitionRequest*>(&to);
    if (!request) return nullptr;
    switch (request->wantedTransitionAnimation) {
    case TransitionRequest::kPushFromTop: return PushTransition::pushTransitionWithDirection(0);
    case TransitionRequest::kPushFromBottom: return PushTransition::pushTransitionWithDirection(1);
    case TransitionRequest::kSlideUp: return SlideTransition::slideTransitionWithDirection(0, Config::defaultAnimationDuration());
    default: return nullptr;
    }
}

template <class Screen>
bool is(const platform::ViewController& screen) {
    return dynamic_cast<const Screen*>(&screen) != nullptr;
}

}  // namespace

BrowserTransitionTable::Choice BrowserTransitionTable::choose(const platform::ViewController& from,
                                                              const platform::ViewController& to, bool vertical) {
    if (auto requested = requestedBy(to)) return decided(requested);
    if (is<LaunchScreenRole>(from)) return decided(SlideTransition::slideTransitionWithDirection(kSlideOutUp));
    if (is<PaperSettingsViewController>(to))
        return decided(SlideTransition::slideTransitionWithDirection(vertical ? kSlideInFromRight : kSlideInFromTop));
    if (is<PaperSettingsViewController>(from))
        return decided(SlideTransition::slideTransitionWithDirection(vertical ? kSlideOutRight : kSlideOutUp));
    // On a narrow window the change-folder screen looks like the folders screen: the
    // drawings shrink into its centred cover as into a folder's, and spread out again
    // from it, whichever screen comes next.
    if (is<FilesViewController>(from) && is<ChangeFolderViewController>(to))
        return decided(vertical ? std::shared_ptr<platform::AnimatedTransitioning>(std::make_shared<FilesToFoldersTransition>())
                                : std::make_shared<FilesToChangeFolderTransition>());
    if (is<ChangeFolderViewController>(from)) {
        if (vertical) return decided(std::make_shared<FoldersToFilesTransition>());
        // The heap lands on a files screen; towards any other screen the stack's own push.
        return decided(is<FilesViewController>(to) ? std::make_shared<ChangeFolderToFilesTransition>() : nullptr);
    }
    return {};
}

}  // namespace lumigra::library
