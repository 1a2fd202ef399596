#pragma once

// A picture over the drawing, readable on any paint: while the "button-background"
// preference is on, the picture is shown tinted in the view's tint colour over a light
// disk of radius 25 points (its image grown to at least 50 points square for it); off,
// the picture shows as it was given. The view keeps the picture it was given, so turning
// the preference on or off redraws it without a new one; it follows the preference only
// while it is in a window.

#include "platform/foundation/Observable.h"
#include "platform/view/controls/ImageView.h"
#include "ui/graphics/Drawable.h"

#include <memory>

namespace lumigra {

class CanvasImageView : public platform::ImageView {
public:
    static std::shared_ptr<CanvasImageView> create();

    static constexpr double circleRadius = 25;
    // The named colour "canvas.button.background".
    static platform::ViewColor diskColor();
    // The "button-background" preference (on when it is not defined).
    static bool shouldDisplayBackground();

    // A picture, or a colour shown as a picture filled with it.
    void setDrawable(const Drawable& drawable);
    // Keeps the picture and shows it, over the disk while the preference is on.
    void setImage(const platform::ViewImage& image) override;
    const platform::ViewImage& originalImage() const { return originalImage_; }
    // Shows the kept picture again (the preference or the tint changed).
    void reapplyImage();

    void willMoveToWindow(const std::shared_ptr<platform::Window>& newWindow) override;
    bool isObserving() const { return observation_.isActive(); }

protected:
    CanvasImageView() = default;
    friend class platform::View;

private:
    void startObserving();
    void stopObserving();
    platform::ViewImage originalImage_;
    platform::Observation observation_;
};

}  // namespace lumigra
