#pragma once

// The stored settings of the loaded tool as the canvas screen sees them. The settings
// records live in the tool panels above the canvas: at launch they install the binder,
// which finds (or makes) a tool's record and binds it to the engine preset in the
// pencil slot, so that every stored value is pushed into that preset and later changes
// follow it. Without a binder (the canvas alone, in tests) tools keep their presets'
// own values.

#include "canvas/tools/ToolCase.h"
#include "platform/foundation/Hook.h"

#include <memory>
#include <optional>
#include <string>

struct EnginePreset;

namespace lumigra {

class BoundToolSettings {
public:
    virtual ~BoundToolSettings() = default;
    // Lets go of the engine preset (the tool is being unloaded).
    virtual void unbind() = 0;
    // Not editable while bound to a cut tool.
    virtual bool areEditable() const = 0;
    virtual std::optional<double> value(const std::string& identifier) const = 0;
    // Stores a value (and saves it); while bound it reaches the preset at once.
    virtual void setValue(const std::string& identifier, double value) = 0;
};

using ToolSettingsBinder =
    platform::Hook<std::shared_ptr<BoundToolSettings>(const std::shared_ptr<Tool>& tool, EnginePreset* preset)>;
ToolSettingsBinder& toolSettingsBinder();

}  // namespace lumigra
