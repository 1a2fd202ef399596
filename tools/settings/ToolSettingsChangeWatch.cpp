/*
 * Registers one observer for all sets and filters each change down to the set being shown.
 */
#include "tools/settings/ToolSettingsChangeWatch.h"

#include "tools/settings/ToolSettings.h"

namespace lumigra {

void ToolSettingsChangeWatch::start(std::function<std::shared_ptr<ToolSettings>()> watched,
                                    std::function<void()> changed) {
    // Without this the old token would be overwritten and its observer could no longer be removed.
    stop();
    token_ = ToolSettings::addChangeObserver(
        [watched = std::move(watched), changed = std::move(changed)](ToolSettings& set, const std::string&) {
            auto shown = watched();
            if (shown && set.identifier() == shown->identifier()) changed();
        });
}

void ToolSettingsChangeWatch::stop() {
    if (token_ >= 0) ToolSettings::removeChangeObserver(token_);
    token_ = -1;
}

}  // namespace lumigra
