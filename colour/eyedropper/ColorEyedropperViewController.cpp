/*
 * Draws the sampled colour in a ring and keeps that ring on the point with the turn its place
 * calls for. An update recolours and moves the view at once, while the turn is worked out from the
 * position and the turn already held, and is animated only when it changes.
 */
#include "colour/eyedropper/ColorEyedropperViewController.h"

#include "colour/views/DrawableDrawing.h"
#include "platform/view/core/View.h"

#include <QPainter>

#include <cmath>

namespace lumigra {

using namespace platform;

namespace {

// The ring: the colour inside, a white and a dark line around it, and a notch that
// points at the sampled point below the ring's centre when upright.
class LoupeView : public View {
public:
    Color color = Color::white();
    void draw(QPainter& painter, const Rect& rect) override {
        (void)rect;
        const Rect b = bounds();
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset of 4 is half the dark pen's width, so the 8-wide outline just reaches the
        // view's edge unclipped. The 5-wide white line drawn over it leaves 1.5 of dark showing
        // outside.
        const QRectF ring(b.origin.x + 4, b.origin.y + 4, b.size.width - 8, b.size.height - 8);
        painter.setPen(QPen(QColor(0, 0, 0, 90), 8));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
        painter.setPen(QPen(Qt::white, 5));
        painter.setBrush(color.toQColor());
        painter.drawEllipse(ring);
        painter.setPen(QPen(Qt::white, 1.5));
        const QPointF centre = ring.center();
        painter.drawLine(centre + QPointF(-5, 0), centre + QPointF(5, 0));
        painter.drawLine(centre + QPointF(0, -5), centre + QPointF(0, 5));
    }

protected:
    void didCreate() override {
        View::didCreate();
        setDrawsContent(true);
        setUserInteractionEnabled(false);
    }
    friend class platform::View;
};

}  // namespace

// On a width of 1000 with y = 100, x = 400 from upright gives +pi/2, and x = 600 then keeps it;
// only beyond 850 does it become -pi/2. Leaving the band resets the turn to 0, so the next entry
// chooses a side afresh.
double ColorEyedropperPlacement::rotation(double x, double y, double width, double currentRotation) {
    const double quarter = M_PI / 2;
    if (y >= kMargin) return 0;
    if (x < kMargin) return quarter;
    if (x > width - kMargin) return -quarter;
    if (currentRotation == 0) return x < width / 2 ? quarter : -quarter;
    return currentRotation;
}

std::shared_ptr<ColorEyedropperViewController> ColorEyedropperViewController::colorEyedropperViewController() {
    auto loupe = ViewController::make<ColorEyedropperViewController>();
    loupe->preferredContentSize = kSize;
    return loupe;
}

void ColorEyedropperViewController::loadView() {
    auto view = View::make<LoupeView>();
    view->setFrame({{0, 0}, kSize});
    view->setBackgroundColor(ViewColor::clear());
    setView(view);
}

void ColorEyedropperViewController::setColor(const Color& color) {
    color_ = color;
    auto loupe = std::static_pointer_cast<LoupeView>(view());
    loupe->color = color;
    loupe->setNeedsDisplay();
}

void ColorEyedropperViewController::updateWithColor(const Color& color, Point location, double screenWidth) {
    setColor(color);
    view()->setCenter(location);
    const double target = ColorEyedropperPlacement::rotation(location.x, location.y, screenWidth, rotation_);
    // Exact comparison works because the target is 0, the same quarter constant or the held value
    // itself. Without the test every move would restart the half-second animation.
    if (target != rotation_) {
        rotation_ = target;
        View::animate(0.5, [this] { view()->setTransform(AffineTransform::rotation(rotation_)); });
    }
}

}  // namespace lumigra
