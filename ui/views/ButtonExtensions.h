#pragma once

// Control-level pieces used across the screens: button identifiers, pointer effects,
// image content modes by name, animated hiding, menus opened from code, the click
// sound; the swipe recognizer that also follows trackpad scrolling; start and stop
// blocks for layer animations.

#include "platform/view/animation/Animation.h"
#include "platform/view/controls/Button.h"
#include "platform/view/input/PanGestureRecognizer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

struct ButtonUtils {
    static std::optional<std::string> identifier(const platform::Button& b);
    static void setIdentifier(platform::Button& b, const std::string& identifier);
    static std::optional<std::string> preferredPointerEffect(const platform::Button& b);
    // "hover" or "lift" install a pointer style; anything else removes it.
    static void setPreferredPointerEffect(platform::Button& b, const std::string& name);
    static std::optional<std::string> imageContentMode(const platform::Button& b);
    // A content-mode name ("aspect-fit", …) sets the image view's mode; others are kept
    // but change nothing.
    static void setImageContentMode(platform::Button& b, const std::string& name);
    static std::optional<platform::ContentMode> contentModeForName(const std::string& name);
    static void setHidden(platform::Button& b, bool hidden, bool animated);
    static std::shared_ptr<platform::Menu> interactiveMenu(const platform::Button& b);
    static void setInteractiveMenu(platform::Button& b, std::shared_ptr<platform::Menu> menu);
    // Installs the kept menu and opens it at once; without a kept menu, nothing.
    static void presentInteractiveMenu(platform::Button& b);
    // After the menu closes the button taps normally again.
    static void interactiveMenuDidClose(platform::Button& b);
    static void fitTitleWithImage(platform::Button& b);

    // Plays the click when a touch ends on a highlighted button (installed by the app
    // with its sound player and preference).
    static void setClickSound(std::function<void()> play);
    static void touchesWillEnd(platform::Button& b);
};

// A pan that decides once, at its first change, whether it is a swipe in its direction
// ("any", "left", "right", "up", "down"): at least twice as fast along that axis as
// across it. Follows trackpad scrolling too, and never blocks other pans.
class ScrollSwipeGestureRecognizer : public platform::PanGestureRecognizer {
public:
    static std::shared_ptr<ScrollSwipeGestureRecognizer> create(std::string direction = "right", Action action = {});
    std::string direction = "right";
    void setState(platform::GestureState state) override;
    bool canPreventGestureRecognizer(const platform::GestureRecognizer& other) const override;
    // The decision for a velocity (exposed for the screens' own checks).
    static std::optional<platform::GestureState> decide(const std::string& direction, platform::Point velocity);
};

// Start and completion blocks of a layer animation.
class CAAnimationDelegate : public platform::AnimationDelegate {
public:
    std::function<void()> startHandler;
    std::function<void()> completionHandler;
    void animationDidStart(platform::Animation&) override {
        if (startHandler) startHandler();
    }
    void animationDidStop(platform::Animation&, bool) override {
        if (completionHandler) completionHandler();
    }
};

struct AnimationUtils {
    static std::shared_ptr<CAAnimationDelegate> delegateOrNil(const platform::Animation& a);
    // The animation's block delegate, replacing a delegate of another kind.
    static std::shared_ptr<CAAnimationDelegate> makeDelegate(platform::Animation& a);
    static void setStartHandler(platform::Animation& a, std::function<void()> h) { makeDelegate(a)->startHandler = std::move(h); }
    static void setCompletionHandler(platform::Animation& a, std::function<void()> h) {
        makeDelegate(a)->completionHandler = std::move(h);
    }
};

}  // namespace lumigra
