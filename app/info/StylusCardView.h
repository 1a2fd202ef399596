#pragma once

// One card of the stylus page: the stylus's picture, its title (coloured by whether the
// pen adapts its line to pressure) and a link button to its page, which takes taps only
// while there is somewhere to go.

#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

#include <functional>
#include <memory>
#include <string>

namespace lumigra {

class StylusCardView : public platform::View {
public:
    static std::shared_ptr<StylusCardView> card();

    std::string title() const;
    void setTitle(const std::string& title);
    const platform::ViewImage& image() const;
    void setImage(const platform::ViewImage& image);
    bool isAdaptive() const { return adaptive_; }
    void setAdaptive(bool adaptive);
    void setLinkHandler(std::function<void()> handler);
    // The link button's action.
    void link();

    const std::shared_ptr<platform::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<platform::Button>& linkButton() const { return link_; }

    void layoutSubviews() override;

private:
    bool adaptive_ = true;
    std::function<void()> linkHandler_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::ImageView> image_;
    std::shared_ptr<platform::Button> link_;
};

}  // namespace lumigra
