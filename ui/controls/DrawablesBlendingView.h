#pragma once

// Cross-fades between two drawables: the back one below, the front one above with the
// blending as its alpha (0 shows only the back, 1 only the front).

#include "platform/view/controls/ImageView.h"
#include "ui/graphics/Drawable.h"

#include <optional>

namespace lumigra {

class DrawablesBlendingView : public platform::View {
public:
    std::optional<Drawable> backDrawable() const;
    void setBackDrawable(const std::optional<Drawable>& drawable);
    std::optional<Drawable> frontDrawable() const;
    void setFrontDrawable(const std::optional<Drawable>& drawable);
    double blending() const;
    void setBlending(double blending);

protected:
    DrawablesBlendingView() = default;
    void didCreate() override;

private:
    std::shared_ptr<platform::ImageView> back_, front_;
    friend class platform::View;
};

// An alert view that lets an extra button outside its bounds receive touches.
class CustomAlertView : public platform::View {
public:
    std::shared_ptr<platform::View> auxiliaryButton() const { return auxiliaryButton_; }
    void setAuxiliaryButton(std::shared_ptr<platform::View> button) { auxiliaryButton_ = std::move(button); }
    std::shared_ptr<platform::View> hitTest(platform::Point point) override;

protected:
    CustomAlertView() = default;

private:
    std::shared_ptr<platform::View> auxiliaryButton_;
    friend class platform::View;
};

}  // namespace lumigra
