/*
 * Works out the geometry of a sideways strip: the insets that centre an item, the frames of the
 * title, subtitle and button around it, and the scroll offset that brings an item to the middle.
 * Supplementary frames are derived from cellFrameAtIndexPath and sectionInset. Both are virtual,
 * so the adverts' shift and scaling reach the labels and buttons too.
 */
#include "app/auxiliary/AuxiliaryItemsLayout.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using namespace platform;

Size AuxiliaryItemsLayout::viewSize() const {
    auto cv = collectionView();
    return cv ? cv->bounds().size : Size(1024, 768);
}

double AuxiliaryItemsLayout::ratio() const {
    const double width = viewSize().width;
    // A view with no width yet counts as ratio 1, so the sizes multiplied by it do not collapse to
    // zero.
    return width > 0 ? width / 1024 : 1;
}

double AuxiliaryItemsLayout::aspectRatio() const {
    const Size item = pageItemSize();
    return item.height > 0 ? item.width / item.height : 1;
}

EdgeInsets AuxiliaryItemsLayout::sectionInset() const {
    const Size view = viewSize(), item = pageItemSize();
    // A 1280 by 800 view gives a 627.5 by 472.5 item, hence 163.75 above and below and 326.25 at
    // each side. An item larger than the view gets negative insets and stays centred.
    const double vertical = (view.height - item.height) / 2, horizontal = (view.width - item.width) / 2;
    return {vertical, horizontal, vertical, horizontal};
}

void AuxiliaryItemsLayout::prepareLayout() {
    scrollDirection = ScrollDirection::Horizontal;
    AnimatedPaginatedGridLayout::prepareLayout();
}

Rect AuxiliaryItemsLayout::cellFrameAtIndexPath(IndexPath indexPath) const {
    auto item = layoutAttributesForItemAtIndexPath(indexPath);
    return item ? item->frame : Rect();
}

LayoutAttributesPtr AuxiliaryItemsLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                     IndexPath indexPath) const {
    auto attributes = CollectionViewLayoutAttributes::forSupplementaryView(kind, indexPath);
    const Rect c = cellFrameAtIndexPath(indexPath);
    const EdgeInsets inset = sectionInset();
    if (kind == kAuxiliaryTitleKind)
        attributes->frame = Rect(c.minX(), c.minY() - inset.top - titleSpacing(), c.width(), inset.top);
    else if (kind == kAuxiliarySubtitleKind)
        attributes->frame = Rect(c.minX(), c.maxY() + subtitleSpacing(), c.width(), inset.bottom - subtitleSpacing());
    else if (kind == kAuxiliaryButtonKind)
        attributes->frame = Rect(c.minX(), c.maxY() + buttonSpacing(), c.width(), inset.bottom - buttonSpacing());
    return attributes;
}

Point AuxiliaryItemsLayout::offsetCentring(long item) const {
    auto a = layoutAttributesForItemAtIndexPath({0, item});
    auto cv = collectionView();
    if (!a || !cv) return {};
    // Across the strip the item sits in the middle: the section inset is the content's.
    return {a->frame.midX() - cv->bounds().size.width / 2, -std::trunc(sectionInset().top)};
}

EdgeInsets AuxiliaryAdvertsLayout::sectionInset() const {
    EdgeInsets inset = AuxiliaryItemsLayout::sectionInset();
    const double shift = kVerticalShift * ratio() / 2;
    // What leaves the top joins the bottom, so the two still add up to the same height.
    inset.top -= shift;
    inset.bottom += shift;
    return inset;
}

double AuxiliaryAdvertsLayout::cellScale() const {
    const double room = viewSize().width - 2 * kMargin;
    // A 400-point view leaves 360 of room, so the factor is 360 / 496, about 0.73.
    return kCellMinimumWidth < room ? 1 : std::max(0.0, room) / kCellMinimumWidth;
}

Rect AuxiliaryAdvertsLayout::cellFrameAtIndexPath(IndexPath indexPath) const {
    const Rect frame = AuxiliaryItemsLayout::cellFrameAtIndexPath(indexPath);
    const double scale = cellScale();
    if (scale >= 1) return frame;
    const double w = frame.width() * scale, h = frame.height() * scale;
    // Shrinking about the centre keeps midX, so offsetCentring, which reads the unscaled frame,
    // still centres the card.
    return {frame.midX() - w / 2, frame.midY() - h / 2, w, h};
}

}  // namespace lumigra
