/*
 * Gathers helpers for touches, key commands, blur, gestures and scrolling, with a notch control
 * that dims while pressed. The helpers act on the object they are given. Two also rely on stored
 * state: the pressure source is shared by the whole process, and the adaptive flag travels with
 * its effect view.
 */
#include "ui/views/SmallExtensions.h"

#include "ui/views/ToolkitSupport.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using namespace platform;

namespace {
// A static inside the function is built on first use, so it is ready even for a call made during
// start-up. The returned reference lets the setter replace it.
std::function<StylusPressureSettings()>& pressureSource() {
    static std::function<StylusPressureSettings()> source;
    return source;
}
const AssociationKey<bool> kAdaptive{"isAdaptive"};
}  // namespace

double TouchUtils::calibratedForce(const Touch& touch, const StylusPressureSettings& s) {
    // A touch that reports no maximum counts as zero force, then rises to the minimum below.
    double r = touch.maximumPossibleForce > 0 ? touch.force / touch.maximumPossibleForce : 0;
    r = std::max(s.minimum, r);
    r = std::min(s.maximum, r);
    // A degenerate range (minimum at or above maximum) gives full pressure rather than
    // a division by zero.
    if (s.maximum <= s.minimum) return 1;
    // With a range of 0.2 to 0.8, a force of 0.5 becomes 0.5. An exponent of 2 then gives 0.25,
    // and an exponent of 1 leaves it alone.
    float n = float((r - s.minimum) / (s.maximum - s.minimum));
    return double(std::pow(n, float(s.firmness * firmnessMultiplier)));
}

double TouchUtils::calibratedForce(const Touch& touch) {
    // Default settings apply until a source is set.
    return calibratedForce(touch, pressureSource() ? pressureSource()() : StylusPressureSettings{});
}

void TouchUtils::setPressureSettingsSource(std::function<StylusPressureSettings()> source) {
    pressureSource() = std::move(source);
}

std::shared_ptr<KeyCommand> ResponderUtils::keyCommandWithInput(const std::string& input, unsigned flags,
                                                                const std::optional<std::string>& title,
                                                                std::function<void(KeyCommand&)> block) {
    auto command = KeyCommand::create(input, flags, std::move(block), title ? localizedValue(*title) : std::string());
    command->wantsPriorityOverSystemBehavior = true;
    return command;
}

BlurEffect BlurUtils::adaptiveEffectWithTraitCollection(const TraitCollection& traits) {
    return {traits.interfaceStyle == InterfaceStyle::Dark ? BlurEffectStyle::Dark : BlurEffectStyle::ExtraLight};
}

bool BlurUtils::isAdaptive(const VisualEffectView& v) {
    auto flag = v.associated().get(kAdaptive);
    return flag && *flag;
}

void BlurUtils::setAdaptive(VisualEffectView& v, bool adaptive) {
    v.associated().set(kAdaptive, adaptive);
    // Turning the flag off leaves the present effect in place.
    if (adaptive) v.setEffect(adaptiveEffectWithTraitCollection(v.traitCollection()));
}

void GestureRecognizerUtils::cancel(GestureRecognizer& recognizer, const void* target) {
    if (!target) {
        recognizer.setState(GestureState::Cancelled);
        return;
    }
    // Copied first, since removeTarget drops these entries. The target is absent while the state
    // changes, so it is not told of its own cancellation, and is added back afterwards.
    std::vector<GestureRecognizer::Target> kept;
    for (auto& t : recognizer.targets())
        if (t.objectId == target) kept.push_back(t);
    recognizer.removeTarget(target);
    recognizer.setState(GestureState::Cancelled);
    for (auto& t : kept) {
        auto object = t.object.lock();
        if (!object) continue;  // a freed target is not added back
        recognizer.addTarget(object, t.action, t.callback);
    }
}

void ScrollViewUtils::stopAnimating(ScrollView& scrollView) {
    // A view with scrolling off is left alone, because the off-and-on switch below would end by
    // enabling it.
    if (!scrollView.isScrollEnabled()) return;
    scrollView.setScrollEnabled(false);
    scrollView.setScrollEnabled(true);
    scrollView.setContentOffset(scrollView.contentOffset(), false);
}

void NotchView::touchesBegan(const TouchSet& touches, const Event& event) {
    Control::touchesBegan(touches, event);
    setAlpha(0.5);
}

void NotchView::touchesMoved(const TouchSet& touches, const Event& event) {
    Control::touchesMoved(touches, event);
    // Sliding off the notch restores full opacity, and sliding back dims it again.
    setAlpha(isTouchInside() ? 0.5 : 1);
}

void NotchView::touchesEnded(const TouchSet& touches, const Event& event) {
    Control::touchesEnded(touches, event);
    setAlpha(1);
}

void NotchView::touchesCancelled(const TouchSet& touches, const Event& event) {
    Control::touchesCancelled(touches, event);
    // Without this a cancelled touch would leave the notch dimmed.
    setAlpha(1);
}

}  // namespace lumigra
