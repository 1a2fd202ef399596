#include "tools/fill/TextOverlayView.h"

#include "tools/patterns/Text.h"
#include "ui/foundation/Localization.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using namespace platform;

namespace {

Font fontFor(const std::shared_ptr<Text>& text, double size) {
    const std::string family = text ? text->fontFamily().value_or(Text::kDefaultFamily) : Text::kDefaultFamily;
    return Font::named(family, size).value_or(Font::systemFont(size));
}

ViewColor viewColor(const Color& c) { return {c.red(), c.green(), c.blue(), c.alpha()}; }

}  // namespace

std::shared_ptr<TextOverlayView> TextOverlayView::overlayViewWithText(const std::shared_ptr<Text>& text,
                                                                      const Color& color) {
    auto overlay = View::make<TextOverlayView>();
    overlay->text_ = text;
    overlay->color_ = color;
    overlay->setFontSize(Text::kPointSize);
    overlay->textView_->textColor = viewColor(color);
    overlay->textView_->setText(localizedValue("Type Here"));
    overlay->sizeToFit();
    return overlay;
}

void TextOverlayView::didCreate() {
    View::didCreate();
    setBackgroundColor(ViewColor::clear());
    contentView_ = View::make();
    contentView_->setBackgroundColor(ViewColor::clear());
    contentView_->layer()->setBorderWidth(1);
    contentView_->layer()->setBorderColor(ViewColor::rgb(0, 122, 255, 0.8));
    textView_ = TextView::create();
    textView_->setBackgroundColor(ViewColor::clear());
    contentView_->addSubview(textView_);
    std::weak_ptr<TextOverlayView> weak = std::static_pointer_cast<TextOverlayView>(shared_from_this());
    textView_->didChange = [weak](TextView&) {
        if (auto overlay = weak.lock()) overlay->sizeToFit();
    };
    // One finger on the box moves it.
    pan_ = PanGestureRecognizer::create([weak](GestureRecognizer& recognizer) {
        auto overlay = weak.lock();
        if (!overlay) return;
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        if (pan.state() == GestureState::Began) {
            overlay->textView_->endEditing();
            overlay->lastTranslation_ = {0, 0};
        }
        if (pan.state() == GestureState::Began || pan.state() == GestureState::Changed) {
            const Point t = pan.translationInView(overlay.get());
            overlay->moveBy({t.x - overlay->lastTranslation_.x, t.y - overlay->lastTranslation_.y});
            overlay->lastTranslation_ = t;
        }
    });
    contentView_->addGestureRecognizer(pan_);
}

// The size is kept in our units: the text view's Qt font counts its own points, which
// are not ours (see Font), so reading the size back from it would shrink the text at
// every fit.
void TextOverlayView::setFontSize(double size) {
    fontSize_ = size;
    textView_->setFont(fontFor(text_, size).qfont());
}

void TextOverlayView::setText(const std::shared_ptr<Text>& text) {
    text_ = text;
    setFontSize(fontSize_);
    sizeToFit();
    setNeedsLayout();
}

void TextOverlayView::setColor(const Color& color) {
    color_ = color;
    textView_->textColor = viewColor(color);
    textView_->setNeedsDisplay();
}

void TextOverlayView::setCanvasTransform(const AffineTransform& projection) {
    projection_ = projection;
    setNeedsLayout();
}

void TextOverlayView::setModel(const AffineTransform& model) {
    model_ = model;
    setNeedsLayout();
}

void TextOverlayView::moveBy(Point delta) {
    // A distance on screen, in paper pixels.
    const AffineTransform inverse = projection_.inverted();
    const Point a = inverse.apply({0, 0}), b = inverse.apply(delta);
    model_ = model_.concat(AffineTransform::translation(b.x - a.x, b.y - a.y));
    setNeedsLayout();
}

void TextOverlayView::selectAll() {
    textView_->beginEditing();
    textView_->setSelectedRange({0, int(QString::fromStdString(textView_->text()).size())});
}

void TextOverlayView::empty() { textView_->setText(""); }

void TextOverlayView::sizeToFit() {
    const double angle = std::atan2(model_.b, model_.a);
    const double sx = std::hypot(model_.a, model_.b), sy = std::hypot(model_.c, model_.d);
    const double oldSize = fontSize();
    const double newSize =
        std::clamp(std::floor(oldSize * std::min(sx, sy)), kMinimumTextSize, kMaximumTextSize);
    setFontSize(newSize);
    if (placed_)
        model_ = AffineTransform::scale(oldSize / newSize * sx, oldSize / newSize * sy)
                     .concat(AffineTransform::rotation(angle))
                     .concat(AffineTransform::translation(model_.tx, model_.ty));
    const Size box = TextStamp::boxSize(textView_->text(), fontFor(text_, newSize));
    contentView_->setBounds({{0, 0}, {box.width, std::max(box.height, fontFor(text_, newSize).lineHeight())}});
    setNeedsLayout();
}

TextStampRequest TextOverlayView::stampRequest(double displayScale) const {
    TextStampRequest request;
    request.text = textView_->text();
    request.font = fontFor(text_, fontSize());
    request.color = color_;
    request.model = model_.concat(AffineTransform::scale(displayScale, displayScale));
    return request;
}

void TextOverlayView::placeInitially() {
    placed_ = true;
    const Size size = bounds().size;
    // Upright, at its natural size, 100 points above the centre of the overlay.
    model_ = AffineTransform::translation(size.width / 2 + kTextOffset.x, size.height / 2 + kTextOffset.y)
                 .concat(projection_.inverted());
    addSubview(contentView_);
    selectAll();
}

void TextOverlayView::layoutSubviews() {
    View::layoutSubviews();
    if (!placed_ && bounds().size.width > 0) placeInitially();
    textView_->setFrame(contentView_->bounds());
    contentView_->setCenter({0, 0});
    // The box's centre is the overlay's origin; the model and the projection place it.
    contentView_->setTransform(model_.concat(projection_));
}

std::shared_ptr<View> TextOverlayView::hitTest(Point point) {
    auto hit = View::hitTest(point);
    if (hit.get() != this) return hit;
    // Outside the box: the first touch ends editing and stops here; once the text is
    // not being edited, touches go through to the canvas (a stroke there puts the text
    // down).
    if (!textView_->isEditing()) return nullptr;
    textView_->endEditing();
    return hit;
}

}  // namespace lumigra
