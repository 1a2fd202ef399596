/*
 * Sorts a case identifier into three groups: the rulers are refused outright, the fill group asks
 * the fill panel, and whatever is left, an unknown or empty identifier included, asks the general
 * tool panel.
 */
#include "tools/panel/ToolChooserAppearance.h"

#include "tools/fill/FillToolPanelViewController.h"
#include "tools/panel/ToolPanelViewController.h"

namespace lumigra {

bool identifierShouldBePresentedOnToolCaseChooserAppearing(const std::string& identifier) {
    if (identifier == "rulers") return false;
    if (identifier == "fill" || identifier == "pattern" || identifier == "text")
        return FillToolPanelViewController::shouldBePresentedOnToolCaseChooserAppearance();
    return ToolPanelViewController::shouldBePresentedOnToolCaseChooserAppearance();
}

}  // namespace lumigra
