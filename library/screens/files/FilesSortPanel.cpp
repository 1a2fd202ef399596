/*
 * Builds an option panel with one row per sort order and wires each row to report its file
 * attribute through the caller's callback. It keeps no state: the mark comes from `currentKey` at
 * the time the panel is made.
 */
#include "library/screens/files/FilesSortPanel.h"

#include "ui/foundation/Localization.h"
#include "platform/view/presentation/PresentationController.h"
#include "ui/optionpanel/OptionPanelViewController.h"

namespace lumigra::library {

std::shared_ptr<OptionPanelViewController> FilesSortPanel::make(const std::string& currentKey,
                                                                std::function<void(const std::string&)> choose) {
    auto panel = OptionPanelViewController::optionPanelViewControllerWithTitle(localizedValue("Sort by"));
    panel->setModalPresentationStyle(platform::ModalPresentationStyle::Custom);
    const std::pair<const char*, const char*> orders[] = {{"Creation date", kCreationDate},
                                                          {"Modification date", kModificationDate}};
    for (const auto& [title, key] : orders) {
        // The row's callback holds its own copy of this string after the function returns. A
        // `currentKey` equal to neither attribute leaves both rows unmarked.
        const std::string attribute = key;
        panel->addOption(SelectableOption::optionWithTitle(localizedValue(title), std::nullopt, std::nullopt,
                                                           currentKey == attribute, [choose, attribute](Option&) {
                                                               if (choose) choose(attribute);
                                                           }));
    }
    return panel;
}

}  // namespace lumigra::library
