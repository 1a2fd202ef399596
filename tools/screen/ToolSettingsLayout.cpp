/*
 * Turns a style name into the size rules of one settings screen and answers size questions from
 * them. The style is fixed at construction and is the only state, so the same object can be asked
 * again as the list of settings changes. The panel's size grows with its tallest tab and the
 * sliders pop-up's with its plain rows, while the bar and the small pop-up use constants.
 */
#include "tools/screen/ToolSettingsLayout.h"

#include "tools/screen/ToolSettingBinding.h"
#include "tools/screen/ToolSettingGroup.h"

#include <algorithm>
#include <limits>

namespace lumigra {

std::unique_ptr<ToolSettingsLayout> ToolSettingsLayout::layoutForStyle(const std::string& style) {
    if (style == "bar") return std::unique_ptr<ToolSettingsLayout>(new ToolSettingsLayout(Style::Bar));
    if (style == "panel") return std::unique_ptr<ToolSettingsLayout>(new ToolSettingsLayout(Style::Panel));
    if (style == "popup") return std::unique_ptr<ToolSettingsLayout>(new ToolSettingsLayout(Style::PopUp));
    if (style == "sliderspopup") return std::unique_ptr<ToolSettingsLayout>(new ToolSettingsLayout(Style::SlidersPopUp));
    return nullptr;
}

double ToolSettingsLayout::settingHeight(double screenHeight) const {
    switch (style_) {
    case Style::Bar: return screenHeight <= 568 ? kSmallBarSettingHeight : kBarSettingHeight;
    case Style::Panel: return kPanelSettingHeight;
    case Style::SlidersPopUp: return 40;
    case Style::PopUp: return kPopUpSize / 2;
    }
    return kPanelSettingHeight;
}

bool ToolSettingsLayout::isNotchVisible(bool verticalDisplay) const {
    if (style_ != Style::Panel && style_ != Style::SlidersPopUp) return false;
    return true;  // a pop-over on a horizontal display; the compact sheet on a vertical one
}

double ToolSettingsLayout::maxSettingsHeight(const std::vector<std::vector<std::shared_ptr<ToolSettingBinding>>>& tabs,
                                             const std::vector<std::shared_ptr<ToolSettingGroup>>& groups) const {
    // Tabs of 5 and 8 settings without group headers give 8 * 47 = 376; no tabs at all give 0.
    double tallest = 0;
    for (const auto& bindings : tabs) {
        double height = double(bindings.size()) * kPanelSettingHeight;
        for (const auto& group : groups) height += group->extraHeightForSettings(bindings);
        tallest = std::max(tallest, height);
    }
    return tallest;
}

platform::Size ToolSettingsLayout::preferredContentSize(
    double containerTop, const std::vector<std::vector<std::shared_ptr<ToolSettingBinding>>>& tabs,
    const std::vector<std::shared_ptr<ToolSettingGroup>>& groups, double windowWidth, bool verticalDisplay,
    bool previewHidden) const {
    switch (style_) {
    // The bar has no height of its own, so whoever places it must take only the width from here
    // and cap the height.
    case Style::Bar: return {kBarWidth, std::numeric_limits<double>::max()};
    case Style::PopUp: return {kPopUpSize, kPopUpSize};
    case Style::Panel: return {kPanelWidth, containerTop + maxSettingsHeight(tabs, groups) + kPanelBottomMargin};
    case Style::SlidersPopUp: {
        const double width = verticalDisplay ? windowWidth : 320;
        // Settings with a variant are the sliders along the edges and take no row. With
        // containerTop 55, one plain setting, a horizontal display and a hidden preview the height
        // is 55 + 40 + 40 + 65 + 320 - 80 = 440.
        std::size_t normal = 0;
        for (const auto& bindings : tabs)
            for (const auto& b : bindings) normal += b->variant ? 0 : 1;
        return {width, containerTop + double(normal) * 40 + (verticalDisplay ? 90 : 40) + (previewHidden ? 65 : 130) +
                           width - 2 * 40};
    }
    }
    return {};
}

}  // namespace lumigra
