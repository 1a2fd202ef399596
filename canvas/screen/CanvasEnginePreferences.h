#pragma once

// Preferences that change how the engine reads input and renders strokes, written as
// named engine settings when the canvas starts and whenever one of them changes.

#include "engine/canvas/EngineCanvas.h"
#include "platform/foundation/Observable.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace lumigra {

class CanvasViewController;

// One named engine setting and the value a preference gives it.
struct CanvasSetting {
    std::string name;
    bool isInteger;
    double value;
    friend bool operator==(const CanvasSetting&, const CanvasSetting&) = default;
};
// The engine settings the canvas preferences give, in the order they are written.
// `value` reads a preference by identifier.
std::vector<CanvasSetting> canvasSettingsFromPreferences(const std::function<platform::Value(const std::string&)>& value,
                                                         bool isMac);

class CanvasEnginePreferences {
public:
    explicit CanvasEnginePreferences(CanvasViewController& screen) : screen_(screen) {}

    static const std::vector<std::string>& canvasPreferenceIdentifiers();
    void updateCanvasPreferences();
    // Extra engine set-up run after the options, under the engine lock.
    std::function<void(EngineCanvas*)> canvasPreferencesHandler;
    // While the canvas lives: every change of one of the preferences is written.
    void observeCanvasPreferences(bool on);
    // While the screen is shown: the preferences the screen itself follows.
    void observeScreenPreferences(bool on);

private:
    CanvasViewController& screen_;
    std::vector<platform::Observation> canvasObservations_, screenObservations_;
};

}  // namespace lumigra
