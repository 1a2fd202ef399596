/*
 * Stacks a tint view and a content view, both created in didCreate and stretched to the bounds at
 * layout. An effect only changes the tint's background colour, so setEffect needs didCreate to
 * have run.
 */
#include "platform/view/controls/VisualEffectView.h"

namespace lumigra::platform {

void VisualEffectView::didCreate() {
    View::didCreate();
    tint_ = View::make();
    // The tint is there only to be seen, so it takes no touches.
    tint_->setUserInteractionEnabled(false);
    contentView_ = View::make();
    // Added before the content view, so the tint lies beneath it.
    addSubview(tint_);
    addSubview(contentView_);
}

void VisualEffectView::setEffect(std::optional<BlurEffect> effect) {
    effect_ = effect;
    if (!effect) {
        tint_->setBackgroundColor(std::nullopt);
        return;
    }
    switch (effect->style) {
    case BlurEffectStyle::ExtraLight: tint_->setBackgroundColor(ViewColor::gray(0.97, 0.82)); break;
    case BlurEffectStyle::Light: tint_->setBackgroundColor(ViewColor::gray(0.93, 0.75)); break;
    case BlurEffectStyle::Dark: tint_->setBackgroundColor(ViewColor::gray(0.11, 0.78)); break;
    case BlurEffectStyle::Regular: tint_->setBackgroundColor(ViewColor::gray(0.9, 0.7)); break;
    }
}

void VisualEffectView::layoutSubviews() {
    View::layoutSubviews();
    tint_->setFrame(bounds());
    contentView_->setFrame(bounds());
}

}  // namespace lumigra::platform
