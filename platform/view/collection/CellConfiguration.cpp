/*
 * Builds the looks of list cells as values and puts them on views. A configuration starts from a
 * style's defaults, updatedForState returns an adjusted copy, and the content view or applyTo then
 * shows the result. ListContentView keeps its own copy, from which apply() fills an image view and
 * two labels and the layout places them. layoutSubviews and sizeThatFits share the same width
 * arithmetic, so a change to one has to be made in the other or cells get the wrong height.
 */
#include "platform/view/collection/CellConfiguration.h"

#include "platform/view/core/Layer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace lumigra::platform {

ListContentConfiguration ListContentConfiguration::make(Style style) {
    ListContentConfiguration c;
    c.style = style;
    c.textProperties.font = systemFont(17);
    // Only the subtitle style has a smaller second text, 15 against 17; value cells keep both
    // texts the same size.
    c.secondaryTextProperties.font = systemFont(style == Style::SubtitleCell ? 15 : 17);
    c.secondaryTextProperties.color = ViewColor::gray(0.45);
    if (style == Style::Header) {
        c.textProperties.font = systemFont(15, true);
        c.textProperties.color = ViewColor::gray(0.35);
        c.directionalLayoutMargins = {16, 16, 6, 16};
    }
    if (style == Style::SidebarCell) c.imageProperties.tintColor = kListTintColor;
    return c;
}

bool operator==(const ListContentConfiguration& a, const ListContentConfiguration& b) {
    // TextProperties has no equality of its own, so its fields are compared as a tuple.
    auto props = [](const ListContentConfiguration::TextProperties& p) {
        return std::tuple(p.font, p.color, p.numberOfLines);
    };
    return a.style == b.style && a.text == b.text && a.secondaryText == b.secondaryText && a.image == b.image &&
           props(a.textProperties) == props(b.textProperties) &&
           props(a.secondaryTextProperties) == props(b.secondaryTextProperties) &&
           a.imageProperties.tintColor == b.imageProperties.tintColor &&
           a.directionalLayoutMargins == b.directionalLayoutMargins;
}

ListContentConfiguration ListContentConfiguration::updatedForState(const CellConfigurationState& state) const {
    // Works on a copy, so the caller can keep the base configuration and derive each new state
    // from it, without colours of an earlier state lingering.
    ListContentConfiguration c = *this;
    if (style == Style::SidebarCell && (state.selected || state.highlighted)) {
        c.textProperties.color = ViewColor::white();
        c.secondaryTextProperties.color = ViewColor::white();
        c.imageProperties.tintColor = ViewColor::white();
    }
    // Runs after the selection colours and overrides them for both texts. A sidebar cell that is
    // selected and disabled gets grey texts but keeps the white image tint.
    if (state.disabled) {
        c.textProperties.color = ViewColor::gray(0.6);
        c.secondaryTextProperties.color = ViewColor::gray(0.7);
    }
    return c;
}

std::shared_ptr<ListContentView> ListContentView::create(const ListContentConfiguration& configuration) {
    auto view = View::make<ListContentView>();
    view->setConfiguration(configuration);
    return view;
}

void ListContentView::didCreate() {
    View::didCreate();
    // All three subviews exist for the view's whole life. apply() dereferences them without a
    // check and hides the unused ones, so they must be built before the first setConfiguration.
    imageView_ = View::make<ImageView>();
    textLabel_ = View::make<Label>();
    secondaryTextLabel_ = View::make<Label>();
    addSubview(imageView_);
    addSubview(textLabel_);
    addSubview(secondaryTextLabel_);
}

void ListContentView::setConfiguration(const ListContentConfiguration& configuration) {
    configuration_ = configuration;
    apply();
}

void ListContentView::apply() {
    auto& c = configuration_;
    imageView_->setHidden(!c.image);
    if (c.image) {
        // Tinting changes this local copy. The configuration keeps its original pixels, so a later
        // tint starts from them again.
        ViewImage image = *c.image;
        if (c.imageProperties.tintColor) {
            // Template rendering: the image's alpha filled with the tint.
            QImage tinted = image.pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QColor tint = c.imageProperties.tintColor->toQColor();
            // Only the source pixel's alpha is used, multiplied by the tint's: 0.5 under a tint of
            // 0.5 gives 0.25. The loop visits every pixel each time a tinted configuration is
            // applied, so its cost grows with the image's area.
            for (int y = 0; y < tinted.height(); ++y)
                for (int x = 0; x < tinted.width(); ++x) {
                    QColor px = QColor::fromRgba(tinted.pixel(x, y));
                    QColor out = tint;
                    out.setAlphaF(px.alphaF() * tint.alphaF());
                    tinted.setPixelColor(x, y, out);
                }
            image.pixels = tinted;
        }
        imageView_->setImage(image);
        imageView_->layer()->setCornerRadius(c.imageProperties.cornerRadius);
    }
    textLabel_->setText(c.text);
    textLabel_->setFont(c.textProperties.font);
    textLabel_->setTextColor(c.textProperties.color);
    textLabel_->setNumberOfLines(c.textProperties.numberOfLines);
    secondaryTextLabel_->setHidden(!c.secondaryText);
    secondaryTextLabel_->setText(c.secondaryText);
    secondaryTextLabel_->setFont(c.secondaryTextProperties.font);
    secondaryTextLabel_->setTextColor(c.secondaryTextProperties.color);
    secondaryTextLabel_->setNumberOfLines(c.secondaryTextProperties.numberOfLines);
    secondaryTextLabel_->textAlignment =
        c.style == ListContentConfiguration::Style::ValueCell ? TextAlignment::Right : TextAlignment::Natural;
    // New texts, fonts or images can change sizes, and the frames are computed only in
    // layoutSubviews.
    setNeedsLayout();
}

namespace {
Size imageSize(const ListContentConfiguration& c) {
    if (!c.image) return {};
    Size size = c.image->size();
    const Size& most = c.imageProperties.maximumSize;
    // The limit applies only when both sides are positive. The image keeps its proportions and is
    // never enlarged, since the scale stops at 1: 80 by 40 within 40 by 40 gives a scale of 0.5
    // and a size of 40 by 20. Treating sides below 1 as 1 avoids dividing by zero for an empty
    // image.
    if (most.width > 0 && most.height > 0) {
        double scale = std::min({1.0, most.width / std::max(size.width, 1.0), most.height / std::max(size.height, 1.0)});
        size = {size.width * scale, size.height * scale};
    }
    return size;
}
}  // namespace

void ListContentView::layoutSubviews() {
    View::layoutSubviews();
    auto& c = configuration_;
    const auto& m = c.directionalLayoutMargins;
    Rect b = bounds();
    // Moves right past the image to where the texts begin. In a width of 320 with side margins of
    // 16, an image 24 wide and a padding of 12 put it at 52, which leaves 252 for text.
    double x = m.left;
    const double right = b.size.width - m.right;
    if (c.image) {
        Size s = imageSize(c);
        imageView_->setFrame(Rect(x, (b.size.height - s.height) / 2, s.width, s.height));
        x += s.width + c.imageToTextPadding;
    }
    const double width = std::max(0.0, right - x);
    // The height of 1e6 is effectively unlimited, so the label is bounded by the width and its own
    // line count.
    Size textSize = textLabel_->sizeThatFits(Size(width, 1e6));
    // Handles value cells and cells with a single text, where each label is centred vertically by
    // itself.
    if (c.style == ListContentConfiguration::Style::ValueCell || !c.secondaryText) {
        textLabel_->setFrame(Rect(x, (b.size.height - textSize.height) / 2, std::min(width, textSize.width), textSize.height));
        if (c.secondaryText) {
            Size s = secondaryTextLabel_->sizeThatFits(Size(width, 1e6));
            // The first text takes its width before the second, which gets what is left after a
            // gap of 8, down to zero. With the right edge at 304 and the first text ending at 120,
            // that is at most 176.
            double w = std::min(s.width, std::max(0.0, right - textLabel_->frame().maxX() - 8));
            secondaryTextLabel_->setFrame(Rect(right - w, (b.size.height - s.height) / 2, w, s.height));
        }
        return;
    }
    Size secondary = secondaryTextLabel_->sizeThatFits(Size(width, 1e6));
    double total = textSize.height + c.textToSecondaryTextVerticalPadding + secondary.height;
    // Centres the two texts as one group in the full height: 20 + 3 + 18 in a height of 60 starts
    // at 9.5. If the group is taller than the cell, this turns negative and the overflow is split
    // between top and bottom.
    double y = (b.size.height - total) / 2;
    textLabel_->setFrame(Rect(x, y, width, textSize.height));
    secondaryTextLabel_->setFrame(Rect(x, y + textSize.height + c.textToSecondaryTextVerticalPadding, width, secondary.height));
}

Size ListContentView::sizeThatFits(Size size) const {
    auto& c = configuration_;
    const auto& m = c.directionalLayoutMargins;
    double width = size.width - m.left - m.right;
    Size image = imageSize(c);
    if (c.image) width -= image.width + c.imageToTextPadding;
    double text = textLabel_->sizeThatFits(Size(std::max(0.0, width), 1e6)).height;
    // Value cells show the second text beside the first, so it adds no height of its own here.
    if (c.secondaryText && c.style != ListContentConfiguration::Style::ValueCell)
        text += c.textToSecondaryTextVerticalPadding +
                secondaryTextLabel_->sizeThatFits(Size(std::max(0.0, width), 1e6)).height;
    // The width comes back as given; only the height is measured. The taller of texts and image
    // counts, rounded up so fractions aren't cut off: texts of 41.2 with margins of 11 above and
    // below give 63.2, hence 64.
    return {size.width, std::ceil(std::max(text, image.height) + m.top + m.bottom)};
}

BackgroundConfiguration BackgroundConfiguration::listPlainCell() {
    BackgroundConfiguration c;
    c.backgroundColor = ViewColor::white();
    return c;
}

BackgroundConfiguration BackgroundConfiguration::listGroupedCell() {
    BackgroundConfiguration c;
    c.backgroundColor = ViewColor::white();
    c.cornerRadius = 10;
    return c;
}

BackgroundConfiguration BackgroundConfiguration::listSidebarCell() {
    BackgroundConfiguration c;
    c.backgroundColor = ViewColor::clear();
    c.cornerRadius = 8;
    // Has no effect on the normal look; it makes updatedForState choose the tint instead of grey.
    c.sidebar = true;
    return c;
}

BackgroundConfiguration BackgroundConfiguration::clear() {
    BackgroundConfiguration c;
    c.backgroundColor = ViewColor::clear();
    return c;
}

BackgroundConfiguration BackgroundConfiguration::updatedForState(const CellConfigurationState& state) const {
    BackgroundConfiguration c = *this;
    // Replaces whatever fill was set, including a clear one, and leaves corners and stroke as they
    // were. The disabled and expanded states don't matter here.
    if (state.selected || state.highlighted) c.backgroundColor = sidebar ? kListTintColor : ViewColor::gray(0.82);
    return c;
}

void BackgroundConfiguration::applyTo(View& view) const {
    // Fill, corner radius and border width are written on each call, so a reused view loses its
    // previous ones. Without a strokeColor the layer keeps the border colour it had, which doesn't
    // show at the default width of 0.
    view.setBackgroundColor(backgroundColor.value_or(ViewColor::clear()));
    view.layer()->setCornerRadius(cornerRadius);
    view.layer()->setBorderWidth(strokeWidth);
    if (strokeColor) view.layer()->setBorderColor(*strokeColor);
}

}  // namespace lumigra::platform
