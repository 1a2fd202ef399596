#pragma once

// The box behind one pattern category: a rounded background and a full-width button
// with the category's title and a chevron (down when expanded, right when collapsed);
// tapping it calls the expand handler (none: nothing happens).

#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

#include <functional>

namespace lumigra {

class FillToolSectionView : public platform::CollectionReusableView {
public:
    void setTitle(const std::string& title);
    std::string title() const;
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    std::function<void()> expandHandler;
    const std::shared_ptr<platform::Button>& expandButton() const { return expandButton_; }
    void layoutSubviews() override;

protected:
    void didCreate() override;
    friend class platform::View;

private:
    std::shared_ptr<platform::Button> expandButton_;
    std::shared_ptr<platform::View> background_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::ImageView> chevron_;
    bool expanded_ = false;
};

}  // namespace lumigra
