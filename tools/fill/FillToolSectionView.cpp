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
    expandButton_ = Button::create(ButtonType::System);
    expandButton_->setTitleColor(ViewColor::gray(0.1), ControlStateNormal);
    addSubview(expandButton_);
    expandButton_->addAction(
        [this](Control&) {
            if (expandHandler) expandHandler();
        },
        ControlEventTouchUpInside);
}

void FillToolSectionView::setTitle(const std::string& title) { expandButton_->setTitle(title, ControlStateNormal); }

std::string FillToolSectionView::title() const { return expandButton_->titleForState(ControlStateNormal).value_or(""); }

void FillToolSectionView::setExpanded(bool expanded) {
    expanded_ = expanded;
    expandButton_->setImage(systemSymbolImage(expanded ? "chevron.down" : "chevron.right", 13, ViewColor::gray(0.3)),
                            ControlStateNormal);
    setNeedsLayout();
}

void FillToolSectionView::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    const Rect b = bounds();
    expandButton_->setFrame({{0, 0}, {b.size.width, kTitleHeight}});
    // The title starts 16 points in; the chevron sits 16 points from the trailing edge.
    const double w = expandButton_->imageForState(ControlStateNormal).size().width;
    expandButton_->setTitleEdgeInsets({0, 16 - w, 0, 0});
    expandButton_->setImageEdgeInsets({0, b.size.width - 16 - w, 0, 0});
    const double top = expanded_ ? kTitleHeight : 0;
    background_->setFrame({{0, top}, {b.size.width, std::max(0.0, b.size.height - top)}});
}

}  // namespace lumigra
