#include "rulers/overlays/OverlayLineStroke.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <map>

namespace lumigra {

namespace {

// Whether `p` lies within `flatness` of the line through `a` and `b` (of `a`, when they
// meet), compared squared to spare the square roots.
bool isNear(QPointF p, QPointF a, QPointF b, double flatness) {
    const QPointF ab = b - a, ap = p - a;
    const double length2 = QPointF::dotProduct(ab, ab), f2 = flatness * flatness;
    if (length2 == 0) return QPointF::dotProduct(ap, ap) <= f2;
    const double cross = ab.x() * ap.y() - ab.y() * ap.x();
    return cross * cross <= f2 * length2;
}

// Appends the cubic from `p0` (already in `out`), halving it until its control points
// lie within the flatness of its chord.
template <class Points>
void flattenCubic(Points& out, QPointF p0, QPointF p1, QPointF p2, QPointF p3, double flatness, int depth) {
    if (depth >= 16 || (isNear(p1, p0, p3, flatness) && isNear(p2, p0, p3, flatness))) {
        out.push_back(p3);
        return;
    }
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2, mid = (p012 + p123) / 2;
    flattenCubic(out, p0, p01, p012, mid, flatness, depth + 1);
    flattenCubic(out, mid, p123, p23, p3, flatness, depth + 1);
}

// The part of a segment inside a rectangle (Liang–Barsky); false when none is.
bool clipLine(QLineF& line, const QRectF& rect) {
    const double dx = line.dx(), dy = line.dy();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {line.x1() - rect.left(), rect.right() - line.x1(), line.y1() - rect.top(), rect.bottom() - line.y1()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const QPointF a = line.p1();
    line = QLineF(a + QPointF(dx, dy) * t0, a + QPointF(dx, dy) * t1);
    return true;
}

QPointF unit(QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

// Appends the segments of an open run of points, each end pushed out by `extension`
// (half the width: what a square cap covers), or drawn in by as much when negative.
void appendRun(std::vector<QLineF>& out, std::vector<QPointF> run, double extension, const QRectF& visible) {
    if (run.size() < 2) return;
    if (extension < 0) {
        double length = 0;
        for (size_t i = 0; i + 1 < run.size(); ++i) length += QLineF(run[i], run[i + 1]).length();
        if (length <= -2 * extension) return;
    }
    run.front() += unit(run.front() - run[1]) * extension;
    run.back() += unit(run.back() - run[run.size() - 2]) * extension;
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        QLineF line(run[i], run[i + 1]);
        if (line.p1() != line.p2() && clipLine(line, visible)) out.push_back(line);
    }
}

}  // namespace

bool OverlayLineStroke::isHairline(const QPainter& painter, double width) {
    const QTransform t = painter.deviceTransform();
    return width * std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())) <= 1;
}

std::vector<QPolygonF> OverlayLineStroke::flatten(const QPainterPath& path, double flatness) {
    std::vector<QPolygonF> polylines;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo() || polylines.empty()) {
            polylines.emplace_back();
            polylines.back().push_back(QPointF(e.x, e.y));
            if (e.isMoveTo()) continue;
        }
        QPolygonF& points = polylines.back();
        if (e.isLineTo()) {
            points.push_back(QPointF(e.x, e.y));
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPainterPath::Element &c2 = path.elementAt(i + 1), &end = path.elementAt(i + 2);
            flattenCubic(points, points.back(), QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(end.x, end.y), flatness, 0);
            i += 2;
        }
    }
    std::erase_if(polylines, [](const QPolygonF& line) { return line.size() < 2; });
    return polylines;
}

void OverlayLineStroke::setPath(const QPainterPath& path) {
    path_ = path;
    polylines_.clear();
    for (QPolygonF& points : flatten(path, kFlatness)) {
        Polyline line;
        // A subpath that ends where it began is joined all round, without ends.
        line.closed = points.front() == points.back();
        line.points.assign(points.begin(), points.end());
        polylines_.push_back(std::move(line));
    }
}

std::vector<QLineF> OverlayLineStroke::segments(double width, Qt::PenCapStyle cap, const Dashes* dashes,
                                                const QRectF& visible, bool forSquarePen) const {
    std::vector<QLineF> out;
    // How far the ends of a run move: out by half the width for a square cap drawn by a
    // flat pen, in by as much for a flat end drawn by a square pen.
    const double halfWidth = (cap == Qt::SquareCap ? width / 2 : 0) - (forSquarePen ? width / 2 : 0);
    const QRectF clip = visible.adjusted(-width, -width, width, width);
    double patternLength = 0;
    if (dashes)
        for (double length : dashes->pattern) patternLength += std::max(0.0, length);
    if (!dashes || patternLength <= 0) {
        for (const Polyline& line : polylines_) {
            if (!line.closed) {
                appendRun(out, line.points, halfWidth, clip);
                continue;
            }
            for (size_t i = 0; i + 1 < line.points.size(); ++i) {
                QLineF segment(line.points[i], line.points[i + 1]);
                if (segment.p1() != segment.p2() && clipLine(segment, clip)) out.push_back(segment);
            }
        }
        return out;
    }
    // Each subpath starts the pattern afresh at the offset.
    const std::vector<double>& pattern = dashes->pattern;
    for (const Polyline& line : polylines_) {
        size_t index = 0;
        double position = std::fmod(dashes->offset * width, patternLength * width);
        if (position < 0) position += patternLength * width;
        while (position >= pattern[index] * width) {
            position -= pattern[index] * width;
            index = (index + 1) % pattern.size();
        }
        double remaining = pattern[index] * width - position;
        std::vector<QPointF> dash;
        if (index % 2 == 0) dash.push_back(line.points.front());
        for (size_t i = 0; i + 1 < line.points.size(); ++i) {
            const QPointF a = line.points[i], b = line.points[i + 1];
            const double length = QLineF(a, b).length();
            double done = 0;
            while (length - done > remaining) {
                done += remaining;
                const QPointF at = a + (b - a) * (done / length);
                if (index % 2 == 0) {
                    dash.push_back(at);
                    appendRun(out, std::move(dash), halfWidth, clip);
                    dash.clear();
                } else {
                    dash.push_back(at);
                }
                index = (index + 1) % pattern.size();
                remaining = pattern[index] * width;
            }
            remaining -= length - done;
            if (index % 2 == 0) dash.push_back(b);
        }
        if (index % 2 == 0) appendRun(out, std::move(dash), halfWidth, clip);
    }
    return out;
}

void OverlayLineStroke::stroke(QPainter& painter, const QBrush& brush, double width, Qt::PenCapStyle cap,
                               const Dashes* dashes, const QRectF& visible) const {
    if (path_.isEmpty()) return;
    if (isHairline(painter, width)) {
        QPen pen(brush, width, Qt::SolidLine, cap);
        if (dashes) {
            pen.setDashPattern(QList<qreal>(dashes->pattern.begin(), dashes->pattern.end()));
            pen.setDashOffset(dashes->offset);
        }
        painter.strokePath(path_, pen);
        return;
    }
    // Square ends on every segment: where two meet, each covers the other's end, so the
    // smoothing along the joint is not blended twice at half strength (a seam).
    const std::vector<QLineF> lines = segments(width, cap, dashes, visible, true);
    if (lines.empty()) return;
    painter.save();
    painter.setPen(QPen(brush, width, Qt::SolidLine, Qt::SquareCap));
    painter.drawLines(lines.data(), int(lines.size()));
    painter.restore();
}

void OverlayLineStroke::strokeFading(QPainter& painter, const QColor& color, double width, Qt::PenCapStyle cap,
                                     QPointF fadeStart, QPointF fadeEnd, const QRectF& visible) const {
    const QPointF axis = fadeEnd - fadeStart;
    const double axisLength2 = QPointF::dotProduct(axis, axis);
    // Where a point lies along the fade: 0 at its start, 1 at its end.
    auto along = [&](QPointF p) {
        return axisLength2 > 0 ? std::clamp(QPointF::dotProduct(p - fadeStart, axis) / axisLength2, 0.0, 1.0) : 0.0;
    };
    const double step = 0.01 * std::sqrt(axisLength2);  // one percent of the fade
    std::map<int, std::vector<QLineF>> byAlpha;
    for (const QLineF& line : segments(width, cap, nullptr, visible)) {
        const double t1 = along(line.p1()), t2 = along(line.p2());
        if (t1 >= 1 && t2 >= 1) continue;
        const int pieces = (t1 == t2 || step <= 0) ? 1 : std::max(1, int(std::ceil(line.length() / step)));
        for (int i = 0; i < pieces; ++i) {
            const QLineF piece(line.pointAt(double(i) / pieces), line.pointAt(double(i + 1) / pieces));
            const int alpha = int(std::lround(color.alpha() * (1 - along(piece.center()))));
            if (alpha > 0) byAlpha[alpha].push_back(piece);
        }
    }
    if (byAlpha.empty()) return;
    painter.save();
    for (const auto& [alpha, lines] : byAlpha) {
        QColor shade = color;
        shade.setAlpha(alpha);
        painter.setPen(QPen(shade, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLines(lines.data(), int(lines.size()));
    }
    painter.restore();
}

}  // namespace lumigra
