#include "tools/fill/FillToolPanelStateShape.h"

#include "canvas/screen/CanvasViewController.h"
#include "canvas/stickers/Sticker.h"
#include "tools/fill/FillToolCell.h"
#include "tools/fill/FillToolPanelViewController.h"
#include "tools/patterns/Shape.h"

namespace lumigra {

void FillToolPanelStateShape::enterFrom(FillToolPanelState* previous) {
    sections_.clear();
    if (auto tc = toolCase()) sections_.emplace_back("Shapes", tc->elements(), std::nullopt);
    if (controller_) {
        controller_->setFillCaseButtonSelected("shape", true);
        controller_->setPatternModeRowVisible(false, true);
    }
    FillToolPanelState::enterFrom(previous);
}

void FillToolPanelStateShape::exitTo(FillToolPanelState* next) {
    FillToolPanelState::exitTo(next);
    if (controller_) controller_->setFillCaseButtonSelected("shape", false);
}

std::shared_ptr<platform::CollectionViewCell> FillToolPanelStateShape::cellForItem(platform::CollectionView& list,
                                                                                 IndexPath path) {
    auto cell = std::static_pointer_cast<FillToolCell>(list.dequeueReusableCell("shape", path));
    auto shape = std::dynamic_pointer_cast<Shape>(elementAt(path));
    if (!shape) return cell;
    const platform::Image image = shape->imageWithColor(platform::Color::black());
    cell->imageView()->contentMode = platform::ContentMode::ScaleAspectFit;
    cell->imageView()->setImage({image.bitmap(), image.scale()});
    cell->setRound(false);
    return cell;
}

void FillToolPanelStateShape::didSelectItem(platform::CollectionView& list, IndexPath path) {
    auto screen = controller_ ? controller_->canvasViewController() : nullptr;
    auto shape = std::dynamic_pointer_cast<Shape>(elementAt(path));
    FillToolPanelState::didSelectItem(list, path);
    list.selectItem(std::nullopt);
    if (!screen || !shape) return;
    // White, so the engine's tint gives it the current colour.
    const platform::Rect bounds = screen->canvasView()->bounds();
    const platform::Point center{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
    screen->stickers().importSticker(
        Sticker::stickerWithImage(shape->imageWithColor(platform::Color::white()), center, Shape::sizeAtDrop(), true, false));
}

}  // namespace lumigra
