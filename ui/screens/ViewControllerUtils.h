#pragma once

// What every screen of the app shares about presenting: the one replacement of the
// present operation (a dismissable screen already shown makes room first; a presented
// stack of panels takes the request), the toolkit's choice of presentation controller
// by the kind of the presented screen, and the small hooks close buttons and class
// clusters use.

#include "platform/foundation/Error.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/presentation/PresentationController.h"
#include "platform/view/transitions/Transitioning.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class BubbleChildPresenter;
class HelpCounter;

struct ViewControllerUtils {
    // Routes every presentation through `presentViewController` below; done once.
    static void installPresentReplacement();
    // The replacement: with receiver R, screen V, flag A and completion C.
    static void presentViewController(platform::ViewController& receiver,
                                      const std::shared_ptr<platform::ViewController>& controller, bool animated,
                                      std::function<void()> completion);
    // The view layer's own presentation.
    static void dismissCurrentAndPresentViewController(platform::ViewController& receiver,
                                                       const std::shared_ptr<platform::ViewController>& controller,
                                                       bool animated, std::function<void()> completion);

    // Close buttons: dismisses the receiver, animated, unless it is already leaving or
    // nothing presents it.
    static void dismiss(platform::ViewController& receiver);
    // Ctrl+W ("Close") and Escape, both dismissing the receiver as its close button does.
    static std::vector<std::shared_ptr<platform::KeyCommand>> closeKeyCommands(const platform::ViewController& receiver);
    // "compact" on the phone-like layout, else "regular".
    static std::string preferredSizeClass();

    // The presentation controller for a presented screen by its kind, or none. Screen
    // kinds that live above the toolkit register their choice.
    using PresentationChoice = std::function<std::shared_ptr<platform::PresentationController>(
        const std::shared_ptr<platform::ViewController>& presented,
        const std::shared_ptr<platform::ViewController>& presenting)>;
    static void registerPresentationChoice(PresentationChoice choice);
    static std::shared_ptr<platform::PresentationController> presentationControllerForPresented(
        const std::shared_ptr<platform::ViewController>& presented,
        const std::shared_ptr<platform::ViewController>& presenting);

    // The transitioning delegate that answers that choice, for screens presented with
    // the custom style on behalf of a screen that is not a delegate itself.
    static std::shared_ptr<platform::TransitioningDelegate> defaultTransitioningDelegate();
    // Gives `controller` the custom style and the default delegate.
    static void useDefaultPresentation(platform::ViewController& controller);

    // Errors: an alert with the error's title and description and one "OK".
    static void presentError(platform::ViewController& receiver, const platform::ErrorPtr& error);
    // The same from any thread: hops to the main queue first.
    static void asyncPresentError(platform::ViewController& receiver, const platform::ErrorPtr& error);

    // Toasts and the bird, presented without animation.
    static void presentToastWithTitle(platform::ViewController& receiver, const std::string& title,
                                      const std::optional<std::string>& subtitle = std::nullopt,
                                      const std::optional<platform::ViewImage>& image = std::nullopt);
    static void presentToastError(platform::ViewController& receiver, const platform::ErrorPtr& error);
    static void presentBirdAnimation(platform::ViewController& receiver);
    // Shows the help group of an identifier from a screen (whatever its counter says);
    // `presentHelpGroupWithIdentifier` unless another layer installs its own.
    static std::function<void(platform::ViewController&, const std::string&)>& helpGroupPresenter();

    // Help cards (ViewControllerHelp.cpp), counted by the help layer's counters
    // (HelpServices). Each returns true only when the cards screen was presented.
    static bool presentHelpGroupIfNeededWithIdentifier(platform::ViewController& receiver, const std::string& identifier);
    static void presentHelpGroupWithIdentifier(platform::ViewController& receiver, const std::string& identifier);
    static bool presentHelpGroupWithIdentifier(platform::ViewController& receiver, const std::string& identifier,
                                               std::int64_t ifDisplayCountLessThan);
    static bool presentHelpGroupWithInfo(platform::ViewController& receiver, const std::shared_ptr<HelpCounter>& info);

    // Help bubbles: one at a time per screen, shown as often as their counters allow.
    struct HelpBubbleRequest {
        std::string identifier;
        std::shared_ptr<platform::View> sourceView;
        std::uint64_t permittedArrowDirections = 15;
        std::uint64_t permittedArrowPositions = 7;
    };
    static bool presentHelpBubbleIfNeededWithIdentifier(platform::ViewController& receiver, const std::string& identifier,
                                                        const std::shared_ptr<platform::View>& sourceView,
                                                        std::uint64_t permittedArrowDirections = 15,
                                                        std::uint64_t permittedArrowPositions = 7,
                                                        std::optional<double> topMargin = std::nullopt);
    // Without a top margin: the bubble presenter's default.
    static bool presentHelpBubbleWithIdentifier(platform::ViewController& receiver, const std::string& identifier,
                                                std::int64_t ifDisplayCountLessThan,
                                                const std::shared_ptr<platform::View>& sourceView,
                                                std::uint64_t permittedArrowDirections,
                                                std::uint64_t permittedArrowPositions,
                                                std::optional<double> topMargin = std::nullopt);
    // Presents the first request that can be shown; true when one was. A screen under
    // another (itself or a container of it presenting) shows none.
    static bool presentHelpBubbleStack(platform::ViewController& receiver, const std::vector<HelpBubbleRequest>& requests);
    // Whether the screen or a container of it presents another screen over it.
    static bool isUnderPresentedScreen(platform::ViewController& receiver);
    // Whether a child screen of the receiver (a panel shown over it, not the bubble) lies
    // over the source view's centre, so that a bubble pointing there would point at the
    // panel. Panels are children, not presented screens: isUnderPresentedScreen misses them.
    static bool isUnderChildScreen(platform::ViewController& receiver, const platform::View& sourceView);
    // After a child screen (its view `panel`) came over the receiver: a bubble whose
    // source it covers, or a bubble with a source that it overlaps, goes; any other (one
    // about the canvas itself among them) stays in sight above it.
    static void keepHelpBubbleInSight(platform::ViewController& receiver, const platform::View* panel);
    static void dismissHelpBubble(platform::ViewController& receiver);
    static void dismissHelpBubbleWithIdentifier(platform::ViewController& receiver, const std::string& identifier);
    static std::optional<std::string> presentedHelpBubbleIdentifier(const platform::ViewController& receiver);
    static std::shared_ptr<BubbleChildPresenter> bubbleChildPresenter(const platform::ViewController& receiver);
    static void setBubbleChildPresenter(platform::ViewController& receiver, std::shared_ptr<BubbleChildPresenter> presenter);

    // Cloud settings (ViewControllerCloud.cpp): an alert when sync is on or the cloud
    // cannot be reached, else the settings screen; switching sync on starts moving the
    // library into the cloud.
    static void presentCloudSettingsWithSourceView(platform::ViewController& receiver,
                                                   const std::shared_ptr<platform::View>& sourceView);
    static void presentCloudSettingsWithPreferenceIdentifier(platform::ViewController& receiver,
                                                             const std::string& preferenceIdentifier,
                                                             std::function<void(bool enabled)> completion);
    // Plays a named interface sound ("Send01"); installed by the sound layer.
    static std::function<void(const std::string&)>& interfaceSoundPlayer();
};

}  // namespace lumigra
