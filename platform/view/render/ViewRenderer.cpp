/*
 * Draws a view's layer tree with QPainter, going from render into drawLayer and drawLayerBody,
 * which calls drawLayer again for the sublayers. drawLayer skips what cannot show and chooses
 * between painting straight into the target and painting into a separate image, as group opacity
 * and masks need. drawLayerBody works from back to front: shadow, background, contents, sublayers,
 * border. The extent and clip tests place the painter with the same applyGeometry as the drawing
 * does, so they measure where the layer will really land.
 */
#include "platform/view/render/ViewRenderer.h"

#include "platform/view/core/Layer.h"
#include "platform/view/core/View.h"
#include "platform/view/render/ShadowCache.h"
#include "platform/view/render/ViewPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <optional>

namespace lumigra::platform {

namespace {

QTransform toQt(const AffineTransform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

// Builds a closed path clockwise from the top left, rounding the corners named in the bit mask.
// The radius is held to half the shorter side so that two arcs on one side cannot overlap: a 40 by
// 20 box asked for 15 gets 10.
QPainterPath roundedPath(const QRectF& r, double radius, unsigned corners) {
    QPainterPath path;
    radius = std::min(radius, std::min(r.width(), r.height()) / 2);
    if (radius <= 0 || corners == 0) {
        path.addRect(r);
        return path;
    }
    auto cornerRadius = [&](unsigned bit) { return (corners & bit) ? radius : 0.0; };
    double tl = cornerRadius(MinXMinYCorner), tr = cornerRadius(MaxXMinYCorner);
    double bl = cornerRadius(MinXMaxYCorner), br = cornerRadius(MaxXMaxYCorner);
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // arcTo takes the square around the corner's circle, a start angle counted anticlockwise from
    // three o'clock, and a sweep. A sweep of -90 runs clockwise, here from the top of the circle
    // to its right.
    if (tr > 0) path.arcTo(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr, 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br, 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(r.left(), r.top(), 2 * tl, 2 * tl, 180, -90);
    path.closeSubpath();
    return path;
}

// Device pixels per point under the painter's transform, taken from the axis that is stretched
// more so that cached pictures are not too coarse along either. Rotation leaves it alone: scale 2
// turned by 90 degrees has m11 = 0 and m12 = 2, which still gives 2. The floor keeps it above zero
// when a transform collapses the layer.
double deviceScale(const QPainter& painter) {
    const QTransform& t = painter.worldTransform();
    double s = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return std::max(0.01, s * dpr);
}

// Declared ahead because drawLayerBody and drawLayer call each other.
void drawLayer(Layer& layer, QPainter& painter);

// Places the painter in the layer's bounds space (origin at the bounds' top-left
// corner, before the bounds origin shift).
void applyGeometry(Layer& layer, QPainter& painter, Rect& bounds) {
    // Handed back to the caller so that it draws with the same presentation bounds that placed the
    // painter.
    bounds = layer.presentation<Rect>("bounds");
    Point position = layer.presentation<Point>("position");
    AffineTransform transform = layer.presentation<AffineTransform>("transform");
    double rotationY = layer.presentation<double>("rotationY");
    double rotationX = layer.presentation<double>("rotationX");
    painter.translate(position.x, position.y);
    // Multiplying in front makes the transform act on points before the move to the position, and
    // the last translation below puts the anchor at its origin. A 100 by 40 layer with anchor 0.5,
    // 0.5 at position 200, 100 has its corner at 150, 80 and turns about its centre.
    if (!transform.isIdentity()) painter.setWorldTransform(toQt(transform) * painter.worldTransform());
    if (rotationY != 0 || rotationX != 0) {
        // The projections QTransform::rotate makes for these axes, with the eye at the
        // layer's own distance (this Qt always puts it 1024 points away).
        const double distance = layer.presentation<double>("perspectiveDistance");
        // A point x away from the axis ends up divided by 1 - x * sin(angle) * depth. At distance
        // 500 and sin 0.5, a point 50 to the right is divided by 0.95 and so grows a little.
        const double depth = 1 / (distance > 0 ? distance : 1024);
        QTransform flip;
        if (rotationY != 0)
            flip = QTransform(std::cos(rotationY), 0, -std::sin(rotationY) * depth, 0, 1, 0, 0, 0, 1) * flip;
        // With both angles set, this turn is multiplied in front and so acts before the one about
        // Y.
        if (rotationX != 0)
            flip = QTransform(1, 0, 0, 0, std::cos(rotationX), -std::sin(rotationX) * depth, 0, 0, 1) * flip;
        painter.setWorldTransform(flip * painter.worldTransform());
    }
    painter.translate(-bounds.size.width * layer.anchorPoint.x, -bounds.size.height * layer.anchorPoint.y);
}

// Draws an image over `target`. One that lands pixel for pixel on whole device pixels is
// copied without the smooth-transform hint: the pixels are the same, but the raster engine
// then copies rows instead of resampling every pixel (and handing the rows to other
// threads), which in a scrolling grid of pictures is most of a frame.
void drawImageInRect(QPainter& painter, const QRectF& target, const QImage& image) {
    const QTransform t = painter.deviceTransform();
    // Only moves and scalings can keep an image's rows on the device's rows. Turned or sheared
    // targets go on to the smooth path.
    if (painter.testRenderHint(QPainter::SmoothPixmapTransform) && t.type() <= QTransform::TxScale) {
        const QRectF device = t.mapRect(target);
        const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
        // The position must be whole and the size must equal the image's. A 50 point target at two
        // pixels per point covers 100 device pixels, so an image 100 wide is copied and one 99
        // wide is resampled. The tolerance absorbs floating-point error from the mapping.
        if (whole(device.x()) && whole(device.y()) && std::abs(device.width() - image.width()) < 1e-6 &&
            std::abs(device.height() - image.height()) < 1e-6) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, image);
            // The painter belongs to the caller, whose later images still need the hint.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            return;
        }
    }
    painter.drawImage(target, image);
}

void drawShadow(Layer& layer, QPainter& painter, const QPainterPath& shape) {
    double opacity = layer.presentation<double>("shadowOpacity");
    if (opacity <= 0 || shape.isEmpty()) return;
    ViewColor color = layer.presentation<ViewColor>("shadowColor");
    double radius = layer.presentation<double>("shadowRadius");
    Size offset = layer.presentation<Size>("shadowOffset");
    double scale = deviceScale(painter);
    // The shadow's opacity goes into the colour, and so into the cache key. The layer's own
    // opacity stays with the painter and is not baked in.
    QImage blurred = ShadowCache::shared().shadowFor(shape, radius, color.withAlpha(color.a * opacity), scale);
    // This has to be the same margin that shadowFor adds, or the blurred shape would be drawn at
    // another size and place.
    QRectF box = shape.boundingRect().adjusted(-2 * radius, -2 * radius, 2 * radius, 2 * radius);
    drawImageInRect(painter, box.translated(offset.width, offset.height), blurred);
}

void drawSpecialContents(Layer& layer, QPainter& painter, const Rect& bounds) {
    if (auto shape = dynamic_cast<ShapeLayer*>(&layer)) {
        if (!shape->fillColor.isClear()) painter.fillPath(shape->path, shape->fillColor.toQColor());
        if (!shape->strokeColor.isClear() && shape->lineWidth > 0) {
            QPen pen(shape->strokeColor.toQColor(), shape->lineWidth);
            if (shape->roundLineCap) pen.setCapStyle(Qt::RoundCap);
            if (!shape->lineDashPattern.empty()) {
                QList<qreal> dashes;
                // QPen measures dashes in pen widths, so lengths in points are divided by the line
                // width: 6 points on a 2 point line become 3. The floor keeps a dash or gap from
                // having no length.
                for (double d : shape->lineDashPattern) dashes << std::max(0.01, d / shape->lineWidth);
                // QPen expects pairs of dash and gap, so an odd pattern repeats its last entry: 4,
                // 2, 1 becomes 4, 2, 1, 1.
                if (dashes.size() % 2) dashes << dashes.back();
                pen.setDashPattern(dashes);
            }
            painter.strokePath(shape->path, pen);
        }
    } else if (auto gradient = dynamic_cast<GradientLayer*>(&layer)) {
        if (gradient->colors.empty()) return;
        double w = bounds.size.width, h = bounds.size.height;
        // Start and end are fractions of the layer's size, so the gradient stretches with it.
        QLinearGradient g(gradient->startPoint.x * w, gradient->startPoint.y * h, gradient->endPoint.x * w,
                          gradient->endPoint.y * h);
        size_t n = gradient->colors.size();
        for (size_t i = 0; i < n; ++i) {
            // A colour without a location of its own is placed by its index, spread evenly: the
            // third of five sits at 2 / 4 = 0.5. A single colour sits at 0, which avoids dividing
            // by zero.
            double at = i < gradient->locations.size() ? gradient->locations[i] : (n == 1 ? 0 : double(i) / double(n - 1));
            g.setColorAt(std::clamp(at, 0.0, 1.0), gradient->colors[i].toQColor());
        }
        painter.fillPath(roundedPath(QRectF(0, 0, w, h), layer.presentation<double>("cornerRadius"), layer.maskedCorners), g);
    }
}

// Content drawn straight into the frame: a few lines over a large transparent layer cost
// less to draw again than an image the layer's size costs to fill and blend.
void drawDirectContents(Layer& layer, QPainter& painter, const Rect& bounds) {
    if (!layer.drawContents) return;
    painter.save();
    // Cut to the bounds even when the layer does not mask. Intersecting keeps the clips set by the
    // layers above in force.
    painter.setClipRect(QRectF(0, 0, bounds.size.width, bounds.size.height), Qt::IntersectClip);
    painter.translate(-bounds.origin.x, -bounds.origin.y);
    layer.drawContents(painter, bounds);
    painter.restore();
}

void drawViewContents(View& view, Layer& layer, QPainter& painter, const Rect& bounds) {
    if (!view.drawsContent()) return;
    double scale = deviceScale(painter);
    QSize pixels(int(std::ceil(bounds.size.width * scale)), int(std::ceil(bounds.size.height * scale)));
    if (pixels.isEmpty()) return;
    // The picture depends on the scale and pixel size as well as on the view, so a change in
    // either redraws it. A frame that only moves the view or fades it reuses the cached one.
    if (layer.needsDisplay() || layer.cachedScale != scale || layer.cachedContents.size() != pixels) {
        redrawViewPicture(view, bounds, scale, pixels, layer.cachedContents);
        layer.cachedScale = scale;
        layer.markDisplayed();
    }
    drawImageInRect(painter, QRectF(0, 0, bounds.size.width, bounds.size.height), layer.cachedContents);
}

void drawLayerBody(Layer& layer, QPainter& painter) {
    Rect bounds;
    applyGeometry(layer, painter, bounds);
    const QRectF box(0, 0, bounds.size.width, bounds.size.height);
    const double radius = layer.presentation<double>("cornerRadius");
    const QPainterPath shape = roundedPath(box, radius, layer.maskedCorners);
    // Null when the layer has no living owner. Such a layer still draws everything but view
    // contents.
    auto view = std::static_pointer_cast<View>(layer.owningView.lock());
    ViewColor background = layer.presentation<ViewColor>("backgroundColor");

    QPainterPath shadowShape = layer.presentation<QPainterPath>("shadowPath");
    // With no path given, the shadow follows the layer's rounded box, provided something fills it.
    // Otherwise a shape layer casts its own path, and a layer with neither leaves the path empty,
    // so drawShadow does nothing.
    if (shadowShape.isEmpty() && (!background.isClear() || (view && view->drawsContent()) || !layer.contents.isNull()))
        shadowShape = shape;
    if (auto shapeLayer = dynamic_cast<ShapeLayer*>(&layer); shapeLayer && shadowShape.isEmpty())
        shadowShape = shapeLayer->path;
    // Comes before the clip below, which would cut off the part of the shadow that spills out of a
    // masking layer.
    drawShadow(layer, painter, shadowShape);

    if (!background.isClear()) painter.fillPath(shape, background.toQColor());
    // The clip and the bounds shift last until the matching restore, so the border is neither cut
    // by the mask nor moved with scrolled sublayers, and it lies over them.
    painter.save();
    if (layer.masksToBounds) painter.setClipPath(shape, Qt::IntersectClip);
    if (!layer.contents.isNull()) painter.drawImage(box, layer.contents);
    drawSpecialContents(layer, painter, bounds);
    drawDirectContents(layer, painter, bounds);
    if (view) drawViewContents(*view, layer, painter, bounds);
    // Sublayers are placed relative to the bounds origin: an origin of 0, 30 moves them up by 30
    // while the background stays.
    painter.translate(-bounds.origin.x, -bounds.origin.y);
    for (const auto& sub : layer.sublayers()) drawLayer(*sub, painter);
    painter.restore();

    double borderWidth = layer.presentation<double>("borderWidth");
    if (borderWidth > 0) {
        ViewColor color = layer.presentation<ViewColor>("borderColor");
        // A stroke lies half on each side of its path, so the path is pulled in by half the width
        // to keep the border inside the box. A width of 4 moves it in by 2 and turns a radius of
        // 10 into 8.
        QRectF inner = box.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
        QPen pen(color.toQColor(), borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(roundedPath(inner, std::max(0.0, radius - borderWidth / 2), layer.maskedCorners), pen);
    }
}

// Where the layer and everything under it may put pixels, in the painter's device space
// before the layer's own geometry: its bounds, its shadow, a shape's path and, unless it
// clips them, its sublayers. Empty when it cannot be told (a perspective turn).
std::optional<QRectF> deviceExtent(Layer& layer, QPainter& painter) {
    // An empty rectangle says that nothing is drawn, unlike no value, which says that the extent
    // is unknown.
    if (layer.hidden || layer.presentation<double>("opacity") <= 0.001) return QRectF();
    painter.save();
    Rect bounds;
    applyGeometry(layer, painter, bounds);
    const QTransform device = painter.worldTransform();
    std::optional<QRectF> extent;
    if (device.type() < QTransform::TxProject) {
        QRectF local(0, 0, bounds.size.width, bounds.size.height);
        if (layer.presentation<double>("shadowOpacity") > 0) {
            const double radius = layer.presentation<double>("shadowRadius");
            const Size offset = layer.presentation<Size>("shadowOffset");
            QRectF shape = layer.presentation<QPainterPath>("shadowPath").boundingRect();
            if (auto shapeLayer = dynamic_cast<ShapeLayer*>(&layer)) shape |= shapeLayer->path.boundingRect();
            // The bounds count as a caster along with any path, and the growth matches the margin
            // of the blurred image before it is moved by the offset.
            local |= (shape | local).adjusted(-2 * radius, -2 * radius, 2 * radius, 2 * radius).translated(offset.width, offset.height);
        }
        if (auto shapeLayer = dynamic_cast<ShapeLayer*>(&layer)) {
            // A stroke reaches half its width from the path, and the corner of a square cap about
            // 0.71 of it, so a full width covers both.
            const double pen = shapeLayer->lineWidth;
            local |= shapeLayer->path.boundingRect().adjusted(-pen, -pen, pen, pen);
        }
        extent = device.mapRect(local);
        if (!layer.masksToBounds) {
            painter.translate(-bounds.origin.x, -bounds.origin.y);
            for (const auto& sub : layer.sublayers()) {
                const auto under = deviceExtent(*sub, painter);
                // One sublayer of unknown extent makes the whole group unknown. The loop is left
                // by break so that the restore below still runs.
                if (!under) {
                    extent.reset();
                    break;
                }
                if (!under->isEmpty()) *extent |= *under;
            }
        }
    }
    painter.restore();
    return extent;
}

// The whole device pixels a group of the layer needs: its extent within the device and
// the painter's clip (the whole device when the extent cannot be told).
QRect isolationArea(Layer& layer, QPainter& painter) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QRect area = painter.device() ? QRect(0, 0, painter.device()->width(), painter.device()->height()) : QRect();
    area = QRect(area.topLeft(), QSize(int(area.width() * dpr), int(area.height() * dpr)));
    // Turns points into device pixels and rounds outwards, so partly covered pixels are included:
    // 10.2 to 20.4 at ratio 2 is 20.4 to 40.8, which becomes 20 to 41.
    auto toPixels = [dpr](const QRectF& r) { return QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr).toAlignedRect(); };
    // The clip's bounds come back in the painter's logical coordinates, so they are mapped to the
    // device before being compared with the area.
    if (painter.hasClipping()) area &= toPixels(painter.worldTransform().mapRect(painter.clipBoundingRect()));
    // The extra point on each side leaves room for antialiased edges.
    if (const auto extent = deviceExtent(layer, painter)) area &= toPixels(extent->adjusted(-1, -1, 1, 1));
    return area;
}

// Draws the layer alone into an image over `area` of the device (in device pixels), for
// group opacity and masks: a fading control costs its own size, not the window's.
QImage drawIsolated(QPainter& painter, const QRect& area, const std::function<void(QPainter&)>& body) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    // This painter starts with full opacity and no clip. The caller's own opacity and clip take
    // effect when the finished image is drawn back, so they are not applied twice.
    QPainter p(&image);
    p.setRenderHints(painter.renderHints());
    // Keeps the caller's transform but moves the area's corner to the image's corner. The shift is
    // in points: an area starting at pixel 300 with ratio 2 moves by 150.
    p.setWorldTransform(painter.worldTransform() * QTransform::fromTranslate(-area.x() / dpr, -area.y() / dpr));
    body(p);
    p.end();
    return image;
}

// Whether nothing of the layer can show: it and everything under it lie inside its
// bounds (it clips them, or has none and is no shape), no shadow spills out, and those
// bounds miss the painter's clip. A long scrolled list then draws only the rows in sight.
bool liesOutsideClip(Layer& layer, QPainter& painter) {
    // Answers false in any doubtful case, since that costs only some drawing, while a wrong true
    // would lose visible pixels.
    if (!painter.hasClipping()) return false;
    if (!layer.masksToBounds && !layer.sublayers().empty()) return false;
    if (layer.presentation<double>("shadowOpacity") > 0) return false;
    // A shape's path may run outside its bounds (often zero-sized).
    if (!layer.masksToBounds && dynamic_cast<ShapeLayer*>(&layer)) return false;
    painter.save();
    Rect bounds;
    applyGeometry(layer, painter, bounds);
    // The geometry is already applied, so the clip's bounds and the layer's box are both in the
    // layer's own space.
    const bool outside = !painter.clipBoundingRect().intersects(QRectF(0, 0, bounds.size.width, bounds.size.height));
    painter.restore();
    return outside;
}

void drawLayer(Layer& layer, QPainter& painter) {
    if (layer.hidden) return;
    const double opacity = layer.presentation<double>("opacity");
    if (opacity <= 0.001) return;
    if (liesOutsideClip(layer, painter)) return;
    auto view = std::static_pointer_cast<View>(layer.owningView.lock());
    auto maskView = view ? view->maskView() : nullptr;
    // Opacity over sublayers must act on the flattened group, or overlapping ones would show
    // through each other at 0.5. Without sublayers it can go straight to the painter, which saves
    // the extra image.
    const bool isolate = (opacity < 0.999 && !layer.sublayers().empty()) || maskView || layer.mask;
    painter.save();
    if (!isolate) {
        painter.setOpacity(painter.opacity() * opacity);
        drawLayerBody(layer, painter);
        painter.restore();
        return;
    }
    const QRect area = isolationArea(layer, painter);
    if (area.isEmpty()) {
        painter.restore();
        return;
    }
    QImage group = drawIsolated(painter, area, [&](QPainter& p) { drawLayerBody(layer, p); });
    if (maskView || layer.mask) {
        QImage mask = drawIsolated(painter, area, [&](QPainter& p) {
            Rect bounds;
            applyGeometry(layer, p, bounds);
            // Puts the masks in the same space as the sublayers, so they scroll with the bounds
            // origin.
            p.translate(-bounds.origin.x, -bounds.origin.y);
            if (maskView) drawLayer(*maskView->layer(), p);
            if (layer.mask) drawLayer(*layer.mask, p);
        });
        QPainter p(&group);
        // Keeps the group in proportion to the mask's alpha and ignores its colour: alpha 200
        // under a mask of 128 ends near 100. When both kinds of mask are set they share one image,
        // so whatever either covers stays visible.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(QPointF(0, 0), mask);
    }
    // The group's pixels already contain the transform, so the image goes back at its plain device
    // position. The clip stays in force.
    painter.resetTransform();
    painter.setOpacity(painter.opacity() * opacity);
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(QPointF(area.x() / dpr, area.y() / dpr), group);
    painter.restore();
}

}  // namespace

void ViewRenderer::render(View& root, QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The root is drawn at the origin whatever its own position.
    Rect bounds = root.layer()->presentation<Rect>("bounds");
    Point position = root.layer()->presentation<Point>("position");
    // Cancels in advance what applyGeometry will add. With width 100, anchor 0.5 and position 70
    // this moves by -20, and the later +70 and -50 bring the corner to 0.
    painter.translate(bounds.size.width * root.layer()->anchorPoint.x - position.x,
                      bounds.size.height * root.layer()->anchorPoint.y - position.y);
    drawLayer(*root.layer(), painter);
    painter.restore();
}

QImage ViewRenderer::renderToImage(View& root, double scale) {
    root.layoutIfNeeded();
    Rect b = root.bounds();
    QImage image(int(std::ceil(b.width() * scale)), int(std::ceil(b.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting is in points, and deviceScale picks up the scale from the
    // device.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    render(root, painter);
    painter.end();
    return image;
}

bool ViewRenderer::writePNG(View& root, const QString& path, double scale) {
    return renderToImage(root, scale).save(path, "PNG");
}

}  // namespace lumigra::platform
