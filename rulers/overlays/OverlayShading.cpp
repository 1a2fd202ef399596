/*
 * Turns painter paths into whole-pixel rectangles and fills them in one colour. fill() and
 * fillBand() map a path to device pixels, flatten it, scan it row by row into column spans,
 * intersect those with a second region's spans when there is one, and merge equal rows into
 * rectangles that fillRectangles() paints with the painter's transform undone. That route serves
 * painters that at most move and scale; under rotation, shear or perspective the painter fills the
 * path itself under a clip.
 */
#include "rulers/overlays/OverlayShading.h"

#include "rulers/overlays/OverlayLineStroke.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace lumigra {

namespace {

// How far a flattened outline may stray from the true one, in device pixels.
constexpr double kShadingFlatness = 0.1;

using Span = std::pair<int, int>;  // [first, end) pixel columns
using Rows = std::vector<std::vector<Span>>;

// A side of a polygon, stored running downwards whichever way it was drawn; `direction` keeps the
// drawn way (1 down, -1 up) for the winding count.
struct Edge {
    double top, bottom, x, slope;  // x at `top`; dx per dy
    int direction;
};

// The spans of each row of [top, bottom) whose pixel centres lie inside the region.
Rows rowSpans(const OverlayShading::Region& region, int top, int bottom, int left, int right) {
    std::vector<Edge> edges;
    for (const QPolygonF& polygon : region.polygons)
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            // A level edge crosses no row centre, and its slope would divide by zero.
            if (a.y() == b.y()) continue;
            const bool down = a.y() < b.y();
            const QPointF p = down ? a : b, q = down ? b : a;
            // Only edges above or below the rows are dropped. Those left or right of the clip
            // stay, because the winding count needs them.
            if (q.y() <= top + 0.5 || p.y() > bottom) continue;
            edges.push_back({p.y(), q.y(), p.x(), (q.x() - p.x()) / (q.y() - p.y()), down ? 1 : -1});
        }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
    Rows rows(size_t(std::max(0, bottom - top)));
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    size_t next = 0;
    for (int y = top; y < bottom; ++y) {
        const double centre = y + 0.5;
        while (next < edges.size() && edges[next].top <= centre) active.push_back(&edges[next++]);
        // An edge counts from its top up to, but not including, its bottom, so a centre passing
        // exactly through the vertex between two downward edges meets one of them, not both.
        std::erase_if(active, [centre](const Edge* e) { return e->bottom <= centre; });
        if (active.empty()) continue;
        crossings.clear();
        for (const Edge* e : active) crossings.emplace_back(e->x + (centre - e->top) * e->slope, e->direction);
        std::sort(crossings.begin(), crossings.end());
        std::vector<Span>& spans = rows[size_t(y - top)];
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // Even-odd flips between 0 and 1 at each crossing; winding adds the directions, and
            // any nonzero sum is inside.
            winding = region.rule == Qt::OddEvenFill ? winding ^ 1 : winding + crossings[i].second;
            if (winding == 0) continue;
            // A column is covered when its centre lies between the crossings: 2.3 and 5.7 give
            // first = ceil(1.8) = 2 and end = ceil(5.2) = 6, so columns 2 to 5.
            const int first = std::max(left, int(std::ceil(crossings[i].first - 0.5)));
            const int end = std::min(right, int(std::ceil(crossings[i + 1].first - 0.5)));
            if (end <= first) continue;
            // Touching or overlapping spans are joined, so a pixel is blended once and rows with
            // equal coverage have equal span lists, which the merging in rectangles() compares.
            if (!spans.empty() && spans.back().second >= first) spans.back().second = std::max(spans.back().second, end);
            else spans.emplace_back(first, end);
        }
    }
    return rows;
}

// Walks both sorted lists together, moving past whichever span ends first: [2,6) [8,10) with [4,9)
// gives [4,6) [8,9).
std::vector<Span> intersection(const std::vector<Span>& a, const std::vector<Span>& b) {
    std::vector<Span> out;
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        const int first = std::max(a[i].first, b[j].first), end = std::min(a[i].second, b[j].second);
        if (first < end) out.emplace_back(first, end);
        (a[i].second < b[j].second ? i : j) += 1;
    }
    return out;
}

}  // namespace

std::vector<QRect> OverlayShading::rectangles(const Region& a, const Region* b, const QRect& clip) {
    std::vector<QRect> out;
    if (clip.isEmpty()) return out;
    // Bottom and right are exclusive here, one more than QRect's own bottom() and right().
    const int top = clip.top(), bottom = clip.top() + clip.height(), left = clip.left(), right = clip.left() + clip.width();
    Rows rows = rowSpans(a, top, bottom, left, right);
    if (b) {
        const Rows other = rowSpans(*b, top, bottom, left, right);
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = intersection(rows[y], other[y]);
    }
    // Rows with the same spans as the row above lengthen its rectangles.
    const std::vector<Span>* previous = nullptr;
    size_t open = 0;  // rectangles of the previous row, at the end of `out`
    for (size_t y = 0; y < rows.size(); ++y) {
        const std::vector<Span>& spans = rows[y];
        // An empty row never matches, so a gap ends the open rectangles. Three rows of [2,6)
        // become one rectangle 4 wide and 3 high.
        if (previous && !spans.empty() && spans == *previous) {
            for (size_t k = out.size() - open; k < out.size(); ++k) out[k].setHeight(out[k].height() + 1);
            continue;
        }
        for (const Span& span : spans) out.emplace_back(span.first, top + int(y), span.second - span.first, 1);
        open = spans.size();
        previous = &spans;
    }
    return out;
}

// The path is mapped before flattening, so the tolerance is in device pixels at any zoom.
OverlayShading::Region OverlayShading::regionOf(const QPainterPath& path, const QTransform& toDevice) {
    return {OverlayLineStroke::flatten(toDevice.map(path), kShadingFlatness), path.fillRule()};
}

// The inverse device transform times the world transform leaves the inverse of what the painter
// applies after the world transform; set as the new world transform, it makes the whole mapping
// the identity.
void OverlayShading::fillRectangles(QPainter& painter, const std::vector<QRect>& rectangles, const QColor& color) {
    if (rectangles.empty()) return;
    painter.save();
    // Device pixels: undo the whole transform the painter applies.
    painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRect& r : rectangles) painter.fillRect(r, color);
    painter.restore();
}

// The device's pixels that `visible` touches, rounded outwards; without a device it is empty and
// nothing is filled. A width of 401 at ratio 1.5 is 601.5, so 602 pixels.
QRect OverlayShading::deviceClip(const QPainter& painter, const QRectF& visible) {
    const QPaintDevice* device = painter.device();
    if (!device) return {};
    const qreal ratio = device->devicePixelRatio();
    const QRect pixels(0, 0, int(std::ceil(device->width() * ratio)), int(std::ceil(device->height() * ratio)));
    return pixels & painter.deviceTransform().mapRect(visible).toAlignedRect();
}

namespace {
// Under such a transform `visible` stays an upright rectangle, so deviceClip() can stand for it;
// turned, its bounding box would let shading spill past it.
bool scalesOnly(const QPainter& painter) { return painter.deviceTransform().type() <= QTransform::TxScale; }
}  // namespace

void OverlayShading::fill(QPainter& painter, const QPainterPath& region, const QColor& color, const QRectF& visible) {
    if (!scalesOnly(painter)) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(visible, Qt::IntersectClip);
        painter.fillPath(region, color);
        painter.restore();
        return;
    }
    const Region device = regionOf(region, painter.deviceTransform());
    fillRectangles(painter, rectangles(device, nullptr, deviceClip(painter, visible)), color);
}

void OverlayShading::fillBand(QPainter& painter, const QPainterPath& line, double width, Qt::PenCapStyle cap,
                              const QPainterPath& side, const QColor& color, const QRectF& visible) {
    // The stroke is made in painter coordinates, so `width` scales with the painter. It reaches
    // half of `width` to each side of the line, and `side` then cuts it.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::BevelJoin);
    const QPainterPath band = stroker.createStroke(line);
    if (!scalesOnly(painter)) {
        painter.save();
        painter.setClipRect(visible, Qt::IntersectClip);
        painter.setClipPath(side, Qt::IntersectClip);
        painter.fillPath(band, color);
        painter.restore();
        return;
    }
    const QTransform toDevice = painter.deviceTransform();
    const Region sideRegion = regionOf(side, toDevice);
    fillRectangles(painter, rectangles(regionOf(band, toDevice), &sideRegion, deviceClip(painter, visible)), color);
}

}  // namespace lumigra
