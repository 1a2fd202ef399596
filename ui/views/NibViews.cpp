/*
 * Loads interface content into views and implements the small reusable ones. A load has three
 * stages: the owner's viewWillLoad may return a closure, the registry builds the named interface
 * for that owner, and the closure then runs against the new controls. The drawn views repaint from
 * stored values, the dashed one copies its values to a shape layer during layout, and CustomLabel
 * recomputes the text its base class shows.
 */
#include "ui/views/NibViews.h"

#include "ui/views/CollectionTitlesButtonsReusableView.h"

#include "platform/graphics/NamedColors.h"
#include "platform/view/interface/InterfaceRegistry.h"
#include "ui/views/ToolkitSupport.h"
#include "ui/views/ViewUtils.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>
#include <algorithm>

namespace lumigra {

using namespace platform;

void NibView::loadWithFileOwner(const std::shared_ptr<NibFileOwner>& owner) {
    // Asked before the new interface is built, while the owner can still read its old controls;
    // TextBinding saves its title, colour and font at this point.
    std::function<void()> afterLoad = owner ? owner->viewWillLoad() : nullptr;
    if (contentView_) contentView_->removeFromSuperview();
    contentView_.reset();
    InterfaceRegistry::shared().instantiate(nibFileName, owner);
    // Without an owner the interface is still instantiated, but contentView_ stays null and the
    // method ends at the check below.
    if (owner) contentView_ = owner->view();
    if (afterLoad) afterLoad();
    if (!contentView_) return;  // a nib without content leaves the view empty
    // Turned off so that the constraints alone place the content and the autoresizing mask adds
    // none that conflict.
    contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(contentView_);
    // contentView_ is only set from an owner, so owner is not null here. An owner that answers
    // true has done its own layout, and the edge constraints are skipped.
    if (owner->viewWasLaidOutByNibView(*this)) return;
    LayoutConstraint::activateConstraints(ViewUtils::edgeConstraints(*this, *contentView_));
}

// Nothing is added to a superview here: the view stays with its owner, and the caller places it
// with constraints.
void NibView::loadViewWithFileName(const std::string& name, const std::shared_ptr<NibFileOwner>& owner) {
    std::function<void()> afterLoad = owner ? owner->viewWillLoad() : nullptr;
    InterfaceRegistry::shared().instantiate(name, owner);
    if (afterLoad) afterLoad();
    if (owner && owner->view()) owner->view()->setTranslatesAutoresizingMaskIntoConstraints(false);
}

void TextBinding::setTitleColor(const std::optional<ViewColor>& color) {
    titleColor_ = color;
    // The colour is stored even without a label. A nullopt leaves the label's present colour as it
    // is.
    if (titleLabel && color) titleLabel->setTextColor(*color);
}

void TextBinding::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    if (!titleLabel) return;
    if (highlighted) {
        auto accent = namedColor("accent");
        // The fixed blue stands in when no colour named accent is found.
        titleLabel->setTextColor(accent ? toViewColor(*accent) : ViewColor::rgb(0, 122, 255));
    } else if (titleColor_) {
        titleLabel->setTextColor(*titleColor_);
    }
}

// Copies what the old label shows into a closure that puts it back on the new one. The values are
// captured by copy, since titleLabel may point to another label by the time the closure runs.
std::function<void()> TextBinding::viewWillLoad() {
    auto base = Highlightable::viewWillLoad();
    auto title = this->title();
    auto color = titleColor_;
    std::optional<QFont> font;
    if (titleLabel) font = titleLabel->font();
    // shared_from_this needs the binding to be owned by a shared_ptr. The weak capture keeps a
    // pending closure from extending its life.
    std::weak_ptr<TextBinding> weak = std::dynamic_pointer_cast<TextBinding>(shared_from_this());
    return [weak, title, color, font, base] {
        if (auto self = weak.lock()) {
            self->setTitle(title);
            self->setTitleColor(color);
            if (font && self->titleLabel) self->titleLabel->setFont(*font);
        }
        // Run last, and even when the binding itself is gone.
        if (base) base();
    };
}

CustomLabel::CustomLabel() { underlineHeight = 1; }

void CustomLabel::setText(std::optional<std::string> text) {
    raw_ = std::move(text);
    reload();
}

void CustomLabel::setLocalized(bool localized) {
    localized_ = localized;
    reload();
}

void CustomLabel::setCapitalized(bool capitalized) {
    capitalized_ = capitalized;
    reload();
}

void CustomLabel::reload() {
    std::optional<std::string> shown = raw_;
    if (shown) {
        // Translation comes before capitals, because the lookup needs the text as it was set: an
        // uppercased key would be a different key.
        if (localized_) shown = localizedValue(*shown);
        if (capitalized_) shown = QString::fromStdString(*shown).toUpper().toStdString();
    }
    // The qualified call matters: CustomLabel::setText would call reload again without end.
    Label::setText(shown);
}

Rect CustomLabel::textRectForBounds(const Rect& bounds, int numberOfLines) const {
    Rect r = Label::textRectForBounds(bounds, numberOfLines);
    // Grows the measured text by the insets. Text 50 wide at x 0 with a left inset of 8 and a
    // right inset of 4 gives x -8 and width 62.
    return {r.origin.x - leftInset, r.origin.y - topInset, r.size.width + leftInset + rightInset,
            r.size.height + topInset + bottomInset};
}

void CustomLabel::drawTextInRect(QPainter& painter, const Rect& rect) {
    // Moved by the left and top insets, narrowed by the right and lowered by the bottom
    // inset only.
    Rect inner{rect.origin.x + leftInset, rect.origin.y + topInset, rect.size.width - rightInset,
               rect.size.height - bottomInset};
    // Kept for draw, which places the underline from it.
    lastDrawnRect_ = inner;
    Label::drawTextInRect(painter, inner);
}

void CustomLabel::draw(QPainter& painter, const Rect& rect) {
    // Drawn first, so that the underline goes over the text.
    Label::draw(painter, rect);
    if (!underlined) return;
    QFontMetricsF m(font());
    // The bottom of one line of text: a top of 10, an ascent of 12 and a descent of 4 give 26, so
    // an underline 1 high fills 25 to 26.
    double bottom = lastDrawnRect_.origin.y + m.ascent() + m.descent();
    painter.fillRect(QRectF(lastDrawnRect_.origin.x, bottom - underlineHeight, lastDrawnRect_.size.width, underlineHeight),
                     underlineColor.value_or(textColor()).toQColor());
}

void LinesView::setLineOpacity(double o) {
    lineOpacity_ = std::clamp(o, 0.0, 1.0);
    setNeedsDisplay();
}

std::vector<Rect> LinesView::lineRects(const Rect& rect) const {
    std::vector<Rect> out;
    double extent = vertical_ ? rect.size.width : rect.size.height;
    // A spacing of zero or less would never advance: nothing is drawn.
    if (extent <= 0 || spacing_ <= 0) return out;
    // The first line lies on the starting edge and none on the far one: an extent of 20 with a
    // spacing of 10 gives lines at 0 and 10, while 25 adds one at 20.
    for (double p = 0; p < extent; p += spacing_) {
        if (vertical_) out.push_back({rect.origin.x + p, 0, lineWidth_, rect.size.height});
        else out.push_back({0, rect.origin.y + p, rect.size.width, lineWidth_});
    }
    return out;
}

void LinesView::draw(QPainter& painter, const Rect& rect) {
    QColor c = lineColor_.withAlpha(lineOpacity_).toQColor();
    for (const Rect& r : lineRects(rect)) painter.fillRect(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height), c);
}

void DrawableView::setColor(const std::optional<Color>& c) {
    // Colour and image exclude each other, so each setter clears the other value even when it is
    // given nullopt.
    image_.reset();
    color_ = c;
    setNeedsDisplay();
}

void DrawableView::setImage(const std::optional<Image>& i) {
    color_.reset();
    image_ = i;
    setNeedsDisplay();
}

std::optional<Drawable> DrawableView::drawable() const {
    if (color_) return Drawable(*color_);
    if (image_) return Drawable(*image_);
    return std::nullopt;
}

void DrawableView::setDrawable(const std::optional<Drawable>& d) {
    if (d && std::holds_alternative<Color>(*d)) setColor(std::get<Color>(*d));
    else if (d && std::holds_alternative<Image>(*d)) setImage(std::get<Image>(*d));
    else {
        color_.reset();
        image_.reset();
        setNeedsDisplay();
    }
}

void DrawableView::draw(QPainter& painter, const Rect& rect) {
    QRectF r(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    if (color_) painter.fillRect(r, color_->toBrush());
    else if (image_) painter.drawImage(r, image_->bitmap());
}

void CollectionButtonReusableView::setButtonTitle(const std::optional<std::string>& title) {
    setHeaderButtonTitle(button.get(), buttonWidthConstraint.get(), title, margin(), minimumWidth());
}

std::optional<std::string> CollectionButtonReusableView::buttonTitle() const {
    return button ? button->titleForState(ControlStateNormal) : std::nullopt;
}

void DashedView::awakeFromNib() {
    if (shape_) return;
    shape_ = ShapeLayer::create();
    // Filled in before it joins the layer tree; shape_ must already be set, or the update returns
    // at once.
    updateShapeLayer();
    layer()->addSublayer(shape_);
}

void DashedView::layoutSubviews() {
    View::layoutSubviews();
    updateShapeLayer();
}

void DashedView::updateShapeLayer() {
    if (!shape_) return;
    shape_->strokeColor = strokeColor_;
    shape_->fillColor = fillColor_;
    shape_->lineWidth = lineWidth_;
    shape_->lineDashPattern = {dashPattern_.x, dashPattern_.y};
    const Rect b = bounds();
    shape_->setFrame(b);
    QPainterPath path;
    // The path starts at 0, 0 because it is in the layer's own coordinates, while the frame
    // carries the position.
    path.addRoundedRect(QRectF(0, 0, b.width(), b.height()), cornerRadius_, cornerRadius_);
    shape_->path = path;
    shape_->setNeedsDisplay();
}

}  // namespace lumigra
