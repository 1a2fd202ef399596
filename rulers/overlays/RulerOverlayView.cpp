/*
 * Creates the overlay that suits a ruler's identifier and holds what overlays share: the line,
 * touch handling, shading and the dash animation. Changes of transform or paper size go through
 * reload(), which calls updatePaths() and then asks for a redraw; setLinePath() takes the
 * resulting line and flattens it once for later strokes. Touches go to registerTouches() and
 * unregisterTouches(), while moves and endings post a notification before reloading. The dashes
 * advance on a display link, whose presence is the record that the animation is running.
 */
#include "rulers/overlays/RulerOverlayView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/NamedColors.h"
#include "rulers/model/RulerIdentifiers.h"
#include "rulers/overlays/ArcRulerOverlayView.h"
#include "rulers/overlays/EllipseRulerOverlayView.h"
#include "rulers/overlays/GraduatedRulerOverlayView.h"
#include "rulers/overlays/GridRulerOverlayView.h"
#include "rulers/overlays/OverlayShading.h"
#include "rulers/overlays/ShapeRulerOverlayView.h"
#include "rulers/overlays/SplineRulerOverlayView.h"
#include "rulers/overlays/StraightLineRulerOverlayView.h"
#include "rulers/overlays/SymmetryRulerOverlayView.h"
#include "ui/views/ToolkitSupport.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <functional>
#include <map>

namespace lumigra {

using platform::AffineTransform;
using platform::Point;

namespace {

// Wraps the creation of one overlay class as a function, so the table below holds makers and each
// lookup yields a new view.
template <class Overlay>
std::function<std::shared_ptr<RulerOverlayView>()> overlay() {
    return [] { return std::static_pointer_cast<RulerOverlayView>(platform::View::make<Overlay>()); };
}

const std::map<std::string, std::function<std::shared_ptr<RulerOverlayView>()>>& overlayViewClasses() {
    static const std::map<std::string, std::function<std::shared_ptr<RulerOverlayView>()>> classes = {
        {rulers::kSymmetry, overlay<SymmetryRulerOverlayView>()},
        {rulers::kStraightLine, overlay<StraightLineRulerOverlayView>()},
        {rulers::kGraduated, overlay<GraduatedRulerOverlayView>()},
        {rulers::kGrid, overlay<GridRulerOverlayView>()},
        {rulers::kEllipse, overlay<EllipseRulerOverlayView>()},
        {rulers::kArc, overlay<ArcRulerOverlayView>()},
        {rulers::kSpline, overlay<SplineRulerOverlayView>()},
        {rulers::kShape, overlay<ShapeRulerOverlayView>()},
    };
    return classes;
}

}  // namespace

// Measures where the two unit vectors land, so rotation does not disturb it: a = 0, b = 2, c = -1,
// d = 0 is a quarter turn with scales 2 and 1, and gives 2.
double displayScaleOf(const AffineTransform& t) { return std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d)); }

std::shared_ptr<RulerOverlayView> RulerOverlayView::overlayViewWithRuler(const std::shared_ptr<Ruler>& ruler) {
    if (!ruler) return nullptr;
    const auto& classes = overlayViewClasses();
    const auto found = classes.find(ruler->identifier());
    if (found == classes.end()) return nullptr;
    auto view = found->second();
    view->setBackgroundColor(platform::ViewColor::clear());
    view->multipleTouchEnabled = true;
    // The ruler arrives after creation and without a reload, so didCreate() runs with none; the
    // paths are built at the next reload() or layout, and both check for a ruler first.
    view->ruler_ = ruler;
    return view;
}

RulerOverlayView::~RulerOverlayView() { stopRendering(); }

void RulerOverlayView::didCreate() {
    View::didCreate();
    // A few lines over the whole canvas, redrawn at every zoom and turn: drawn straight
    // into each frame rather than into an image the size of the screen.
    std::weak_ptr<RulerOverlayView> weak = self<RulerOverlayView>();
    // The callback holds the view weakly: storing it in the layer does not keep the view alive,
    // and a draw after the view is gone does nothing.
    layer()->drawContents = [weak](QPainter& painter, const platform::Rect& rect) {
        if (auto view = weak.lock()) view->draw(painter, rect);
    };
}

void RulerOverlayView::setCanvasTransform(const AffineTransform& transform) {
    canvasTransform_ = transform;
    reload();
}

void RulerOverlayView::setPaper(platform::Size pixels, double contentScale) {
    paperPixels_ = pixels;
    // Ruler units are pixels divided by this scale, so zero or a negative value is replaced by 1.
    contentScale_ = contentScale > 0 ? contentScale : 1;
    reload();
}

void RulerOverlayView::setPaperHasGrain(bool hasGrain) {
    paperHasGrain_ = hasGrain;
    // Grain only selects the fill colour, so a redraw is enough and the paths stay.
    setNeedsDisplay();
}

void RulerOverlayView::reload() {
    if (ruler_) updatePaths();
    setNeedsDisplay();
}

void RulerOverlayView::setLinePath(platform::BezierPath path) {
    linePath_ = std::move(path);
    lineStroke_.setPath(linePath_.toQPainterPath());
    // Every new line restarts the dash clock, so the dashes stand still while redraws
    // follow each other quickly (a pan or zoom); the phase keeps its value.
    stopRendering();
    // Outside a window no clock is started; willMoveToWindow() starts it when the view enters one.
    if (shouldDisplayLineDash() && window()) startRendering();
}

void RulerOverlayView::layoutSubviews() {
    View::layoutSubviews();
    if (ruler_) updatePaths();
}

std::shared_ptr<platform::View> RulerOverlayView::hitTest(Point point) {
    auto hit = View::hitTest(point);
    // The overlay itself never takes a touch that no part of it claimed: it falls
    // through to the canvas, so the user draws through the overlay.
    return hit.get() == this ? nullptr : hit;
}

// The argument is the window to come, null when the view is leaving, so it is tested rather than
// window(). Stopping first also restarts the clock on a move between windows.
void RulerOverlayView::willMoveToWindow(const std::shared_ptr<platform::Window>& window) {
    View::willMoveToWindow(window);
    stopRendering();
    if (window && shouldDisplayLineDash()) startRendering();
}

void RulerOverlayView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    (void)event;
    registerTouches(touches);
    setNeedsDisplay();
}

void RulerOverlayView::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    (void)touches, (void)event;
    notifyRulerUpdate(true);
}

void RulerOverlayView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    (void)event;
    // Unregister first, so isTracking() answers for the touches still held: in an override that
    // reports them, lifting one of two fingers posts true and lifting the last posts false.
    unregisterTouches(touches);
    notifyRulerUpdate(isTracking());
}

// A cancelled gesture finishes like an ended one; the ruler is not put back here.
void RulerOverlayView::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    touchesEnded(touches, event);
}

// Posting comes before reload(), so a change made to the ruler during the post is in the rebuilt
// paths.
void RulerOverlayView::notifyRulerUpdate(bool continuous) {
    platform::NotificationCenter::defaultCenter().post(kRulerOverlayRulerDidUpdateNotification, notificationObject,
                                                       {{kIsUpdateContinuous, continuous}});
    reload();
}

// Does nothing while a link exists, so callers that want a fresh clock call stopRendering() first.
// The link holds the view weakly and so cannot prolong its life.
void RulerOverlayView::startRendering() {
    if (displayLink_) return;
    elapsedTime_ = 0;
    std::weak_ptr<RulerOverlayView> weak = self<RulerOverlayView>();
    displayLink_ = platform::DisplayLink::create([weak](platform::DisplayLink&) {
        if (auto view = weak.lock()) view->render(platform::FrameClock::shared().framePeriod());
    });
    displayLink_->start();
}

void RulerOverlayView::stopRendering() {
    if (!displayLink_) return;
    displayLink_->invalidate();
    displayLink_.reset();
}

void RulerOverlayView::render(double frameDuration) {
    elapsedTime_ += frameDuration;
    // The small tolerance absorbs rounding: fifteen frames of 1/60 second should make 0.25 even if
    // their sum falls a hair short.
    if (elapsedTime_ + 1e-9 < kLineDashUpdateTime) return;
    // Subtracting keeps the surplus, so uneven frame times do not slow the dashes. At most one
    // step is taken per frame.
    elapsedTime_ -= kLineDashUpdateTime;
    // One dash and one gap span 16, so the phase runs 0, 2, … 14 and back to 0 without a jump, in
    // eight steps or two seconds.
    lineDashPhase_ = std::fmod(lineDashPhase_ + kLineDashPhaseStep, 2 * kLineDashPatternSize);
    setNeedsDisplay();
}

// Resolved at each call against the current interface style; a name with no colour gives a fixed
// blue.
QColor RulerOverlayView::namedColor(const char* name) const {
    const auto color = platform::namedColor(name);
    if (!color) return QColor(47, 111, 228);
    return toViewColor(*color, traitCollection().interfaceStyle).toQColor();
}

QColor RulerOverlayView::overlayPathStrokeColor() const { return namedColor("ruler.overlay.path.stroke.default"); }

QColor RulerOverlayView::overlayPathFillColor() const {
    return namedColor(paperHasGrain_ ? "ruler.overlay.path.fill.default" : "ruler.overlay.path.fill.paper");
}

// A negative inset grows the rectangle: bounds of 100 by 50 give 104 by 54, which puts the
// shading's cut edge off screen.
QRectF RulerOverlayView::shadedRect() const {
    const platform::Rect b = bounds().insetBy(-2, -2);
    return QRectF(b.minX(), b.minY(), b.width(), b.height());
}

// Even-odd makes a point inside both frame and path count twice, so it is out, and one inside the
// frame alone count once, so it is in. The frame lies 122 points beyond the bounds; path parts
// past it would count as in, but are off screen.
platform::BezierPath RulerOverlayView::outsideOf(const platform::BezierPath& path) const {
    platform::BezierPath outside = platform::BezierPath::rect(bounds().insetBy(-kInteractiveGuideSize - 2, -kInteractiveGuideSize - 2));
    outside.append(path);
    outside.fillRule = platform::FillRule::evenOdd;
    return outside;
}

void RulerOverlayView::fillBody(QPainter& painter, const QPainterPath& body) const {
    // Without smoothing: the line drawn over the body's edge smooths it.
    OverlayShading::fill(painter, body, overlayPathFillColor(), shadedRect());
}

void RulerOverlayView::fillBand(QPainter& painter, const QPainterPath& line, Qt::PenCapStyle cap,
                                const QPainterPath& side) const {
    // The pen is centred on the line, so it is 240 wide to reach 120 on each side.
    OverlayShading::fillBand(painter, line, 2 * kInteractiveGuideSize, cap, side, overlayPathFillColor(), shadedRect());
}

QRectF RulerOverlayView::visibleRect() const {
    const platform::Rect b = bounds();
    return QRectF(b.minX(), b.minY(), b.width(), b.height());
}

void RulerOverlayView::drawLinePath(QPainter& painter) const {
    // Pattern and phase are in line widths; with a pen 1 wide they equal points.
    const OverlayLineStroke::Dashes dashes{{kLineDashPatternSize, kLineDashPatternSize}, lineDashPhase_};
    lineStroke_.stroke(painter, overlayPathStrokeColor(), 1, Qt::SquareCap, shouldDisplayLineDash() ? &dashes : nullptr,
                       visibleRect());
}

// The whole line is drawn whatever `rect` says, cut to visibleRect() by the stroke.
void RulerOverlayView::draw(QPainter& painter, const platform::Rect& rect) {
    (void)rect;
    painter.setRenderHint(QPainter::Antialiasing);
    drawLinePath(painter);
}

}  // namespace lumigra
