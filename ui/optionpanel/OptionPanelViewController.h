#pragma once

// A titled list of option rows shown as a popover or as a floating card. The look
// follows from four settings (size, title bar style, selection style, presentation
// style) through OptionPanelLayout. In the tab selection style a sliding accent tab
// marks the chosen option of each group.

#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/ScrollView.h"
#include "platform/view/layout/LayoutConstraint.h"
#include "ui/optionpanel/OptionPanelLayout.h"
#include "ui/optionpanel/Options.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class OptionPanelViewController;

class OptionTab {
public:
    static constexpr double tabWidth = 10;
    std::weak_ptr<OptionPanelViewController> viewController;
    std::shared_ptr<platform::View> view;
    // Kept for callers that read it; the tab follows its row by frame here.
    std::shared_ptr<platform::LayoutConstraint> centerYConstraint;
    void moveToOption(const Option& option);
    // The row the tab marks.
    std::weak_ptr<platform::View> row;
};

class OptionPanelViewController : public platform::ViewController {
public:
    static std::shared_ptr<OptionPanelViewController> optionPanelViewControllerWithTitle(
        const std::string& title, std::optional<std::string> helpIdentifier = std::nullopt);
    std::string className() const override { return "OptionPanelViewController"; }

    const std::shared_ptr<OptionPanelLayout>& layout() const { return layout_; }
    const std::vector<std::shared_ptr<Option>>& options() const { return options_; }
    void addOption(const std::shared_ptr<Option>& option);
    const std::map<std::string, std::shared_ptr<OptionTab>>& tabs() const { return tabs_; }

    long size() const { return size_; }
    void setSize(long size) { size_ = size; invalidateLayout(); }
    long titleBarStyle() const { return titleBarStyle_; }
    void setTitleBarStyle(long style) { titleBarStyle_ = style; invalidateLayout(); }
    long selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(long style) { selectionStyle_ = style; invalidateLayout(); }
    void setModalPresentationStyle(platform::ModalPresentationStyle style);
    void invalidateLayout();

    std::function<void(OptionPanelViewController&)> dismissalHandler;
    std::optional<std::string> helpIdentifier;
    void help();

    void scrollToOption(const std::shared_ptr<Option>& option, bool animated);
    void scrollToFirstSelectedOptionAnimated(bool animated);
    void optionWasSelected(const SelectableOption& option);

    platform::Size minimumContentSize();
    platform::Size maximumContentSize();
    long maximumOptionCount();
    // Lays the view out and answers the size the presentation should give the panel.
    platform::Size preferredContentSizeForPresentation();

    // Outlets.
    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::ScrollView> scrollView;
    std::shared_ptr<platform::View> stackView;
    std::shared_ptr<platform::Button> closeButton, helpButton;
    platform::ConstraintList paddingConstraints;
    std::shared_ptr<platform::LayoutConstraint> titleTopConstraint, titleLeadingConstraint, titleBottomConstraint,
        titleTrailingConstraint;

    // Row heights (the stand-in for each row's height constraint).
    void setRowHeight(const std::shared_ptr<platform::View>& row, double height);
    void layoutOptions();
    // Places the rows (and tabs) one under the other inside the scroll view.
    void layoutRowFrames();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    OptionPanelViewController() = default;
    friend class platform::ViewController;

private:
    std::shared_ptr<platform::View> makeSeparator();
    std::shared_ptr<OptionTab> tabForGroup(const std::string& group);

    std::shared_ptr<OptionPanelLayout> layout_;
    std::vector<std::shared_ptr<Option>> options_;
    std::map<std::string, std::shared_ptr<OptionTab>> tabs_;
    std::weak_ptr<Option> highlightedOption_;
    long size_ = 0, titleBarStyle_ = 0, selectionStyle_ = 0;
    std::map<const platform::View*, double> rowHeights_;
};

}  // namespace lumigra
