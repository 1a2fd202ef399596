#pragma once

// How the settings screen of a style is sized and laid out: "bar" (a narrow column of
// sliders beside the tool bar), "panel" (tabs and groups), "popup" (at most four controls
// in its corners while a bar slider is dragged) and "sliderspopup" (two sliders framing a
// preview). Heights per setting, the preferred size, and whether the screen shows a notch
// (closed with a swipe down) or a close button.

#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class ToolSettingBinding;
class ToolSettingGroup;

class ToolSettingsLayout {
public:
    enum class Style { Bar, Panel, PopUp, SlidersPopUp };
    static constexpr double kPanelWidth = 320, kPanelSettingHeight = 47, kPanelBottomMargin = 90;
    static constexpr double kBarWidth = 50, kBarSettingHeight = 50, kSmallBarSettingHeight = 42;
    static constexpr double kPopUpSize = 200;
    static constexpr std::size_t kPopUpAnchors = 4;

    // None for a style other than the four.
    static std::unique_ptr<ToolSettingsLayout> layoutForStyle(const std::string& style);
    Style style() const { return style_; }
    double settingHeight(double screenHeight = 800) const;
    double titleHeight(bool hasTitle) const { return hasTitle ? 55 : 10; }
    bool isNotchVisible(bool verticalDisplay) const;

    // The panel's settings height: the tallest tab with its groups' headers, so the panel
    // keeps its height when the tab changes.
    double maxSettingsHeight(const std::vector<std::vector<std::shared_ptr<ToolSettingBinding>>>& tabs,
                             const std::vector<std::shared_ptr<ToolSettingGroup>>& groups) const;
    // containerTop: where the settings start in the screen.
    platform::Size preferredContentSize(double containerTop,
                                        const std::vector<std::vector<std::shared_ptr<ToolSettingBinding>>>& tabs,
                                        const std::vector<std::shared_ptr<ToolSettingGroup>>& groups,
                                        double windowWidth = 1024, bool verticalDisplay = false,
                                        bool previewHidden = true) const;

private:
    explicit ToolSettingsLayout(Style style) : style_(style) {}
    Style style_;
};

}  // namespace lumigra
