/*
 * Stacks two image views over the whole view and mixes them through the front one's alpha, which
 * is also where the blending value is stored.
 */
#include "ui/controls/DrawablesBlendingView.h"

#include "ui/controls/Highlightable.h"
#include "ui/views/ViewUtils.h"

namespace lumigra {

using namespace platform;

void DrawablesBlendingView::didCreate() {
    View::didCreate();
    back_ = View::make<ImageView>();
    front_ = View::make<ImageView>();
    // The back view is added first and so lies below the front one. Autoresizing constraints are
    // off because they could conflict with the edge constraints.
    for (auto& v : {back_, front_}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
        LayoutConstraint::activateConstraints(ViewUtils::edgeConstraints(*v, *this));
    }
}

std::optional<Drawable> DrawablesBlendingView::backDrawable() const { return ImageViewUtils::drawable(*back_); }
void DrawablesBlendingView::setBackDrawable(const std::optional<Drawable>& d) { ImageViewUtils::setDrawable(*back_, d); }
std::optional<Drawable> DrawablesBlendingView::frontDrawable() const { return ImageViewUtils::drawable(*front_); }
void DrawablesBlendingView::setFrontDrawable(const std::optional<Drawable>& d) { ImageViewUtils::setDrawable(*front_, d); }
double DrawablesBlendingView::blending() const { return front_->alpha(); }
// With two opaque drawables, 0.25 shows a quarter of the front and three quarters of the back.
void DrawablesBlendingView::setBlending(double blending) { front_->setAlpha(blending); }

}  // namespace lumigra
