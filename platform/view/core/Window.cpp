/*
 * Keeps the process-wide list of windows and the key window as weak references, and routes host
 * input into the view tree. Touches are hit-tested and given a view before they go to the gesture
 * arbiter, scroll, hover and native gestures go to it directly, and key presses climb the
 * responder chain. Trait setters compare against a copy of the old traits and notify the tree only
 * on a real change. A window joins the list in didCreate, so it has to be built through create or
 * View::make.
 */
#include "platform/view/core/Window.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/KeyRouting.h"
#include "platform/view/core/MainThread.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/text/TextInputClient.h"
#include "platform/view/text/TextView.h"

#include <algorithm>

namespace lumigra::platform {

namespace {
// Entries are weak, so being listed doesn't keep a window alive; dead ones stay until allWindows
// next sweeps them out.
std::vector<std::weak_ptr<Window>>& windows() {
    static std::vector<std::weak_ptr<Window>> list;
    return list;
}
std::weak_ptr<Window>& keyWindowRef() {
    static std::weak_ptr<Window> key;
    return key;
}
}  // namespace

// The arbiter gets a plain reference because no shared_ptr to the window exists yet during
// construction.
Window::Window() { arbiter_ = std::make_shared<GestureArbiter>(*this); }

Window::~Window() = default;

// Traits are worked out right after the frame is set, so they match the size before the first
// layout.
std::shared_ptr<Window> Window::create(const Rect& frame) {
    auto w = View::make<Window>();
    w->setFrame(frame);
    w->updateTraits();
    return w;
}

void Window::didCreate() {
    View::didCreate();
    // shared_from_this needs an owning shared_ptr, which is why this registration waits for
    // didCreate instead of running in the constructor.
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    window_ = self;
    windows().push_back(self);
    setBackgroundColor(ViewColor::white());
}

std::vector<std::shared_ptr<Window>> Window::allWindows() {
    std::vector<std::shared_ptr<Window>> out;
    std::erase_if(windows(), [](const auto& w) { return w.expired(); });
    for (auto& w : windows())
        if (auto s = w.lock()) out.push_back(s);
    return out;
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    assertMainThread("Window::setRootViewController");
    if (rootViewController_ == controller) return;
    // An old controller whose view was never loaded is skipped, so its view isn't requested just
    // to be removed. Otherwise the removal sits between the begin and end of its appearance
    // transition, and is complete before the new controller is stored.
    if (rootViewController_ && rootViewController_->isViewLoaded()) {
        auto old = rootViewController_;
        old->beginAppearanceTransition(false);
        old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    rootViewController_ = controller;
    if (!controller) return;
    auto view = controller->view();
    view->setFrame(bounds());
    view->autoresizingMask = FlexibleWidth | FlexibleHeight;
    controller->beginAppearanceTransition(true);
    addSubview(view);
    controller->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
    keyWindowRef() = std::static_pointer_cast<Window>(shared_from_this());
    setHidden(false);
    // Layout code outside the view layer asks the foundation about the key window.
    DisplayTraits::setKeyWindowProvider([]() -> std::optional<WindowDescription> {
        // The key window is looked up on each call, so the provider follows later changes of key
        // window and answers nullopt once that window is gone.
        auto key = keyWindowRef().lock();
        if (!key) return std::nullopt;
        return WindowDescription{key.get(), key->bounds().size, key->windowTraits()};
    });
}

bool Window::isKeyWindow() const { return keyWindowRef().lock().get() == this; }
std::shared_ptr<Window> Window::keyWindow() { return keyWindowRef().lock(); }

// Recomputes the traits from the current bounds while carrying over interface style and display
// scale. It runs on every layout of the window, so the comparison is what keeps an unchanged size
// from notifying the whole tree.
void Window::updateTraits() {
    TraitCollection previous = traits_;
    Rect b = bounds();
    traits_ = traitsForWindowSize(b.width(), b.height(), traits_.interfaceStyle,
                                             traits_.displayScale);
    if (!(previous == traits_)) propagateTraitChange(previous);
}

void Window::layoutSubviews() {
    // Traits come first, so subviews are laid out with the size classes of the new bounds.
    updateTraits();
    View::layoutSubviews();
}

void Window::setInterfaceStyle(InterfaceStyle style) {
    TraitCollection previous = traits_;
    traits_.interfaceStyle = style;
    if (!(previous == traits_)) propagateTraitChange(previous);
}

void Window::setDisplayScale(double scale) {
    TraitCollection previous = traits_;
    traits_.displayScale = scale;
    if (!(previous == traits_)) propagateTraitChange(previous);
}

void Window::setWindowSafeAreaInsets(const EdgeInsets& insets) {
    safeInsets_ = insets;
    setNeedsLayout();
}

// Forwards a copy of the event holding just the accepted touches. For example, if touch 1 moves
// while touch 2 begins where no view is hit, 2 is noted in ignoredTouches_ and the arbiter sees 1
// alone; later moves of 2 are dropped until it ends.
void Window::sendTouchEvent(const Event& event) {
    assertMainThread("Window::sendTouchEvent");
    auto self = shared_from_this();
    Event filtered = event;
    filtered.allTouches.clear();
    for (auto& t : event.allTouches) {
        if (t->phase == TouchPhase::Began) {
            // While an animation that does not allow interaction runs, new touches are
            // ignored for their whole life.
            std::shared_ptr<View> hit;
            if (ViewAnimation::nonInteractiveAnimationsRunning() == 0) {
                // The flag is raised for this one hit test, so a view's hitTest can tell a
                // beginning touch from other input.
                hitTestingTouch_ = true;
                hit = hitTest(t->windowLocation);
                hitTestingTouch_ = false;
            }
            if (!hit) {
                ignoredTouches_[t->identifier] = true;
                continue;
            }
            t->view = hit;
            t->window = std::static_pointer_cast<Window>(shared_from_this());
        }
        if (ignoredTouches_.count(t->identifier)) {
            // The entry has to go when the touch finishes, or a new touch reusing the identifier
            // would be dropped too.
            if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled) ignoredTouches_.erase(t->identifier);
            continue;
        }
        filtered.allTouches.push_back(t);
    }
    if (!filtered.allTouches.empty()) arbiter_->handleTouches(filtered);
}

// A recognizer's action may close this window while the event is still being routed
// (as with touches): the window, and the input routing it owns, stay until the end.
void Window::sendScrollEvent(const Event& event) {
    auto self = shared_from_this();
    arbiter_->handleScroll(event);
}
void Window::sendHoverEvent(const Event& event) {
    auto self = shared_from_this();
    arbiter_->handleHover(event);
}
void Window::sendNativeGestureEvent(const Event& event) {
    auto self = shared_from_this();
    arbiter_->handleNativeGesture(event);
}

bool Window::sendSecondaryPress(Point windowLocation) {
    assertMainThread("Window::sendSecondaryPress");
    auto self = shared_from_this();
    if (ViewAnimation::nonInteractiveAnimationsRunning() != 0) return false;
    for (auto view = hitTest(windowLocation); view; view = view->superview()) {
        // A copy of the list, since a recognizer's handler may add or remove recognizers while the
        // loop runs.
        const auto recognizers = view->gestureRecognizers();
        for (const auto& recognizer : recognizers)
            if (auto press = std::dynamic_pointer_cast<LongPressGestureRecognizer>(recognizer))
                if (press->recognizeSecondaryPress(windowLocation)) return true;
    }
    return false;
}

bool Window::sendKeyPress(const KeyPress& press) {
    std::shared_ptr<Responder> start = KeyRouting::startResponder(*this);
    // While text is being typed, a key without Command, Control or Option is text: it
    // goes to the text first, and only what the text leaves may act as a shortcut.
    // Escape and Tab stay with the shortcuts, and so does Return in a one-line field,
    // where it ends the typing and confirms the screen.
    const std::string& key = press.charactersIgnoringModifiers;
    // Return counts as confirming unless the start responder is a TextView, where it is typed as a
    // new line.
    const bool confirms = key == "\x1b" || key == "\t" ||
                          ((key == "\r" || key == "\n") && !dynamic_cast<TextView*>(start.get()));
    const bool typing = dynamic_cast<TextInputClient*>(start.get()) && !confirms &&
                        !(press.modifierFlags & (KeyModifierCommand | KeyModifierControl | KeyModifierAlternate));
    // A press that the text declines goes on to the key commands and then up the chain, where the
    // start responder is offered it again.
    if (typing && (press.phase == KeyPress::Phase::Began ? start->pressesBegan({press}) : start->pressesEnded({press})))
        return true;
    // Commands are matched on the press and not the release, so one keystroke runs a command once.
    // The match nearest the start responder wins, and it counts as handled even without an action.
    if (press.phase == KeyPress::Phase::Began) {
        for (auto r = start; r; r = r->nextResponder())
            for (auto& command : r->keyCommands())
                if (command && command->matches(press)) {
                    if (command->action) command->action(*command);
                    return true;
                }
    }
    for (auto r = start; r; r = r->nextResponder()) {
        bool handled = press.phase == KeyPress::Phase::Began ? r->pressesBegan({press}) : r->pressesEnded({press});
        if (handled) return true;
    }
    return false;
}

}  // namespace lumigra::platform
