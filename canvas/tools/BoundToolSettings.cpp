/*
 * Holds the process's one settings binder, set up with a function that answers null.
 */
#include "canvas/tools/BoundToolSettings.h"

namespace lumigra {

ToolSettingsBinder& toolSettingsBinder() {
    static ToolSettingsBinder binder{[](const std::shared_ptr<Tool>&, EnginePreset*) -> std::shared_ptr<BoundToolSettings> {
        return nullptr;
    }};
    return binder;
}

}  // namespace lumigra
