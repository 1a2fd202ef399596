#pragma once

// One row of the info screen, drawn by the kind of its `Info`: a title (and for a link
// a subtitle), a chevron for a subpanel, a switch for a preference (replaced by the
// row's active image while on when it cannot be switched off), a picture on the right
// for an action, and round buttons for the social row.

#include "app/info/Info.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SimpleControls.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra {

class InfoCellView : public platform::View {
public:
    static std::shared_ptr<InfoCellView> cellWithInfo(std::shared_ptr<Info> info);

    const std::shared_ptr<Info>& info() const { return info_; }
    // Shows the row's values again (a switch's stored value).
    void prepareInfo();
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    // A switch's change: asked first for the row's preference; false keeps the stored
    // value (another screen makes the change).
    std::function<bool(Preference&)> valueChangeHandler;
    void valueDidChange(bool on);
    // The tap on the row (not on its switch or buttons).
    std::function<void()> tapped;

    const std::shared_ptr<platform::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<platform::Label>& subtitleLabel() const { return subtitle_; }
    const std::shared_ptr<platform::Switch>& control() const { return switch_; }
    const std::shared_ptr<platform::ImageView>& activeImageView() const { return activeImage_; }
    // The social row's buttons: website, facebook, instagram, mail (hidden without an address).
    const std::vector<std::shared_ptr<platform::Button>>& socialButtons() const { return social_; }

    void layoutSubviews() override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

private:
    std::shared_ptr<Info> info_;
    bool selected_ = false;
    std::shared_ptr<platform::Label> title_, subtitle_, chevron_;
    std::shared_ptr<platform::Switch> switch_;
    std::shared_ptr<platform::ImageView> activeImage_, rightImage_;
    std::vector<std::shared_ptr<platform::Button>> social_;
};

}  // namespace lumigra
