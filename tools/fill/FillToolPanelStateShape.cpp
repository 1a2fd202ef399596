/*
 * Fills the panel's list with the elements of the shape case and turns a tapped or dragged shape
 * into a white picture for the canvas. Entering the state gives the list a drag delegate, and
 * leaving takes it away, so the two must stay paired. Cells, drags and taps all look the element
 * up by index path and check that it is a shape before using it.
 */
#include "tools/fill/FillToolPanelStateShape.h"

#include "canvas/screen/CanvasDroppedShape.h"
#include "canvas/screen/CanvasViewController.h"
#include "canvas/stickers/Sticker.h"
#include "tools/fill/FillToolCell.h"
#include "tools/fill/FillToolPanelViewController.h"
#include "tools/patterns/Shape.h"
#include "platform/share/ItemProvider.h"
#include "platform/share/TypeIdentifiers.h"
#include "platform/view/collection/CollectionViewDragDrop.h"

#include <QBuffer>

namespace lumigra {

// The panel sets the controller before it calls this. Without a controller only the sections are
// filled, and the buttons, the mode row and the drag delegate are left alone.
void FillToolPanelStateShape::enterFrom(FillToolPanelState* previous) {
    sections_.clear();
    if (auto tc = toolCase()) sections_.emplace_back("Shapes", tc->elements(), std::nullopt);
    if (controller_) {
        controller_->setFillCaseButtonSelected("shape", true);
        controller_->setPatternModeRowVisible(false, true);
        if (auto list = controller_->collectionView()) {
            platform::CollectionViewDragDelegate drag;
            // Through the panel: the state may be gone by the time a finger lifts an item.
            std::weak_ptr<FillToolPanelViewController> weakPanel = controller_->self<FillToolPanelViewController>();
            // Finds the state at the moment of the drag: a panel that is gone, or one that now
            // shows another kind of fill, yields no items.
            drag.itemsForBeginningDragSession = [weakPanel](platform::CollectionView&, platform::DragSession&,
                                                            IndexPath path) {
                auto panel = weakPanel.lock();
                auto* state = panel ? dynamic_cast<FillToolPanelStateShape*>(panel->state()) : nullptr;
                return state ? state->dragItemsForItem(path) : platform::DragItems{};
            };
            // A clear background keeps the lifted preview to the shape itself instead of a filled
            // square.
            drag.dragPreviewParametersForItem = [](platform::CollectionView&, IndexPath) {
                platform::DragPreviewParameters parameters;
                parameters.backgroundColor = platform::ViewColor::clear();
                return std::optional<platform::DragPreviewParameters>(parameters);
            };
            platform::CollectionViewDragDrop::setDragDelegate(list, std::move(drag));
        }
    }
    FillToolPanelState::enterFrom(previous);
}

// Runs before the next state enters, so the delegate is gone from the shared list by the time that
// state fills it.
void FillToolPanelStateShape::exitTo(FillToolPanelState* next) {
    FillToolPanelState::exitTo(next);
    if (!controller_) return;
    if (auto list = controller_->collectionView()) platform::CollectionViewDragDrop::setDragDelegate(list, std::nullopt);
    controller_->setFillCaseButtonSelected("shape", false);
}

// Encodes the shape as PNG up front, when the drag begins. An element that is no shape, a null
// picture or a failed encoding gives an empty list, so no drag item is made.
platform::DragItems FillToolPanelStateShape::dragItemsForItem(IndexPath path) const {
    auto shape = std::dynamic_pointer_cast<Shape>(elementAt(path));
    if (!shape) return {};
    // White, so the engine's tint gives it the current colour once it is dropped.
    const QImage image = shape->imageWithColor(platform::Color::white()).bitmap();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) return {};
    // Shared with the loader below, which can run after this method has returned and its local
    // buffer is gone.
    auto png = std::make_shared<platform::Data>(bytes.begin(), bytes.end());
    auto provider = platform::ItemProvider::make();
    provider->registerDataRepresentation(platform::types::kPNG, platform::ItemVisibility::all,
                                         [png](platform::Progress&) { return platform::ItemProvider::LoadedData{*png, {}}; });
    auto item = platform::DragItem::create(provider);
    // Tells the canvas the size to place the shape at, which the PNG data alone does not carry.
    item->localObject = CanvasDroppedShape{Shape::sizeAtDrop()};
    return {item};
}

// An element that is no shape still returns the dequeued cell, since the list needs one for the
// path. Here the shape is drawn in black, unlike the white picture sent to the canvas.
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

// The screen and the shape are fetched before the base class handles the tap, so the rest works on
// what was tapped even if that call changes the panel. The list's selection is cleared whether or
// not a sticker follows.
void FillToolPanelStateShape::didSelectItem(platform::CollectionView& list, IndexPath path) {
    auto screen = controller_ ? controller_->canvasViewController() : nullptr;
    auto shape = std::dynamic_pointer_cast<Shape>(elementAt(path));
    FillToolPanelState::didSelectItem(list, path);
    list.selectItem(std::nullopt);
    if (!screen || !shape) return;
    // White, so the engine's tint gives it the current colour.
    const platform::Rect bounds = screen->canvasView()->bounds();
    // The middle of the bounds, origin included: bounds of 800 by 600 at 0, 0 give 400, 300.
    const platform::Point center{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
    screen->stickers().importSticker(
        Sticker::stickerWithImage(shape->imageWithColor(platform::Color::white()), center, Shape::sizeAtDrop(), true, false));
}

}  // namespace lumigra
