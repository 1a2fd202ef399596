#pragma once

// A stand-in for the platform's blur: a translucent tint over what lies behind, in a
// light, extra-light or dark style, with a content view for subviews.

#include "platform/view/core/View.h"

namespace lumigra::platform {

enum class BlurEffectStyle { ExtraLight, Light, Dark, Regular };

struct BlurEffect {
    BlurEffectStyle style = BlurEffectStyle::Regular;
    friend bool operator==(const BlurEffect&, const BlurEffect&) = default;
};

class VisualEffectView : public View {
public:
    const std::optional<BlurEffect>& effect() const { return effect_; }
    void setEffect(std::optional<BlurEffect> effect);
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    void layoutSubviews() override;

protected:
    VisualEffectView() = default;
    void didCreate() override;

private:
    std::optional<BlurEffect> effect_;
    std::shared_ptr<View> tint_;
    std::shared_ptr<View> contentView_;
    friend class View;
};

}  // namespace lumigra::platform
