#pragma once

// Small extensions used in many places: the app's stylus pressure curve, key commands
// that run a block, an adaptive blur that follows light and dark appearance, gesture
// targets that survive a cancel, scroll views that stop in place, and the grab handle
// of the tool panels.

#include "platform/view/controls/Control.h"
#include "platform/view/controls/ScrollView.h"
#include "platform/view/controls/VisualEffectView.h"
#include "platform/view/input/GestureRecognizer.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/input/Touch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

struct StylusPressureSettings {
    double minimum = 0.1;   // "stylus-minimum-pressure"
    double maximum = 0.9;   // "stylus-maximum-pressure"
    double firmness = 0.2;  // "stylus-firmness"
};

struct TouchUtils {
    static constexpr double firmnessMultiplier = 5;
    // Pressure 0–1 through the app's curve; the settings are read on every call.
    static double calibratedForce(const platform::Touch& touch, const StylusPressureSettings& settings);
    static double calibratedForce(const platform::Touch& touch);
    static void setPressureSettingsSource(std::function<StylusPressureSettings()> source);
    static bool supportsCoalescing(const platform::Touch& touch) { return touch.type == platform::TouchType::Pencil; }
};

struct ResponderUtils {
    // A command for the input and flags that runs `block`; with a title, the translated
    // title shows in the shortcut overview.
    static std::shared_ptr<platform::KeyCommand> keyCommandWithInput(
        const std::string& input, unsigned modifierFlags, const std::optional<std::string>& title,
        std::function<void(platform::KeyCommand&)> block);
};

struct BlurUtils {
    static platform::BlurEffect adaptiveEffectWithTraitCollection(const platform::TraitCollection& traits);
    static bool isAdaptive(const platform::VisualEffectView& v);
    static void setAdaptive(platform::VisualEffectView& v, bool adaptive);
};

struct GestureRecognizerUtils {
    // Cancels the gesture while keeping the target's actions (a freed target is not
    // added back); without a target, only cancels.
    static void cancel(platform::GestureRecognizer& recognizer, const void* target);
};

struct ScrollViewUtils {
    // Content touches may be taken by scrolling only when the scroll view does not delay them.
    static bool delayedTouchesShouldCancelInContentView(const platform::ScrollView& scrollView) {
        return !scrollView.delaysContentTouches();
    }
    static void stopAnimating(platform::ScrollView& scrollView);
};

// The grab handle of the tool panels: dims while pressed.
class NotchView : public platform::Control {
public:
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    NotchView() = default;
    friend class platform::View;
};

}  // namespace lumigra
