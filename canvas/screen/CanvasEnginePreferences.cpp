/*
 * Turns stored preferences into named engine settings and writes them to the canvas. A plain
 * function computes the whole list from a reader callback, and updateCanvasPreferences feeds it
 * the real preferences and writes the result under the engine lock. Two separate sets of
 * observations react to later changes: one for the engine's settings, one for what the screen
 * itself follows.
 */
#include "canvas/screen/CanvasEnginePreferences.h"

#include "canvas/screen/CanvasViewController.h"

#include "app/config/Config.h"
#include "app/preferences/Preferences.h"

#include <algorithm>
#include <limits>

namespace lumigra {

using platform::Value;

// These are the identifiers that observeCanvasPreferences watches. One that
// canvasSettingsFromPreferences reads but that is absent here would reach the engine only at the
// next full update, not when it changes.
const std::vector<std::string>& CanvasEnginePreferences::canvasPreferenceIdentifiers() {
    static const std::vector<std::string> ids{
        "undo-redo-tap",        "straight-lines",        "ruler-45-degree", "eyedropper",
        "stylus-enable-pressure", "stylus-enable-cursor", "stylus-cursor-pressure", "rotation",
        "play-audio",           "sound-volume",          "line-smoothing",  "line-smoothing-time-constant",
        "line-autocomplete"};
    return ids;
}

std::vector<CanvasSetting> canvasSettingsFromPreferences(const std::function<Value(const std::string&)>& value,
                                                         bool isMac) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    auto flag = [&](const char* id) { return value(id).boolValue() ? 1.0 : 0.0; };
    // Clamped so that a stored 0 cannot bring the two smoothing limits below to zero. A stored 0.5
    // gives 0.3 and 350; a stored 0 counts as 0.1 and gives 0.06 and 70.
    const double timeConstant = std::clamp(value("line-smoothing-time-constant").doubleValue(), 0.1, 1.0);
    const double angleLimit = value("rotation").boolValue() ? 5 : infinity;
    // The middle field picks the integer or float setter. Infinity stands for "off" where the
    // setting is a threshold, so it must stay a float entry: converting it to int would be
    // undefined. Sound off gives volume 0 whatever volume is stored.
    return {
        {"UndoDiscreteGesturesEnabled", true, flag("undo-redo-tap")},
        {"AutoStraightLineEnabled", true, flag("straight-lines")},
        {"SlopedGridEnabled", true, flag("ruler-45-degree")},
        {"PressureEnabled", true, flag("stylus-enable-pressure")},
        {"CursorEnabled", true, isMac ? 1.0 : flag("stylus-enable-cursor")},
        {"LongPressDelay", false, value("eyedropper").boolValue() ? 0.5 : infinity},
        {"AngleLimit", false, angleLimit},
        {"AngleLimitAfterPinch", false, angleLimit},
        {"SoundVolume", false, value("play-audio").boolValue() ? value("sound-volume").doubleValue() : 0.0},
        {"MinimumPressure", false, value("stylus-cursor-pressure").doubleValue()},
        {"PT1Adaptive", true, flag("line-smoothing")},
        {"ToolAutocomplete", true, flag("line-autocomplete")},
        {"PT1MaxTimeConstant", false, timeConstant * 0.6},
        {"PT1MaxSpeed", false, timeConstant * 700},
    };
}

void CanvasEnginePreferences::updateCanvasPreferences() {
    // Read on the calling thread; written under the engine lock.
    auto settings = canvasSettingsFromPreferences(
        [](const std::string& id) {
            auto preference = Preference::preferenceWithIdentifier(id);
            return preference ? preference->value() : Value();
        },
        Config::isMac());
    CanvasView::classSynchronizeBlock([&] {
        EngineCanvas* canvas = screen_.canvasView()->canvas();
        // Without a canvas nothing is written and the handler does not run, so the settings need
        // another update once there is one.
        if (!canvas) return;
        for (const auto& s : settings) {
            if (s.isInteger) canvasSetIntParameter(canvas, s.name.c_str(), int(s.value));
            else canvasSetFloatParameter(canvas, s.name.c_str(), float(s.value));
        }
        // Runs last, so it can override any setting just written.
        if (canvasPreferencesHandler) canvasPreferencesHandler(canvas);
    });
}

void CanvasEnginePreferences::observeCanvasPreferences(bool on) {
    // Dropping the held observations is what stops the watching. Doing it first also keeps a
    // second call with `on` from reacting twice to each change.
    canvasObservations_.clear();
    if (!on) return;
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    for (const auto& id : canvasPreferenceIdentifiers()) {
        auto preference = Preference::preferenceWithIdentifier(id);
        if (!preference) continue;
        canvasObservations_.push_back(
            preference->observeValue(platform::ObserveNew, [weak](const platform::Change<Value>&) {
                // The smoothing control shows whether smoothing is on, however it changed;
                // updating it updates the engine too.
                if (auto screen = weak.lock()) screen->chrome().updateSmoothingButton();
            }));
    }
}

void CanvasEnginePreferences::observeScreenPreferences(bool on) {
    // Kept apart from the canvas list so that either can be switched without touching the other.
    screenObservations_.clear();
    if (!on) return;
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    if (auto colorPerTool = Preference::preferenceWithIdentifier("color-per-tool"))
        screenObservations_.push_back(
            colorPerTool->observeValue(platform::ObserveNew, [weak](const platform::Change<Value>&) {
                if (auto screen = weak.lock()) screen->tools().resetToolsColors();
            }));
}

}  // namespace lumigra
