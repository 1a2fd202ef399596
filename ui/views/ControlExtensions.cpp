/*
 * Small helpers that reach through a slider or a collection view to settings kept elsewhere. The
 * thumb's name lives in the slider's associated storage, and the press duration lives on the
 * recognizer of the drag interaction, which is looked up afresh on each call.
 */
#include "ui/views/ControlExtensions.h"

#include "platform/view/collection/CollectionViewDragDrop.h"
#include "ui/graphics/AssetImages.h"

namespace lumigra {

using namespace platform;

namespace {
const AssociationKey<std::string> kThumbImageName{"thumbImageName"};
}

void SliderUtils::setThumbImageName(Slider& slider, const std::string& name) {
    // The slider is handed just the image, so the name is stored beside it for thumbImageName to
    // return.
    slider.associated().set(kThumbImageName, name);
    const auto image = assetImageNamed(name);
    slider.setThumbImage(image, ControlStateNormal);
    slider.setThumbImage(image, ControlStateHighlighted);
}

std::optional<std::string> SliderUtils::thumbImageName(const Slider& slider) {
    auto name = slider.associated().get(kThumbImageName);
    return name ? std::optional(*name) : std::nullopt;
}

std::shared_ptr<LongPressGestureRecognizer> CollectionViewUtils::dragLiftGestureRecognizer(const CollectionView& view) {
    auto interaction = CollectionViewDragDrop::dragInteraction(view);
    return interaction ? interaction->liftGestureRecognizer() : nullptr;
}

double CollectionViewUtils::dragMinimumPressDuration(const CollectionView& view) {
    auto lift = dragLiftGestureRecognizer(view);
    return lift ? lift->minimumPressDuration : 0;
}

// The value is not remembered when there is no recognizer, so set it after the drag delegate.
void CollectionViewUtils::setDragMinimumPressDuration(const CollectionView& view, double seconds) {
    if (auto lift = dragLiftGestureRecognizer(view)) lift->minimumPressDuration = seconds;
}

}  // namespace lumigra
