#pragma once

// Plane geometry shared by the graphics and view layers: points, sizes, rectangles,
// edge insets, affine transforms and the 4 x 4 transforms of view layers. Coordinates are doubles, y grows downwards
// (screen convention); an affine transform maps (x, y) to
// (a*x + c*y + tx, b*x + d*y + ty).

#include <algorithm>
#include <array>
#include <cmath>

namespace lumigra::platform {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    Point operator*(double s) const { return {x * s, y * s}; }
    double length() const { return std::hypot(x, y); }
};

struct Size {
    double width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}
    friend bool operator==(const Rect&, const Rect&) = default;

    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.width == 0 || size.height == 0; }

    // Half-open on the far edges, as hit testing expects.
    bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    Rect standardized() const { return {minX(), minY(), width(), height()}; }
    Rect insetBy(double dx, double dy) const {
        Rect r = standardized();
        return {r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy};
    }
    Rect inset(const EdgeInsets& e) const {
        Rect r = standardized();
        return {r.origin.x + e.left, r.origin.y + e.top, r.size.width - e.left - e.right,
                r.size.height - e.top - e.bottom};
    }
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    Rect unionWith(const Rect& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        return {x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0};
    }
    Rect intersection(const Rect& o) const {
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }
};

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians) {
        double s = std::sin(radians), k = std::cos(radians);
        return {k, s, -s, k, 0, 0};
    }

    bool isIdentity() const { return *this == AffineTransform{}; }

    // this then next: the result maps p to next.apply(this->apply(p)).
    AffineTransform concat(const AffineTransform& next) const {
        return {a * next.a + b * next.c,           a * next.b + b * next.d,
                c * next.a + d * next.c,           c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx, tx * next.b + ty * next.d + next.ty};
    }
    AffineTransform translatedBy(double x, double y) const { return translation(x, y).concat(*this); }
    AffineTransform scaledBy(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform rotatedBy(double radians) const { return rotation(radians).concat(*this); }

    double determinant() const { return a * d - b * c; }
    bool isInvertible() const { return std::abs(determinant()) > 1e-12; }
    // The identity when the transform cannot be inverted.
    AffineTransform inverted() const {
        double det = determinant();
        if (std::abs(det) <= 1e-12) return {};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size applyToSize(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const {
        Point corners[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                            apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
        double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const Point& p : corners) {
            x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// A 4 x 4 transform as view layers use it: row vectors, so a point (x, y, z, 1) times
// the matrix gives the transformed point, and m[3][0..2] hold the translation. The 2-D
// part (m11, m12, m21, m22, m41, m42) lines up with an AffineTransform's a, b, c, d, tx, ty.
struct Transform3D {
    std::array<std::array<double, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    friend bool operator==(const Transform3D&, const Transform3D&) = default;

    static Transform3D identity() { return {}; }
    static Transform3D translation(double x, double y, double z) {
        Transform3D t;
        t.m[3] = {x, y, z, 1};
        return t;
    }
    static Transform3D scale(double sx, double sy, double sz) {
        Transform3D t;
        t.m[0][0] = sx; t.m[1][1] = sy; t.m[2][2] = sz;
        return t;
    }
    // Rotation by the angle about the axis (x, y, z); the identity for a zero axis.
    static Transform3D rotation(double radians, double x, double y, double z) {
        double len = std::sqrt(x * x + y * y + z * z);
        if (len == 0) return {};
        x /= len; y /= len; z /= len;
        double s = std::sin(radians), c = std::cos(radians), k = 1 - c;
        Transform3D t;
        t.m[0] = {x * x * k + c, x * y * k + z * s, x * z * k - y * s, 0};
        t.m[1] = {y * x * k - z * s, y * y * k + c, y * z * k + x * s, 0};
        t.m[2] = {z * x * k + y * s, z * y * k - x * s, z * z * k + c, 0};
        return t;
    }
    static Transform3D fromAffine(const AffineTransform& a) {
        Transform3D t;
        t.m[0] = {a.a, a.b, 0, 0};
        t.m[1] = {a.c, a.d, 0, 0};
        t.m[3] = {a.tx, a.ty, 0, 1};
        return t;
    }

    bool isIdentity() const { return *this == Transform3D{}; }
    // True when the transform only moves points within the plane z = 0.
    bool isAffine() const {
        return m[0][2] == 0 && m[0][3] == 0 && m[1][2] == 0 && m[1][3] == 0 && m[2][0] == 0 &&
               m[2][1] == 0 && m[2][2] == 1 && m[2][3] == 0 && m[3][2] == 0 && m[3][3] == 1;
    }
    AffineTransform affine() const { return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]}; }

    // this then next, as AffineTransform::concat.
    Transform3D concat(const Transform3D& next) const {
        Transform3D r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double sum = 0;
                for (int k = 0; k < 4; ++k) sum += m[i][k] * next.m[k][j];
                r.m[i][j] = sum;
            }
        return r;
    }
    // Maps a point of the plane z = 0, with the perspective divide.
    Point apply(Point p) const {
        double x = p.x * m[0][0] + p.y * m[1][0] + m[3][0];
        double y = p.x * m[0][1] + p.y * m[1][1] + m[3][1];
        double w = p.x * m[0][3] + p.y * m[1][3] + m[3][3];
        if (w == 0 || w == 1) return {x, y};
        return {x / w, y / w};
    }
};

}  // namespace lumigra::platform
