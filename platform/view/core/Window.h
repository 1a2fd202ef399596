#pragma once

// The top of a view tree: it owns the root view controller's view, knows its traits
// (size classes from its size, appearance, display scale) and safe-area insets, and
// turns input events into touches for views and gesture recognizers, presses and key
// commands for the responder chain.

#include "platform/view/core/View.h"
#include "platform/view/input/GestureArbiter.h"
#include "platform/view/input/KeyInput.h"

#include <map>
#include <memory>
#include <vector>

namespace lumigra::platform {

class ViewController;

class Window : public View {
public:
    static std::shared_ptr<Window> create(const Rect& frame);
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(const std::shared_ptr<ViewController>& controller);

    void makeKeyAndVisible();
    bool isKeyWindow() const;
    static std::shared_ptr<Window> keyWindow();
    static std::vector<std::shared_ptr<Window>> allWindows();

    TraitCollection windowTraits() const { return traits_; }
    void setInterfaceStyle(InterfaceStyle style);
    void setDisplayScale(double scale);
    EdgeInsets windowSafeAreaInsets() const { return safeInsets_; }
    void setWindowSafeAreaInsets(const EdgeInsets& insets);

    // Input in window coordinates.
    void sendTouchEvent(const Event& event);
    void sendScrollEvent(const Event& event);
    void sendHoverEvent(const Event& event);
    void sendNativeGestureEvent(const Event& event);
    // A pointer's secondary (right) button: the long press of the view under the pointer,
    // or of the nearest view above it that has one, is recognised at once, so the menus
    // a long press brings up open on a right click. Whether one was.
    bool sendSecondaryPress(Point windowLocation);
    // Whether the hit test under way places a touch that begins (rather than finding the
    // view under a hovering pointer, a scroll or a touchpad gesture): a view may stop a
    // touch that other input passes through.
    bool isHitTestingTouch() const { return hitTestingTouch_; }
    // Returns whether a key command or a responder handled the press.
    bool sendKeyPress(const KeyPress& press);

    std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }
    void setFirstResponder(const std::shared_ptr<Responder>& responder) { firstResponder_ = responder; }

    // Lays out every view that asked for it (before drawing a frame).
    void layoutIfNeededForDisplay() { layoutIfNeeded(); }

    std::shared_ptr<View> owningViewForLayout() const override { return nullptr; }
    void layoutSubviews() override;

protected:
    Window();
    void didCreate() override;

private:
    void updateTraits();
    void setBoundsHook();
    std::shared_ptr<ViewController> rootViewController_;
    TraitCollection traits_;
    EdgeInsets safeInsets_;
    std::shared_ptr<GestureArbiter> arbiter_;
    std::weak_ptr<Responder> firstResponder_;
    std::map<std::uint64_t, bool> ignoredTouches_;
    bool hitTestingTouch_ = false;
    friend class View;
};

}  // namespace lumigra::platform
