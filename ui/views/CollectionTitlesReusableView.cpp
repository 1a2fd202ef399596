/*
 * Stacks up to two centred labels and fades them by their distance from the middle of a reference
 * view. Label heights are computed in one place, used both for the preferred height and for the
 * actual frames, so the two agree at the same width. Each layout pass places the labels and then
 * refreshes the alpha. Either label may be absent, so the methods check for null before touching
 * one.
 */
#include "ui/views/CollectionTitlesReusableView.h"

#include "platform/view/core/Window.h"
#include "ui/views/ToolkitSupport.h"

#include <QFontMetricsF>

#include <limits>

namespace lumigra {

using namespace platform;

namespace {

// A label's height for its text on one or two lines at a width (an empty label keeps
// its line, so headers of one kind stand level whatever their texts).
double labelHeight(const Label& label, double width) {
    const double line = QFontMetricsF(label.font()).height();
    if (!label.text() || label.text()->empty()) return line;
    // Keeps the height between one and two lines. With a line of 20, a fitted height of 15 becomes
    // 20 and one of 60 becomes 40.
    return std::max(line, std::min(2 * line, label.sizeThatFits({width, std::numeric_limits<double>::max()}).height));
}

}  // namespace

// Both labels are built first and the unwanted one is dropped. It has to leave the superview as
// well as the member, or the view tree would still hold it.
std::shared_ptr<CollectionTitlesReusableView> CollectionTitlesReusableView::create(Labels labels) {
    auto view = View::make<CollectionTitlesReusableView>();
    auto drop = [](std::shared_ptr<Label>& label) {
        label->removeFromSuperview();
        label.reset();
    };
    if (labels == Labels::TitleOnly) drop(view->subtitleLabel);
    if (labels == Labels::SubtitleOnly) drop(view->titleLabel);
    return view;
}

void CollectionTitlesReusableView::didCreate() {
    CollectionReusableView::didCreate();
    titleLabel = View::make<Label>();
    titleLabel->setFont(systemFont(22, true));
    subtitleLabel = View::make<Label>();
    // The subtitle in the regular weight at the title's size would crowd it: a step smaller.
    subtitleLabel->setFont(systemFont(15));
    for (const auto& label : {titleLabel, subtitleLabel}) {
        label->textAlignment = TextAlignment::Center;
        label->setNumberOfLines(2);
        addSubview(label);
    }
}

void CollectionTitlesReusableView::setTitle(const std::optional<std::string>& text) {
    if (!titleLabel) return;
    titleLabel->setText(text);
    setNeedsLayout();
}

void CollectionTitlesReusableView::setSubtitle(const std::optional<std::string>& text) {
    if (!subtitleLabel) return;
    subtitleLabel->setText(text);
    setNeedsLayout();
}

void CollectionTitlesReusableView::setTextColor(const Color& color) {
    // The colour is kept as given, while the labels receive it converted for the current interface
    // style.
    textColor_ = color;
    for (const auto& label : {titleLabel, subtitleLabel})
        if (label) label->setTextColor(toViewColor(color, traitCollection().interfaceStyle));
}

void CollectionTitlesReusableView::setPlacement(Placement placement) {
    placement_ = placement;
    setNeedsLayout();
}

double CollectionTitlesReusableView::labelsHeight() const {
    // Before the first layout there is no width to wrap the text at, so 320 stands in and a
    // preferred height can still be given.
    const double width = bounds().width() > 0 ? bounds().width() : 320;
    double height = 0;
    for (const auto& label : {titleLabel, subtitleLabel})
        if (label) height += labelHeight(*label, width);
    return height;
}

double CollectionTitlesReusableView::preferredHeight() const { return labelsHeight(); }

// When space runs short the title is served first: two labels of 20 in an area 30 high get 20 and
// 10. The answer covers the height really used, which the buttons form needs to place its row
// below.
Rect CollectionTitlesReusableView::layoutLabels(const Rect& area) {
    const double height = std::min(area.height(), labelsHeight());
    double y = placement_ == Placement::Bottom ? area.maxY() - height : area.minY();
    const double top = y;
    for (const auto& label : {titleLabel, subtitleLabel}) {
        if (!label) continue;
        const double h = std::min(labelHeight(*label, area.width()), area.maxY() - y);
        label->setFrame({area.minX(), y, area.width(), std::max(0.0, h)});
        y += h;
    }
    return {area.minX(), top, area.width(), y - top};
}

void CollectionTitlesReusableView::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    layoutLabels(bounds());
    updateAlpha();
}

// With the middle at 400 and a header 200 wide, a centre at 400 gives 1, at 300 or 500 gives 0.5,
// and at 200 or 600 gives 0. The width test also prevents a division by zero.
double CollectionTitlesReusableView::alphaForOffset(double halfWindowWidth, double centerX, double width) {
    if (width <= 0) return 0;
    const double f = (halfWindowWidth - centerX) / width;
    if (f < -1) return 0;
    if (f < 0) return f + 1;
    if (f < 1) return 1 - f;
    return 0;
}

// Depends on the header's position as well as its size, so it must run again after scrolling moves
// the header. With neither a centring view nor a window, the last alpha stays.
void CollectionTitlesReusableView::updateAlpha() {
    std::shared_ptr<View> reference = centringView_.lock();
    if (!reference) reference = window();
    if (!reference) return;
    const double centre = convertPointTo({bounds().midX(), bounds().midY()}, reference.get()).x;
    titlesAlpha_ = alphaForOffset(reference->bounds().midX(), centre, bounds().width());
    for (const auto& sub : subviews()) sub->setAlpha(titlesAlpha_);
}

}  // namespace lumigra
