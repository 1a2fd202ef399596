/*
 * Extra settings for a button live in its associated storage under the keys below, and the setters
 * also carry them over to the button's live properties where there is something to apply. A kept
 * menu touches the button only between presentInteractiveMenu and interactiveMenuDidClose. The
 * swipe recognizer filters its own state changes, turning the first decisive movement into an end
 * or a failure. The animation helpers hang start and completion blocks on one delegate per
 * animation.
 */
#include "ui/views/ButtonExtensions.h"

#include "platform/view/animation/ViewAnimation.h"
#include "ui/views/ToolkitSupport.h"

#include <cmath>
#include <map>

namespace lumigra {

using namespace platform;

namespace {
const AssociationKey<std::string> kButtonIdentifier{"identifier"};
const AssociationKey<std::string> kPointerEffect{"preferredPointerEffect"};
const AssociationKey<std::string> kImageContentMode{"imageContentMode"};
const AssociationKey<std::shared_ptr<Menu>> kInteractiveMenu{"interactiveMenu"};

// One sound shared by all buttons, held in a function-local static so that it exists on first use
// whatever the order of static initialisation. It stays empty until setClickSound.
std::function<void()>& clickSound() {
    static std::function<void()> play;
    return play;
}

// Returns a copy of the kept value, or nullopt when the key was never set, so callers can tell
// "unset" from an empty string.
template <class T>
std::optional<T> read(const Object& o, const AssociationKey<T>& key) {
    if (auto v = o.associated().get(key)) return *v;
    return std::nullopt;
}
}  // namespace

std::optional<std::string> ButtonUtils::identifier(const Button& b) { return read(b, kButtonIdentifier); }
void ButtonUtils::setIdentifier(Button& b, const std::string& id) { b.associated().set(kButtonIdentifier, id); }
std::optional<std::string> ButtonUtils::preferredPointerEffect(const Button& b) { return read(b, kPointerEffect); }

void ButtonUtils::setPreferredPointerEffect(Button& b, const std::string& name) {
    // The name is kept even when it installs no style, so the getter returns exactly what was set.
    b.associated().set(kPointerEffect, name);
    if (name == "hover" || name == "lift") b.pointerStyleProvider = [name](Button&) { return name; };
    else b.pointerStyleProvider = nullptr;
}

std::optional<ContentMode> ButtonUtils::contentModeForName(const std::string& name) {
    static const std::map<std::string, ContentMode> modes = {
        {"scale-to-fill", ContentMode::ScaleToFill}, {"aspect-fit", ContentMode::ScaleAspectFit},
        {"aspect-fill", ContentMode::ScaleAspectFill}, {"redraw", ContentMode::Redraw},
        {"center", ContentMode::Center}, {"top", ContentMode::Top}, {"bottom", ContentMode::Bottom},
        {"left", ContentMode::Left}, {"right", ContentMode::Right}, {"top-left", ContentMode::TopLeft},
        {"top-right", ContentMode::TopRight}, {"bottom-left", ContentMode::BottomLeft},
        {"bottom-right", ContentMode::BottomRight}};
    auto it = modes.find(name);
    if (it == modes.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ButtonUtils::imageContentMode(const Button& b) { return read(b, kImageContentMode); }

// An unknown name is still stored, but the image view keeps the mode it had.
void ButtonUtils::setImageContentMode(Button& b, const std::string& name) {
    b.associated().set(kImageContentMode, name);
    if (auto mode = contentModeForName(name)) {
        b.imageView()->contentMode = *mode;
        b.imageView()->setNeedsDisplay();
    }
}

// Showing clears the hidden flag before the fade, since a hidden view would not show its alpha
// rising; hiding sets the flag only in the completion, after the alpha has reached 0. The blocks
// hold the button weakly, so a running fade does not keep it alive. The button must already be
// owned by a shared_ptr.
void ButtonUtils::setHidden(Button& b, bool hidden, bool animated) {
    if (!hidden) b.setHidden(false);
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(b.shared_from_this());
    ViewAnimation::animate(animated ? AnimationTiming::defaultAnimationDuration() : 0, 0, {},
                           [weak, hidden] { if (auto v = weak.lock()) v->setAlpha(hidden ? 0 : 1); },
                           [weak, hidden](bool) {
                               if (auto v = weak.lock(); v && hidden) v->setHidden(true);
                           });
}

std::shared_ptr<Menu> ButtonUtils::interactiveMenu(const Button& b) {
    if (auto m = b.associated().get(kInteractiveMenu)) return *m;
    return nullptr;
}

void ButtonUtils::setInteractiveMenu(Button& b, std::shared_ptr<Menu> menu) { b.associated().set(kInteractiveMenu, std::move(menu)); }

void ButtonUtils::presentInteractiveMenu(Button& b) {
    auto menu = interactiveMenu(b);
    if (!menu) return;
    b.menu = menu;
    b.showsMenuAsPrimaryAction = true;
    b.presentMenu();
}

void ButtonUtils::interactiveMenuDidClose(Button& b) {
    // A menu put on the button directly, with no kept one, is left alone. The kept menu stays in
    // the associated storage, so it can be presented again.
    if (!b.menu || !interactiveMenu(b)) return;
    b.showsMenuAsPrimaryAction = false;
    b.menu = nullptr;
}

// Shifts the title by the image's horizontal insets: insets of 4 left and 6 right give the title a
// left inset of 10. Without a normal-state image the title insets stay as they are.
void ButtonUtils::fitTitleWithImage(Button& b) {
    if (b.imageForState(ControlStateNormal).isNull()) return;
    b.setTitleEdgeInsets({0, b.imageEdgeInsets.left + b.imageEdgeInsets.right, 0, 0});
}

void ButtonUtils::setClickSound(std::function<void()> play) {
    clickSound() = std::move(play);
    // Installed once for the whole Button class, even for an empty sound; touchesWillEnd checks
    // for that on each touch.
    Button::touchesWillEndObserver() = [](Button& b) { touchesWillEnd(b); };
}

void ButtonUtils::touchesWillEnd(Button& b) {
    if (b.isHighlighted() && clickSound()) clickSound()();
}

std::shared_ptr<ScrollSwipeGestureRecognizer> ScrollSwipeGestureRecognizer::create(std::string direction, Action action) {
    auto r = std::make_shared<ScrollSwipeGestureRecognizer>();
    // An empty direction becomes "right", the same default as the field's.
    r->direction = direction.empty() ? "right" : std::move(direction);
    r->allowedScrollTypesMask = ScrollTypeContinuous;
    if (action) r->addTarget(std::move(action));
    return r;
}

// For a named direction the cross-axis speed may be at most half the speed along the axis. With
// "right", a velocity of (100, 40) ends the gesture because 40 <= 50, while (100, 60) fails it.
// Names other than the four tested ones are treated as "right". Zero velocity gives nullopt for
// "any" but Failed for a named direction, whose sign test is strict.
std::optional<GestureState> ScrollSwipeGestureRecognizer::decide(const std::string& direction, Point v) {
    const double ax = std::abs(v.x), ay = std::abs(v.y);
    if (direction == "any") {
        if (v.x != 0 || v.y != 0) return GestureState::Ended;
        return std::nullopt;
    }
    bool ok;
    if (direction == "left") ok = ay <= 0.5 * ax && v.x < 0;
    else if (direction == "up") ok = ax <= 0.5 * ay && v.y < 0;
    else if (direction == "down") ok = ax <= 0.5 * ay && v.y > 0;
    else ok = ay <= 0.5 * ax && v.x > 0;
    return ok ? GestureState::Ended : GestureState::Failed;
}

// Only Changed is intercepted, and it reaches the base class as Ended or Failed, never as Changed;
// other states pass through untouched.
void ScrollSwipeGestureRecognizer::setState(GestureState state) {
    if (state != GestureState::Changed) {
        PanGestureRecognizer::setState(state);
        return;
    }
    auto decision = decide(direction, velocityInView(view().get()));
    if (!decision) return;  // no movement yet: the change is dropped
    PanGestureRecognizer::setState(*decision);
}

bool ScrollSwipeGestureRecognizer::canPreventGestureRecognizer(const GestureRecognizer& other) const {
    return dynamic_cast<const PanGestureRecognizer*>(&other) == nullptr;
}

std::shared_ptr<CAAnimationDelegate> AnimationUtils::delegateOrNil(const Animation& a) {
    return std::dynamic_pointer_cast<CAAnimationDelegate>(a.delegate);
}

// Reuses a block delegate that is already there, so setting the start handler and then the
// completion handler fills the same object instead of dropping the first block.
std::shared_ptr<CAAnimationDelegate> AnimationUtils::makeDelegate(Animation& a) {
    if (auto d = delegateOrNil(a)) return d;
    auto d = std::make_shared<CAAnimationDelegate>();
    a.delegate = d;
    return d;
}

}  // namespace lumigra
