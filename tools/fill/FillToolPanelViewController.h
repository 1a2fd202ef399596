#pragma once

// The fill panel over the canvas: three buttons switch between the pattern, text and
// shape cases; while patterns show, a row of pattern modes (bucket, brush, lasso), the
// colour-mode and alpha-lock buttons and the help button show too. Its body is one list,
// run by the current state (FillToolPanelState). On a wide window it is a floating
// panel 511 points wide; on a narrow one a bottom panel 636 points high with a notch.
//
// A tap's tool change reaches the engine by one road: the panel posts
// "ToolChooserToolDidChangeNotification" ({"kNewTool": tool}) and its presenter asks the
// canvas screen to update its tool.

#include "canvas/tools/ToolCase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "tools/fill/FillToolPanelState.h"
#include "tools/panel/ToolChooserNotifications.h"
#include "tools/panel/ToolChooserViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace lumigra {

class Pattern;

// The panel's size-class geometry.
struct FillChooserGeometry {
    std::string sizeClass;  // "regular" or "compact"
    static FillChooserGeometry forSizeClass(const std::string& sizeClass) { return {sizeClass}; }
    bool isCompact() const { return sizeClass == "compact"; }
    // Regular: 511 wide, the canvas screen's height less 40. Compact: as wide as the
    // screen allows, 636 high.
    platform::Size preferredContentSize(platform::Size screen) const;
    // Corner bits: top-left 1, top-right 2, bottom-left 4, bottom-right 8.
    unsigned cornerMask() const { return isCompact() ? 3 : 15; }
    bool isNotchVisible() const { return isCompact(); }
    // Top and bottom margins of the list inside the panel.
    double topMargin(bool verticalDisplay) const { return verticalDisplay ? 151 : 101; }
    double bottomMargin() const { return 41; }
};

class FillToolPanelViewController : public ToolChooserViewController {
public:
    static constexpr double kCollectionViewDefaultTopConstant = 84, kCollectionViewPatternTopConstant = 138;

    static std::shared_ptr<FillToolPanelViewController> fillToolPanel(const std::shared_ptr<ToolCase>& toolCase,
                                                                      const std::string& sizeClass);
    std::string className() const override { return "FillToolPanelViewController"; }
    // The fills open only when asked for, never because the tool bar came back.
    static bool shouldBePresentedOnToolCaseChooserAppearance() { return false; }

    std::string style() const override { return "panel"; }
    std::shared_ptr<platform::View> anchorView() const override { return viewIfLoaded(); }
    // Compact: the bottom panel with its notch; regular: the floating panel.
    void setPreferredSizeClass(const std::string& sizeClass) override;
    const FillChooserGeometry& geometry() const { return geometry_; }
    FillToolPanelState* state() const { return state_.get(); }
    void setState(std::unique_ptr<FillToolPanelState> state);
    // The state that matches the tool case (a new one on each call).
    void applyToolCaseAnimated(bool animated);
    void reloadData();

    // The top of the list: lower while the pattern-mode row shows.
    double collectionViewTop() const;

    // Actions.
    void tool(const std::string& identifier);  // "pattern", "text", "shape"
    void mode(const std::string& identifier);  // "bucket", "brush", "lasso"
    void colorMode();
    void help();
    void alphaLock();
    void dismiss();
    // Announces the tool (ToolChooserToolDidChangeNotification).
    void announceTool(const std::shared_ptr<Tool>& tool);

    // The user's patterns: saved and read again; the pattern now current is announced.
    void synchronize(const std::function<void(std::shared_ptr<Tool>)>& completion = nullptr);
    void deletePattern(const std::shared_ptr<Pattern>& pattern);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Leaving the canvas, the state's help bubble goes with it.
    void willMoveToParentViewController(const std::shared_ptr<platform::ViewController>& parent) override;
    void viewDidLayoutSubviews() override;

    // Views, for the states and for tests.
    const std::shared_ptr<platform::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    std::shared_ptr<platform::Button> button(const std::string& identifier) const;
    const std::shared_ptr<platform::View>& patternModeRow() const { return patternModeRow_; }
    const std::shared_ptr<platform::View>& notchView() const { return notchView_; }
    const std::shared_ptr<platform::View>& containerView() const { return containerView_; }
    // The buttons a state shows or hides: "help", "colorMode", "alphaLock".
    void setExtraButtonsVisible(bool visible);
    void setPatternModeRowVisible(bool visible, bool animated);
    void setFillCaseButtonSelected(const std::string& identifier, bool selected);

private:
    FillToolPanelViewController() = default;
    friend class platform::ViewController;
    void layoutList();

    FillChooserGeometry geometry_;
    std::unique_ptr<FillToolPanelState> state_;
    std::shared_ptr<platform::View> containerView_, patternModeRow_, notchView_;
    std::shared_ptr<platform::CollectionView> collectionView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::map<std::string, std::shared_ptr<platform::Button>> buttons_;
    std::vector<platform::NotificationObserver> observers_;
};

}  // namespace lumigra
