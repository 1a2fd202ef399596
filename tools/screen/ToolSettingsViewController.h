#pragma once

// The screen over the canvas that shows the current tool's settings as controls, in one of
// four styles (ToolSettingsLayout). The panel has tabs: "default" ("Settings": the sliders,
// a pattern's tile crop in its group, and the blending) and "switch" ("Advanced": the
// switches and the pattern's mix); "scale" ("Pattern options") holds no setting, so its
// button never shows. The last tab chosen is remembered. A change of a value shows the new
// blending in a toast and asks for a new pattern preview.
//
// It is presented over the canvas through the canvas's presenter registry; until that
// exists, whoever presents it calls presentedHandler/dismissHandler to show or remove it.

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Color.h"
#include "platform/view/controllers/ViewController.h"
#include "ui/views/DragDownToClose.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumigra {

namespace platform {
class Button;
class Label;
class View;
}  // namespace platform

class ToolSampleView;
class ToolSketchView;
class ToolSettingBinding;
class ToolSettingGroup;
class ToolSettings;
class ToolSettingsLayout;

class ToolSettingsViewController : public platform::ViewController {
public:
    static constexpr const char* kDefaultTab = "default";
    static constexpr const char* kSwitchTab = "switch";
    static constexpr const char* kScaleTab = "scale";

    static std::shared_ptr<ToolSettingsViewController> toolSettingsViewControllerWithStyle(const std::string& style);
    ~ToolSettingsViewController() override;
    std::string className() const override { return "ToolSettingsViewController"; }

    const std::string& style() const { return style_; }
    const ToolSettingsLayout* layout() const { return layout_.get(); }
    const std::optional<std::string>& tab() const { return tab_; }
    static std::optional<std::string> lastTab();
    static void setLastTab(const std::optional<std::string>& tab);
    static std::string titleForTab(const std::string& tab);
    // The tab a binding belongs to.
    static std::string tabForSetting(const ToolSettingBinding& binding);

    void setToolSettings(const std::shared_ptr<ToolSettings>& settings);
    const std::shared_ptr<ToolSettings>& toolSettings() const { return settings_; }
    void addSetting(const std::shared_ptr<ToolSettingBinding>& binding);
    void addGroup(const std::shared_ptr<ToolSettingGroup>& group);
    void removeAllSettings();
    // Fills the screen with the bindings and groups for its tool settings (what the
    // presenter of each style does): in the panel every setting the tool has, in its tab;
    // in the bar and the pop-up the two short settings; in the sliders pop-up those two
    // (one along the right edge, one along the bottom) and the blending, unless the tool
    // erases or smudges.
    void populate();
    // The two settings of the short styles: opacity and size, or a pattern fill's opacity
    // and scale.
    static std::pair<std::string, std::string> shortSettingIdentifiers(const ToolSettings& settings);

    // The bindings of the current tab (every binding without tabs).
    std::vector<std::shared_ptr<ToolSettingBinding>> settings() const;
    std::vector<std::shared_ptr<ToolSettingBinding>> settingsForTab(const std::optional<std::string>& tab) const;
    const std::vector<std::shared_ptr<ToolSettingBinding>>& allSettings() const { return bindings_; }
    const std::vector<std::shared_ptr<ToolSettingGroup>>& groups() const { return groups_; }
    std::shared_ptr<ToolSettingBinding> bindingFor(const std::string& identifier) const;
    // The tabs that have bindings, in order.
    std::vector<std::string> availableTabs() const;

    void layoutTabsIfNeeded();
    void layoutSettings();
    void selectTab(const std::string& tab);
    // The English key of the panel's title: the preset's name, else the tab's or the tool's.
    std::string title() const;
    // The title as the panel shows it, in the user's language.
    std::string shownTitle() const;
    platform::Size preferredSize() const;

    // From the bindings.
    void settingValueDidChange(const std::string& identifier);
    void trackingBegan();
    void trackingEnded();
    bool isTracking() const;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The panel's sample renders from the moment the panel is placed over the canvas until
    // it leaves.
    void didMoveToParentViewController(const std::shared_ptr<platform::ViewController>& parent) override;
    void willMoveToParentViewController(const std::shared_ptr<platform::ViewController>& parent) override;

    // What the screen asks of whoever presents it.
    std::function<void(const std::string& title, const std::string& image)> presentToast;
    std::function<void(ToolSettingsViewController&)> dismissHandler;
    // The bar asks for the pop-up while one of its sliders is dragged.
    std::function<void(ToolSettingsViewController&, bool tracking)> trackingHandler;
    // The "?" of the panel opens a help group through it.
    std::function<void(const std::string& group)> presentHelpGroup;
    // The colour the live stroke preview draws with (the canvas's current colour); none
    // draws black.
    std::function<std::optional<platform::Color>()> currentColor;

    void dismiss();
    // The help group of the tool's case for its settings ("tools.pattern.settings" for a
    // pattern), none when the case has no help: the "?" then hides.
    std::optional<std::string> helpGroupIdentifier() const;
    const std::shared_ptr<platform::Button>& helpButton() const { return helpButton_; }
    void help();
    // The panel's live previews of the tool, under its title: the stroke the tool lays
    // with its settings and its round sample; they follow the settings while the screen
    // is over the canvas (the sliders pop-up shows the stroke alone).
    static constexpr double kPreviewHeight = 110;
    const std::shared_ptr<ToolSampleView>& sampleView() const { return sample_; }
    const std::shared_ptr<ToolSketchView>& strokePreview() const { return sketch_; }
    // The preview views, the stroke's first.
    std::vector<std::shared_ptr<platform::View>> settingsRendererViews() const;
    // The stroke preview hides for tools that lay no stroke of their own: no loaded
    // preset, the eraser and smudge cases, fill and cut presets.
    void updateStrokePreview();
    bool isStrokePreviewShown() const;
    // The previews start with the settings and stop when the screen leaves the canvas or
    // the app the user's attention (they start again when it comes back).
    void startSketching();
    void stopSketching();
    bool isSketching() const;
    // On the pattern options tab the stroke preview shows the pattern's tile at a scale
    // that fits the rectangle framing one tile; elsewhere the fill as it is set.
    void preparePatternSketching();
    const std::shared_ptr<platform::View>& patternRectangleView() const { return patternRectangle_; }
    // The size of the rectangle framing one tile of a texture of that size with its crop
    // scale and blur (percent), and the fill scale (percent) that fits the preview to it.
    struct PatternRectangle {
        platform::Size size;
        double fillScalePercent = 100;
    };
    static std::optional<PatternRectangle> patternRectangleFor(platform::Size textureSize, double cropScalePercent,
                                                               double cropBlurPercent);
    // The panel closes when dragged down (not from a slider or a switch); the other
    // styles do not.
    const DragDownToClose* dragDownToClose() const { return dragDown_.get(); }

private:
    ToolSettingsViewController() = default;
    friend class platform::ViewController;
    void setStyle(const std::string& style);
    void populateShortStyle();
    void placeViews();
    void placeShortStyleViews(const platform::Rect& bounds);

    std::string style_;
    std::unique_ptr<ToolSettingsLayout> layout_;
    std::optional<std::string> tab_;
    bool tabsNeedLayout_ = false;
    std::shared_ptr<ToolSettings> settings_;
    std::vector<std::shared_ptr<ToolSettingBinding>> bindings_;
    std::vector<std::shared_ptr<ToolSettingGroup>> groups_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::vector<std::shared_ptr<platform::Button>> tabButtons_;
    std::shared_ptr<platform::Button> closeButton_, helpButton_;
    std::shared_ptr<ToolSampleView> sample_;
    std::shared_ptr<ToolSketchView> sketch_;
    std::shared_ptr<platform::View> patternRectangle_;
    std::vector<platform::NotificationObserver> applicationObservers_;
    std::shared_ptr<platform::View> container_;
    std::vector<std::shared_ptr<platform::View>> groupBackgrounds_;
    std::unique_ptr<DragDownToClose> dragDown_;
    int trackingCount_ = 0;
};

}  // namespace lumigra
