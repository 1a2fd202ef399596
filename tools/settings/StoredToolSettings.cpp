/*
 * Adapts a tool's settings record to the interface the canvas screen uses. Reads go straight to
 * the record; a write reaches record and preset first, then the store is saved.
 */
#include "tools/settings/StoredToolSettings.h"

#include "app/coredata/CoreDataManager.h"
#include "canvas/view/CanvasView.h"
#include "platform/foundation/Log.h"
#include "tools/settings/ToolSettings.h"

namespace lumigra {

void StoredToolSettings::install() {
    toolSettingsBinder().replaceOnce([](const auto&, const std::shared_ptr<Tool>& tool,
                                        EnginePreset* preset) -> std::shared_ptr<BoundToolSettings> {
        if (!tool) return nullptr;
        auto settings = ToolSettings::settingsForTool(tool, preset);
        return settings ? std::make_shared<StoredToolSettings>(settings) : nullptr;
    });
}

// Only the link to the preset is dropped; the stored values stay readable and writable.
void StoredToolSettings::unbind() { settings_->setEngineTool(nullptr); }

bool StoredToolSettings::areEditable() const { return settings_->areEditable(); }

std::optional<double> StoredToolSettings::value(const std::string& identifier) const {
    return settings_->valueOf(identifier);
}

void StoredToolSettings::setValue(const std::string& identifier, double value) {
    // setSettingValue takes this same lock again inside, so it must be re-entrant. Change
    // observers run within the block too, while the save waits until it is left.
    CanvasView::classSynchronizeBlock([&] { settings_->setSettingValue(identifier, value); });
    platform::ErrorPtr error;
    if (!CoreDataManager::sharedManager().saveContextWithError(&error))
        platform::logWarning("An error occured while trying to save persistent tool settings: " +
                             (error ? error->localizedDescription() : std::string()));
}

}  // namespace lumigra
