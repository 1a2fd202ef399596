/*
 * Connects the toolkit's two silencing hooks to the stored AlertInfo of an identifier; where none
 * is found, the alert counts as enabled and disabling it does nothing.
 */
#include "app/coredata/AlertSilencing.h"

#include "app/coredata/DisplayInfo.h"
#include "ui/alerts/AlertUtils.h"

namespace lumigra {

void installAlertSilencing() {
    auto& silencing = AlertUtils::silencing();
    silencing.isDisabled = [](const std::string& identifier) {
        auto info = AlertInfo::infoWithIdentifier(identifier);
        return info && info->isDisabled();
    };
    silencing.disable = [](const std::string& identifier) {
        if (auto info = AlertInfo::infoWithIdentifier(identifier)) info->disable();
    };
}

}  // namespace lumigra
