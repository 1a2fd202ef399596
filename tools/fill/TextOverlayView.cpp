#include "tools/fill/TextOverlayView.h"

#include "platform/view/core/Window.h"
#include "tools/fill/TextOverlayViewController.h"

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
    gestureRecognizer_ = TextOverlayGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        if (auto overlay = weak.lock()) overlay->gestureRecognized();
    });
    gestureRecognizer_->textOverlayStateDidChange = [weak](int64_t state) {
        if (auto overlay = weak.lock()) overlay->textOverlayStateDidChange(state);
    };
    addGestureRecognizer(gestureRecognizer_);
}

void TextOverlayView::gestureRecognized() {
    switch (gestureRecognizer_->state()) {
    case GestureState::Began:
        textView_->endEditing();
        break;
    case GestureState::Ended:
    case GestureState::Cancelled:
        sizeToFit();
        break;
    default: break;
    }
    setNeedsLayout();
}

void TextOverlayView::textOverlayStateDidChange(int64_t state) {
    // Each two-finger move leaves a copy of the text where it starts; the box moves on.
    if (state != TextOverlayGestureRecognizer::movingWithTwoFingers) return;
    if (auto controller = textOverlayViewController.lock()) controller->renderOnCanvas();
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
    gestureRecognizer_->projection = projection;
    setNeedsLayout();
}

void TextOverlayView::setModel(const AffineTransform& model) {
    gestureRecognizer_->model = model;
    setNeedsLayout();
}

void TextOverlayView::selectAll() {
    textView_->beginEditing();
    textView_->setSelectedRange({0, int(QString::fromStdString(textView_->text()).size())});
}

void TextOverlayView::empty() { textView_->setText(""); }

void TextOverlayView::sizeToFit() {
    AffineTransform& model = gestureRecognizer_->model;
    const double angle = std::atan2(model.b, model.a);
    // Single precision, so that a scale meant as a whole factor lands on a whole size.
    const double sx = std::hypot(float(model.a), float(model.b)), sy = std::hypot(float(model.c), float(model.d));
    const double oldSize = fontSize();
    const double newSize = std::clamp(std::floor(oldSize * std::min(sx, sy)), kMinimumTextSize, kMaximumTextSize);
    setFontSize(newSize);
    // The scale the font did not take stays in the model; a skew is dropped.
    if (placed_)
        model = AffineTransform::scale(oldSize / newSize * sx, oldSize / newSize * sy)
                    .concat(AffineTransform::rotation(angle))
                    .concat(AffineTransform::translation(model.tx, model.ty));
    const Size box = TextStamp::boxSize(textView_->text(), fontFor(text_, newSize));
    contentView_->setBounds({{0, 0}, {box.width, std::max(box.height, fontFor(text_, newSize).lineHeight())}});
    setNeedsLayout();
}

TextStampRequest TextOverlayView::stampRequest(double displayScale) const {
    TextStampRequest request;
    request.text = textView_->text();
    request.font = fontFor(text_, fontSize());
    request.color = color_;
    request.model = model().concat(AffineTransform::scale(displayScale, displayScale));
    return request;
}

void TextOverlayView::placeInitially() {
    placed_ = true;
    const Size size = bounds().size;
    // Upright, at its natural size, 100 points above the centre of the overlay.
    setModel(AffineTransform::translation(size.width / 2 + kTextOffset.x, size.height / 2 + kTextOffset.y)
                 .concat(canvasTransform().inverted()));
    addSubview(contentView_);
    selectAll();
}

void TextOverlayView::layoutSubviews() {
    View::layoutSubviews();
    if (!placed_ && bounds().size.width > 0) placeInitially();
    textView_->setFrame(contentView_->bounds());
    contentView_->setCenter({0, 0});
    // The box's centre is the overlay's origin; the model and the projection place it.
    contentView_->setTransform(model().concat(canvasTransform()));
}

std::shared_ptr<View> TextOverlayView::hitTest(Point point) {
    auto hit = View::hitTest(point);
    if (hit.get() != this) return hit;
    // While the text is held, a finger landing anywhere on the overlay joins in.
    const GestureState state = gestureRecognizer_->state();
    if (state == GestureState::Began || state == GestureState::Changed || gestureRecognizer_->numberOfTouches() > 0)
        return hit;
    // Outside the box: a touch while the text is edited ends editing and stops here
    // (it neither moves the text nor reaches the canvas); once the text is not being
    // edited, touches go through to the canvas (a stroke there puts the text down). A
    // hovering pointer, a scroll or a pinch always goes through, and leaves the editing
    // alone.
    auto window = this->window();
    if (!window || !window->isHitTestingTouch() || !textView_->isEditing()) return nullptr;
    textView_->endEditing();
    gestureRecognizer_->ignoreNextTouch();
    return hit;
}

}  // namespace lumigra
