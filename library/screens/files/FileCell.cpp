/*
 * Draws one tile of the files grid: a picture on shadowed paper, a name below it, and a note, a
 * check mark and a cloud badge over it. configure stores what the tile shows and asks for a
 * layout; layoutSubviews then takes the frame from pictureFrame and places everything else by it.
 * Selection and focus share one outline, so setFocused goes through setSelected to redraw it.
 * Cells are recycled, so any state added here must also be cleared in prepareForReuse.
 */
#include "library/screens/files/FileCell.h"

#include "library/screens/files/FilesLayout.h"
#include "ui/foundation/Localization.h"

#include <cmath>

namespace lumigra::library {

using platform::Rect;
using platform::ViewColor;

void FileCell::didCreate() {
    AnimatedCollectionViewCell::didCreate();
    paper_ = platform::View::make<platform::View>();
    paper_->setBackgroundColor(ViewColor::gray(0.93));
    paper_->layer()->setShadowColor(ViewColor::black());
    paper_->layer()->setShadowOpacity(0.25);
    paper_->layer()->setShadowRadius(4);
    imageView_ = platform::View::make<platform::ImageView>();
    imageView_->contentMode = platform::ContentMode::ScaleAspectFit;
    nameLabel_ = platform::View::make<platform::Label>();
    nameLabel_->setFont(platform::systemFont(12));
    nameLabel_->setTextColor(ViewColor::gray(0.25));
    nameLabel_->textAlignment = platform::TextAlignment::Center;
    noteLabel_ = platform::View::make<platform::Label>();
    noteLabel_->setFont(platform::systemFont(11));
    noteLabel_->setTextColor(ViewColor::gray(0.45));
    noteLabel_->textAlignment = platform::TextAlignment::Center;
    noteLabel_->setNumberOfLines(2);
    checkLabel_ = platform::View::make<platform::Label>();
    checkLabel_->setText(std::string("\u2713"));
    checkLabel_->setFont(platform::systemFont(15, true));
    checkLabel_->setTextColor(ViewColor::white());
    checkLabel_->textAlignment = platform::TextAlignment::Center;
    checkLabel_->setBackgroundColor(ViewColor::rgb(52, 120, 246));
    checkLabel_->layer()->setCornerRadius(12);
    checkLabel_->setHidden(true);
    syncBadge_ = platform::View::make<platform::Label>();
    syncBadge_->setText(std::string("\u2601"));
    syncBadge_->setFont(platform::systemFont(14));
    syncBadge_->setTextColor(ViewColor::rgb(52, 120, 246));
    syncBadge_->textAlignment = platform::TextAlignment::Center;
    syncBadge_->setBackgroundColor(ViewColor::white());
    syncBadge_->layer()->setCornerRadius(12);
    syncBadge_->setHidden(true);
    // The order is the stacking order: paper at the back, the picture over it, then the note and
    // the name, with the two badges on top.
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{paper_, imageView_, noteLabel_,
                                                                                  nameLabel_, checkLabel_, syncBadge_})
        contentView()->addSubview(view);
}

// While loading, the image passed in is ignored and the paper stands empty. A new layout is needed
// each time because the picture's frame depends on the image, the preview state and whether the
// name takes up room.
void FileCell::configure(const std::string& name, const platform::ViewImage& image, Preview preview, bool showsName) {
    preview_ = preview;
    showsName_ = showsName;
    nameLabel_->setText(name);
    nameLabel_->setHidden(!showsName);
    // A failed preview shows the built-in thumbnail the screen hands over, over the
    // whole tile, under the note saying why.
    imageView_->setImage(preview == Preview::Loading ? platform::ViewImage{} : image);
    noteLabel_->setText(preview == Preview::Failed ? std::optional<std::string>(localizedValue("No preview")) : std::nullopt);
    setNeedsLayout();
}

Rect FileCell::pictureFrame() const {
    const auto b = bounds();
    // A hidden name gives its strip to the picture. The max keeps the height from going negative
    // in a tile shorter than the caption.
    const double caption = showsName_ ? FilesLayout::kCaptionHeight : 0;
    const Rect area(0, 0, b.size.width, std::max(0.0, b.size.height - caption));
    const auto& image = imageView_->image();
    // With no image, or a failed preview, paper and picture fill the whole area.
    if (image.isNull() || preview_ == Preview::Failed) return area;
    // On whole points: a picture (and its shadow) that starts or ends between pixels is
    // resampled on every frame the grid draws, where a whole one is copied.
    const Rect fitted = platform::rectForContentMode(platform::ContentMode::ScaleAspectFit, area, image.size());
    const double left = std::round(fitted.minX()), top = std::round(fitted.minY());
    // A picture read at the tile's size (within a pixel of the fitted frame) takes exactly
    // its own size: then it is copied as it is, never scaled, on every frame.
    const platform::Size own = image.size();
    // The size of one pixel in points: 0.5 at scale 2. The max guards against a scale of zero or
    // below one.
    const double pixel = 1 / std::max(1.0, image.scale);
    // Example: a 399 by 300 pixel picture at scale 2 is 199.5 by 150 points. In an area of 200 by
    // 150 it fits at its own size, so it is returned as 199.5 by 150 at (0, 0). The second pair of
    // tests refuses a picture that would stick out of the area; 1e-9 absorbs floating-point error.
    if (std::abs(own.width - fitted.size.width) <= pixel + 1e-9 && std::abs(own.height - fitted.size.height) <= pixel + 1e-9 &&
        own.width <= area.size.width + 1e-9 && own.height <= area.size.height + 1e-9) {
        const double x = std::round(area.midX() - own.width / 2), y = std::round(area.midY() - own.height / 2);
        return Rect(std::max(0.0, x), std::max(0.0, y), own.width, own.height);
    }
    // The edges are rounded, and the size follows from them, so both sides land on whole points. A
    // 300 by 400 picture in an area of 201 by 150 fits as 112.5 wide from 44.25 to 156.75, and
    // becomes 44 to 157, 113 wide.
    return Rect(left, top, std::round(fitted.maxX()) - left, std::round(fitted.maxY()) - top);
}

void FileCell::layoutSubviews() {
    AnimatedCollectionViewCell::layoutSubviews();
    const auto b = bounds();
    contentView()->setFrame(b);
    const Rect picture = pictureFrame();
    // Paper and picture share one frame, so the shadow follows the picture's shape and not the
    // tile's.
    paper_->setFrame(picture);
    imageView_->setFrame(picture);
    noteLabel_->setFrame(picture.insetBy(8, 8));
    // This strip must match the height pictureFrame sets aside, or the name would overlap the
    // picture. It is placed even while hidden.
    nameLabel_->setFrame(Rect(0, b.size.height - FilesLayout::kCaptionHeight + 4, b.size.width,
                              FilesLayout::kCaptionHeight - 4));
    // Each badge is 24 points square and 6 points in from the picture's edges, the check at the
    // bottom right and the cloud at the top right, so both can show at once.
    checkLabel_->setFrame(Rect(picture.maxX() - 30, picture.maxY() - 30, 24, 24));
    syncBadge_->setFrame(Rect(picture.maxX() - 30, picture.minY() + 6, 24, 24));
}

void FileCell::setUbiquitous(bool ubiquitous) { syncBadge_->setHidden(!ubiquitous); }

void FileCell::setSelected(bool selected) {
    AnimatedCollectionViewCell::setSelected(selected);
    checkLabel_->setHidden(!selected);
    // The outline goes on the picture: the paper's own would lie under it.
    imageView_->layer()->setBorderWidth(selected || focused_ ? 3 : 0);
    // Selection outranks focus: a tile with both is outlined in blue, one with focus alone in
    // grey. With neither, the width is zero and the colour does not show.
    imageView_->layer()->setBorderColor(selected ? ViewColor::rgb(52, 120, 246) : ViewColor::rgb(120, 120, 120));
}

void FileCell::setFocused(bool focused) {
    focused_ = focused;
    // Passing the current selection back in changes nothing about it, but redraws the outline with
    // the new focus.
    setSelected(isSelected());
}

void FileCell::setHighlighted(bool highlighted) {
    AnimatedCollectionViewCell::setHighlighted(highlighted);
    // A pressed tile sinks a little.
    contentView()->setTransform(highlighted ? platform::AffineTransform::translation(0, 3)
                                            : platform::AffineTransform());
}

void FileCell::prepareForReuse() {
    AnimatedCollectionViewCell::prepareForReuse();
    // This resets the cell's own transform and alpha, which are separate from the content view's
    // shift while pressed.
    setTransform(platform::AffineTransform());
    setAlpha(1);
    // Focus must be cleared before setSelected, which reads it: the other way round, the reused
    // tile would keep its grey outline.
    focused_ = false;
    setSelected(false);
    setUbiquitous(false);
    // Drops the old name and picture so they cannot appear under another drawing. Whether names
    // show is kept as it was.
    configure({}, {}, Preview::Loading, showsName_);
}

}  // namespace lumigra::library
