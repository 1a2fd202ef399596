/*
 * Lays the picture and the label over the same full area of the content view, so a cell shows
 * whichever of the two was filled, and draws selection as a border on that view's layer. Selection
 * and highlight changes both end in updateRing, which works the border out afresh from the current
 * flags.
 */
#include "tools/fill/FillToolCell.h"

namespace lumigra {

using namespace platform;

void FillToolCell::didCreate() {
    CollectionViewCell::didCreate();
    imageView_ = View::make<ImageView>();
    imageView_->contentMode = ContentMode::ScaleAspectFill;
    imageView_->setClipsToBounds(true);
    titleLabel_ = View::make<Label>();
    titleLabel_->textAlignment = TextAlignment::Center;
    contentView()->addSubview(imageView_);
    contentView()->addSubview(titleLabel_);
    contentView()->layer()->setCornerRadius(8);
    contentView()->setClipsToBounds(true);
}

void FillToolCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    imageView_->setFrame(bounds);
    titleLabel_->setFrame(bounds);
}

void FillToolCell::setRound(bool round) {
    // Half the width gives a full circle only on a square cell: 60 wide makes radius 30. The width
    // is read at this call, so a later resize leaves the radius as it was.
    contentView()->layer()->setCornerRadius(round ? bounds().size.width / 2 : 8);
    contentView()->setBackgroundColor(round ? ViewColor::clear() : ViewColor::white());
}

void FillToolCell::setSelected(bool selected) {
    CollectionViewCell::setSelected(selected);
    updateRing();
}

void FillToolCell::setHighlighted(bool highlighted) {
    CollectionViewCell::setHighlighted(highlighted);
    updateRing();
}

void FillToolCell::updateRing() {
    // Selected outranks highlighted: a selected cell being pressed keeps 3, not 2.
    contentView()->layer()->setBorderWidth(isSelected() ? 3 : isHighlighted() ? 2 : 0);
    contentView()->layer()->setBorderColor(ViewColor::rgb(0, 122, 255));
}

void FillToolCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    imageView_->setImage({});
    titleLabel_->setText(std::nullopt);
    tag = 0;
}

}  // namespace lumigra
