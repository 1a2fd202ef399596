#pragma once

// A row of text tabs with a thin underline that slides to the selected tab. Titles are
// text keys: the tabs show them translated and answer them raw.

#include "platform/view/controls/Control.h"
#include "platform/view/layout/StackView.h"
#include "ui/controls/CustomButton.h"

#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class TabControl : public platform::Control {
public:
    static constexpr size_t notFound = static_cast<size_t>(-1);
    static std::shared_ptr<TabControl> create();
    // Builds the stack of tabs (what loading from an interface file does).
    virtual void awakeFromNib();

    double spacing() const;
    void setSpacing(double spacing);
    const std::vector<std::string>& tabs() const { return tabs_; }
    void setTabs(const std::vector<std::string>& tabs);
    std::optional<std::string> selectedTab() const;
    void setSelectedTab(const std::optional<std::string>& tab);
    size_t selectedTabIndex() const;
    void setSelectedTabIndex(size_t index);
    std::shared_ptr<CustomButton> selectedButton() const { return selectedTabButton_; }
    platform::ViewColor tabColor = platform::ViewColor::gray(0.55);
    platform::ViewColor selectedTabColor = platform::ViewColor::black();
    std::shared_ptr<platform::View> underlineView() const { return underlineView_; }
    std::vector<std::shared_ptr<CustomButton>> tabButtons() const;

    void tabTouchUp(const std::shared_ptr<CustomButton>& button);
    void layoutSubviews() override;
    platform::Size intrinsicContentSize() const override;

protected:
    TabControl() = default;

private:
    std::shared_ptr<CustomButton> makeButton(const std::string& title);
    std::vector<std::string> tabs_;
    std::shared_ptr<platform::StackView> stackView_;
    std::shared_ptr<CustomButton> selectedTabButton_;
    std::shared_ptr<platform::View> underlineView_;
    platform::ConstraintList underlineConstraints_;
    // The button the underline was last placed under, whether it was shown, and the
    // tabs' baseline it was placed against.
    std::weak_ptr<CustomButton> placedUnder_;
    bool placedShown_ = false;
    double placedBaseline_ = 0;
    friend class platform::View;
};

}  // namespace lumigra
