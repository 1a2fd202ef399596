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

}  // namespace lumigra
