#pragma once

// A section header with a left and a right button under its title and subtitle (the
// highlight's header in the library: its trailer and its price). A button without a
// click block is hidden; each button is as wide as its title plus a margin on each
// side, never narrower than the minimum.

#include "platform/view/controls/Button.h"
#include "platform/view/layout/LayoutConstraint.h"
#include "ui/views/CollectionTitlesReusableView.h"

#include <algorithm>
#include <functional>

namespace lumigra {

class CollectionTitlesButtonsReusableView : public CollectionTitlesReusableView {
public:
    static std::shared_ptr<CollectionTitlesButtonsReusableView> create();

    std::shared_ptr<platform::Button> leftButton, rightButton;
    // The buttons' widths (their constants); a header without one leaves that button's
    // width alone when its title changes.
    std::shared_ptr<platform::LayoutConstraint> leftButtonWidthConstraint, rightButtonWidthConstraint;
    static constexpr double margin = 10, minimumWidth = 100, buttonHeight = 34;

    std::optional<std::string> leftButtonTitle() const;
    void setLeftButtonTitle(const std::optional<std::string>& title);
    std::optional<std::string> rightButtonTitle() const;
    void setRightButtonTitle(const std::optional<std::string>& title);
    const std::function<void()>& onLeftClick() const { return onLeftClick_; }
    void setOnLeftClick(std::function<void()> block);
    const std::function<void()>& onRightClick() const { return onRightClick_; }
    void setOnRightClick(std::function<void()> block);
    // The buttons' actions.
    void left() { if (onLeftClick_) onLeftClick_(); }
    void right() { if (onRightClick_) onRightClick_(); }
    // The labels, then the left button's title and border; the right button keeps its colours.
    void setTextColor(const platform::Color& color) override;

    double preferredHeight() const override;
    void layoutSubviews() override;

protected:
    CollectionTitlesButtonsReusableView() = default;
    void didCreate() override;
    friend class platform::View;

private:
    std::function<void()> onLeftClick_, onRightClick_;
};

// Width of a header button: fitted width plus margins, at least the minimum.
inline double headerButtonWidth(double fitted, double margin = 10, double minimum = 100) {
    return std::max(fitted + 2 * margin, minimum);
}
// Sets a header button's normal title; its width constraint, when there is one, then
// fits the title.
void setHeaderButtonTitle(platform::Button* button, platform::LayoutConstraint* widthConstraint,
                          const std::optional<std::string>& title, double margin = 10, double minimum = 100);

}  // namespace lumigra
