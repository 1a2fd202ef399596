#pragma once

// One help card, 300 × 460 points: a picture, a title, a subtitle, a message and an
// optional link button, each hidden while it has no value; a close button in the
// corner. The cards screen sets plain values and handlers on it.

#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class HelpCardView : public platform::View {
public:
    static constexpr double kWidth = 300, kHeight = 460;

    void setTitle(const std::optional<std::string>& text);
    void setSubtitle(const std::optional<std::string>& text);
    void setMessage(const std::optional<std::string>& text);
    // A still picture clears the animation, and the reverse.
    void setImage(const platform::ViewImage& image);
    void setAnimationImages(const std::vector<platform::ViewImage>& frames, double duration);
    void setLinkTitle(const std::optional<std::string>& title);
    void setDark(bool dark);
    bool isDark() const { return dark_; }

    std::function<void()> linkHandler, closeHandler;

    const std::shared_ptr<platform::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<platform::Label>& messageLabel() const { return message_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return image_; }
    const std::shared_ptr<platform::Button>& linkButton() const { return link_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return close_; }

    void layoutSubviews() override;

protected:
    void didCreate() override;
    friend class platform::View;

private:
    static void setText(platform::Label& label, const std::optional<std::string>& text);
    std::shared_ptr<platform::Label> title_, subtitle_, message_;
    std::shared_ptr<platform::ImageView> image_;
    std::shared_ptr<platform::Button> link_, close_;
    bool dark_ = false;
};

}  // namespace lumigra
