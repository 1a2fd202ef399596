/*
 * Draws the header row and rounded background of one section and turns a tap on the row into a
 * call of the expand handler. The subviews are made once in didCreate; setExpanded swaps the
 * chevron and asks for a layout, and layoutSubviews places everything from the bounds and the
 * expanded flag. The view does not expand itself on a tap: the handler's owner has to call
 * setExpanded.
 */
#include "tools/fill/FillToolSectionView.h"

#include "platform/view/controls/SystemSymbols.h"

namespace lumigra {

using namespace platform;

namespace {
constexpr double kTitleHeight = 44;
}

void FillToolSectionView::didCreate() {
    CollectionReusableView::didCreate();
    background_ = View::make();
    background_->setBackgroundColor(ViewColor::gray(0.93));
    background_->layer()->setCornerRadius(12);
    addSubview(background_);
    titleLabel_ = View::make<Label>();
    titleLabel_->setFont(QFont("DejaVu Sans", 14, QFont::DemiBold));
    titleLabel_->setTextColor(ViewColor::gray(0.2));
    addSubview(titleLabel_);
    chevron_ = View::make<ImageView>();
    chevron_->contentMode = ContentMode::Center;
    addSubview(chevron_);
    // The whole title row is the button.
    expandButton_ = Button::create(ButtonType::Custom);
    // Added last, so it lies over the title and chevron and takes their taps.
    addSubview(expandButton_);
    expandButton_->addAction(
        [this](Control&) {
            // Read at tap time, so the handler may be set or replaced after creation.
            if (expandHandler) expandHandler();
        },
        ControlEventTouchUpInside);
}

void FillToolSectionView::setTitle(const std::string& title) { titleLabel_->setText(title); }

std::string FillToolSectionView::title() const { return titleLabel_->text().value_or(""); }

void FillToolSectionView::setExpanded(bool expanded) {
    expanded_ = expanded;
    chevron_->setImage(systemSymbolImage(expanded ? "chevron.down" : "chevron.right", 13, ViewColor::gray(0.3)));
    setNeedsLayout();
}

void FillToolSectionView::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    const Rect b = bounds();
    expandButton_->setFrame({{0, 0}, {b.size.width, kTitleHeight}});
    // The title starts 16 points in; the chevron sits 16 points from the trailing edge.
    const double w = std::max(13.0, chevron_->image().size().width);
    // The 48 is three gaps of 16: before the title, between title and chevron, and after the
    // chevron. At width 300 with a chevron of 13, the title runs from 16 to 255 and the chevron
    // starts at 271.
    titleLabel_->setFrame({{16, 0}, {std::max(0.0, b.size.width - 48 - w), kTitleHeight}});
    chevron_->setFrame({{b.size.width - 16 - w, 0}, {w, kTitleHeight}});
    // Expanded, the background starts below the title row; collapsed, it fills the whole view
    // behind the title.
    const double top = expanded_ ? kTitleHeight : 0;
    background_->setFrame({{0, top}, {b.size.width, std::max(0.0, b.size.height - top)}});
}

}  // namespace lumigra
