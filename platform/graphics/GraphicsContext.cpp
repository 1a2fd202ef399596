/*
 * Draws shapes, images, text and gradients into a QImage through a painter that stays open for the
 * context's lifetime. Fill and stroke brushes live beside the painter, so saving and restoring
 * state moves two stacks in step. A per-thread stack of borrowed context pointers backs current().
 * ImageRenderer ties these together: it allocates and clears a bitmap, scales a context so callers
 * draw in points, pushes it as current, and hands out copies of the pixels.
 */
#include "platform/graphics/GraphicsContext.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace lumigra::platform {

namespace {

// Holds borrowed pointers, one stack per thread; a context pushed on one thread is not current on
// another.
thread_local std::vector<GraphicsContext*> contextStack;

QRectF toQ(const Rect& r) { return {r.origin.x, r.origin.y, r.size.width, r.size.height}; }

QPainter::CompositionMode compositionFor(BlendMode mode) {
    switch (mode) {
        case BlendMode::normal: return QPainter::CompositionMode_SourceOver;
        case BlendMode::multiply: return QPainter::CompositionMode_Multiply;
        case BlendMode::screen: return QPainter::CompositionMode_Screen;
        case BlendMode::overlay: return QPainter::CompositionMode_Overlay;
        case BlendMode::darken: return QPainter::CompositionMode_Darken;
        case BlendMode::lighten: return QPainter::CompositionMode_Lighten;
        case BlendMode::clear: return QPainter::CompositionMode_Clear;
        case BlendMode::copy: return QPainter::CompositionMode_Source;
        case BlendMode::sourceIn: return QPainter::CompositionMode_SourceIn;
        case BlendMode::sourceOut: return QPainter::CompositionMode_SourceOut;
        case BlendMode::sourceAtop: return QPainter::CompositionMode_SourceAtop;
        case BlendMode::destinationOver: return QPainter::CompositionMode_DestinationOver;
        case BlendMode::destinationIn: return QPainter::CompositionMode_DestinationIn;
        case BlendMode::destinationOut: return QPainter::CompositionMode_DestinationOut;
        case BlendMode::plusLighter: return QPainter::CompositionMode_Plus;
    }
    // Reached by a value no case lists, which then draws as normal.
    return QPainter::CompositionMode_SourceOver;
}

QGradientStops stopsOf(const Gradient& gradient) {
    QGradientStops stops;
    // toQColor reads a colour's own components, so a dynamic stop contributes its light variant.
    for (const auto& [location, color] : gradient.stops) stops.push_back({location, color.toQColor()});
    return stops;
}

// Where a bitmap drawn upright lands: the transform from the stored bitmap's unit square
// to the rectangle, by orientation.
QTransform orientationTransform(ImageOrientation o, const QRectF& r) {
    // Unit square of the stored bitmap -> unit square upright.
    QTransform unit;
    // Qt maps (x, y) to (m11 x + m21 y + dx, m12 x + m22 y + dy). For right, that is (1 - y, x):
    // the stored top-left corner (0, 0) lands at the top right (1, 0), a quarter turn clockwise.
    switch (o) {
        case ImageOrientation::up: break;
        case ImageOrientation::down: unit = QTransform(-1, 0, 0, -1, 1, 1); break;
        case ImageOrientation::left: unit = QTransform(0, -1, 1, 0, 0, 1); break;
        case ImageOrientation::right: unit = QTransform(0, 1, -1, 0, 1, 0); break;
        case ImageOrientation::upMirrored: unit = QTransform(-1, 0, 0, 1, 1, 0); break;
        case ImageOrientation::downMirrored: unit = QTransform(1, 0, 0, -1, 0, 1); break;
        case ImageOrientation::leftMirrored: unit = QTransform(0, 1, 1, 0, 0, 0); break;
        case ImageOrientation::rightMirrored: unit = QTransform(0, -1, -1, 0, 1, 1); break;
    }
    // In a Qt product the left factor applies first, so the square is turned upright before being
    // stretched and moved to the rectangle.
    return unit * QTransform(r.width(), 0, 0, r.height(), r.x(), r.y());
}

}  // namespace

// The target is held by reference and painted in place, so it must outlive the context.
GraphicsContext::GraphicsContext(QImage& target, Origin origin)
    : target_(target), painter_(&target), fill_(Qt::black), stroke_(Qt::black) {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    // Maps y to height - y: in a bitmap 100 high, y = 0 lands on the bottom edge and y = 100 on
    // the top.
    if (origin == Origin::bottomLeft) painter_.setTransform(QTransform(1, 0, 0, -1, 0, target.height()));
    stroke_.setWidthF(1);
}

GraphicsContext::~GraphicsContext() {
    // Removes each entry for this context, even if it was pushed twice, so current() can't return
    // a dead pointer. Only the calling thread's stack is searched.
    std::erase(contextStack, this);
    painter_.end();
}

void GraphicsContext::saveGState() {
    painter_.save();
    // The painter's own save does not cover these two brushes, so they are stored alongside it.
    savedColors_.emplace_back(fill_, stroke_);
}

void GraphicsContext::restoreGState() {
    if (savedColors_.empty()) return;  // an unbalanced restore leaves the state alone
    painter_.restore();
    fill_ = savedColors_.back().first;
    stroke_ = savedColors_.back().second;
    savedColors_.pop_back();
}

void GraphicsContext::translateBy(double x, double y) { painter_.translate(x, y); }
void GraphicsContext::scaleBy(double sx, double sy) { painter_.scale(sx, sy); }
void GraphicsContext::rotateBy(double radians) { painter_.rotate(radians * 180 / M_PI); }

void GraphicsContext::concatCTM(const AffineTransform& t) {
    // The true argument combines instead of replacing: t acts on user coordinates first, then the
    // transform already in place.
    painter_.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty), true);
}

AffineTransform GraphicsContext::ctm() const {
    QTransform t = painter_.transform();
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

// The brush is made here, from the light variant if the colour is dynamic; a caller wanting the
// dark one must pass the resolved colour.
void GraphicsContext::setFillColor(const Color& color) { fill_ = color.toBrush(); }

void GraphicsContext::setStrokeColor(const Color& color) { stroke_.setBrush(color.toBrush()); }

void GraphicsContext::setLineWidth(double width) { stroke_.setWidthF(width); }

void GraphicsContext::setBlendMode(BlendMode mode) { painter_.setCompositionMode(compositionFor(mode)); }

// Multiplies with each colour's own alpha, and replaces the previous setting instead of
// compounding it.
void GraphicsContext::setAlpha(double alpha) { painter_.setOpacity(alpha); }

void GraphicsContext::setInterpolationQuality(InterpolationQuality quality) {
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, quality != InterpolationQuality::none);
}

void GraphicsContext::fillWith(const QPainterPath& path, const QBrush& brush) { painter_.fillPath(path, brush); }

void GraphicsContext::fillRect(const Rect& rect) {
    QPainterPath path;
    path.addRect(toQ(rect));
    fillWith(path, fill_);
}

void GraphicsContext::clearRect(const Rect& rect) {
    // The painter's save is enough here, as neither fill_ nor stroke_ changes, and savedColors_
    // stays in step because the restore follows at once.
    painter_.save();
    painter_.setCompositionMode(QPainter::CompositionMode_Clear);
    // Clear mode ignores the colour; black merely marks the area to erase.
    painter_.fillRect(toQ(rect), Qt::black);
    painter_.restore();
}

void GraphicsContext::fillPath(const BezierPath& path) { fillWith(path.toQPainterPath(), fill_); }

void GraphicsContext::strokePath(const BezierPath& path) {
    // Works on a copy: width, caps and joins come from the path and the brush from stroke_, which
    // stays unchanged.
    QPen pen = stroke_;
    pen.setWidthF(path.lineWidth);
    pen.setCapStyle(path.lineCap == LineCap::round ? Qt::RoundCap : path.lineCap == LineCap::square ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(path.lineJoin == LineJoin::round ? Qt::RoundJoin : path.lineJoin == LineJoin::bevel ? Qt::BevelJoin : Qt::MiterJoin);
    pen.setMiterLimit(path.miterLimit);
    painter_.strokePath(path.toQPainterPath(), pen);
}

// Intersecting means a clip can only shrink; going back to a larger one takes a restoreGState to a
// state saved earlier.
void GraphicsContext::clipToRect(const Rect& rect) { painter_.setClipRect(toQ(rect), Qt::IntersectClip); }

void GraphicsContext::clipToPath(const BezierPath& path) { painter_.setClipPath(path.toQPainterPath(), Qt::IntersectClip); }

void GraphicsContext::drawBitmap(const Image& image, const Rect& rect) {
    if (image.isNull()) return;
    // Paints the stored bitmap as it is, without applying the image's orientation as drawImage
    // does.
    painter_.drawImage(toQ(rect), image.bitmap());
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
    if (image.isNull()) return;
    const QImage& bitmap = image.bitmap();
    painter_.save();
    painter_.setTransform(orientationTransform(image.orientation(), toQ(rect)), true);
    // The target is the unit square because the transform set above already carries the
    // rectangle's size, position and orientation.
    painter_.drawImage(QRectF(0, 0, 1, 1), bitmap, QRectF(0, 0, bitmap.width(), bitmap.height()));
    painter_.restore();
}

void GraphicsContext::drawText(std::string_view text, const TextAttributes& attributes, Point baselineOrigin) {
    TextLine line = layoutLine(text, attributes);
    QBrush brush = attributes.foreground.toBrush();
    for (const GlyphRun& run : line.runs)
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            // Glyphs are filled as outlines, so they follow the current transform, clip and blend
            // mode like other paths. The brush is the text's foreground, not fill_.
            QPainterPath glyph = run.rawFont.pathForGlyph(run.glyphs[i]);
            glyph.translate(baselineOrigin.x + run.positions[i].x, baselineOrigin.y + run.positions[i].y);
            painter_.fillPath(glyph, brush);
        }
}

void GraphicsContext::drawLinearGradient(const Gradient& gradient, Point start, Point end) {
    QLinearGradient g(start.x, start.y, end.x, end.y);
    g.setStops(stopsOf(gradient));
    // Padding extends the end colours beyond start and end, so the area outside the gradient's
    // span is painted too.
    g.setSpread(QGradient::PadSpread);
    fillEverything(QBrush(g));
}

void GraphicsContext::drawRadialGradient(const Gradient& gradient, Point center, double radius) {
    QRadialGradient g(center.x, center.y, radius);
    g.setStops(stopsOf(gradient));
    g.setSpread(QGradient::PadSpread);
    fillEverything(QBrush(g));
}

void GraphicsContext::fillEverything(const QBrush& brush) {
    // The whole bitmap, in user space; the clip still applies.
    QPainterPath everything;
    // The rectangle is in device pixels and goes through the inverse transform, which painting
    // then undoes. At scale 2, a bitmap 200 pixels wide becomes a path 100 units wide and fills
    // all 200 pixels.
    everything.addRect(0, 0, target_.width(), target_.height());
    painter_.fillPath(painter_.transform().inverted().map(everything), brush);
}

// Takes no ownership; the context leaves the stack by pop or by its own destructor.
void GraphicsContext::push(GraphicsContext* context) { contextStack.push_back(context); }

void GraphicsContext::pop() {
    if (!contextStack.empty()) contextStack.pop_back();
}

GraphicsContext* GraphicsContext::current() { return contextStack.empty() ? nullptr : contextStack.back(); }

int pixelsFor(double points, double scale) {
    double pixels = std::abs(points * scale);
    // Infinite or NaN sizes give 0, since converting them to int would be undefined.
    if (!std::isfinite(pixels)) return 0;
    // Rounds partial pixels up, so 20.5 gives 21. The small allowance absorbs floating-point
    // noise: 0.07 x 100 comes out just above 7 and still gives 7.
    return static_cast<int>(std::ceil(pixels - 1e-9));
}

ImageRenderer::ImageRenderer(Size points, double scale, bool opaque)
    : bitmap_(pixelsFor(points.width, scale), pixelsFor(points.height, scale), QImage::Format_RGBA8888_Premultiplied),
      scale_(scale) {
    // A new QImage holds uninitialised pixels, so it is filled before a painter opens on it.
    bitmap_.fill(opaque ? Qt::black : Qt::transparent);
    context_ = std::make_unique<GraphicsContext>(bitmap_);
    context_->scaleBy(scale, scale);
    // Makes this the thread's current context until the renderer is destroyed or someone pops it.
    GraphicsContext::push(context_.get());
}

ImageRenderer::~ImageRenderer() {
    // Destroys the context while the bitmap still exists; its destructor also takes it off the
    // stack, so no pop is needed. This has to happen on the thread that created the renderer,
    // whose stack holds the pointer.
    context_.reset();
}

// Leaves the painter open, so drawing can continue and later calls pick up the additions.
Image ImageRenderer::makeImage() const {
    // The raster painter writes straight into the bitmap, so a copy holds all drawn so far.
    return Image(bitmap_.copy(), scale_);
}

}  // namespace lumigra::platform
