/*
 * Blends and adds the values that animations work on. Both entry points look at which kind the
 * variant holds and treat composite values field by field. They expect two values of the same
 * kind, but answer a mismatch with one of their inputs instead of throwing.
 */
#include "platform/view/animation/AnimValue.h"

namespace lumigra::platform {

namespace {
// t is not clamped: from 10 to 20 at t = 1.2 gives 22.
double lerp(double a, double b, double t) { return a + (b - a) * t; }

QPainterPath lerpPath(const QPainterPath& a, const QPainterPath& b, double t) {
    if (a.elementCount() != b.elementCount()) return t < 0.5 ? a : b;
    // Starting from a copy keeps the element types; only positions change. If a type differs
    // further on, the partly moved copy is dropped.
    QPainterPath out = a;
    for (int i = 0; i < a.elementCount(); ++i) {
        const auto ea = a.elementAt(i), eb = b.elementAt(i);
        if (ea.type != eb.type) return t < 0.5 ? a : b;
        out.setElementPositionAt(i, lerp(ea.x, eb.x, t), lerp(ea.y, eb.y, t));
    }
    return out;
}
}  // namespace

AnimValue interpolate(const AnimValue& from, const AnimValue& to, double t) {
    // Different kinds cannot be blended, so the start value holds until t reaches 1.
    if (from.index() != to.index()) return t < 1 ? from : to;
    return std::visit(
        [&](const auto& f) -> AnimValue {
            using T = std::decay_t<decltype(f)>;
            // Cannot throw, since the indexes were found equal above.
            const T& e = std::get<T>(to);
            if constexpr (std::is_same_v<T, std::monostate>) {
                return f;
            } else if constexpr (std::is_same_v<T, double>) {
                return lerp(f, e, t);
            } else if constexpr (std::is_same_v<T, Point>) {
                return Point{lerp(f.x, e.x, t), lerp(f.y, e.y, t)};
            } else if constexpr (std::is_same_v<T, Size>) {
                return Size{lerp(f.width, e.width, t), lerp(f.height, e.height, t)};
            } else if constexpr (std::is_same_v<T, Rect>) {
                return Rect{lerp(f.origin.x, e.origin.x, t), lerp(f.origin.y, e.origin.y, t),
                            lerp(f.size.width, e.size.width, t), lerp(f.size.height, e.size.height, t)};
            } else if constexpr (std::is_same_v<T, AffineTransform>) {
                // Blends matrix fields, not angles: halfway between no turn and a half turn, a and
                // d are both 0. Animating the "rotation.z" component blends the angle instead.
                return AffineTransform{lerp(f.a, e.a, t), lerp(f.b, e.b, t), lerp(f.c, e.c, t),
                                       lerp(f.d, e.d, t), lerp(f.tx, e.tx, t), lerp(f.ty, e.ty, t)};
            } else if constexpr (std::is_same_v<T, ViewColor>) {
                return ViewColor::mix(f, e, t);
            } else {
                return lerpPath(f, e, t);
            }
        },
        from);
}

AnimValue addValues(const AnimValue& a, const AnimValue& b) {
    if (a.index() != b.index()) return a;
    if (auto x = std::get_if<double>(&a)) return *x + std::get<double>(b);
    if (auto p = std::get_if<Point>(&a)) return *p + std::get<Point>(b);
    if (auto s = std::get_if<Size>(&a)) {
        const Size& o = std::get<Size>(b);
        return Size{s->width + o.width, s->height + o.height};
    }
    if (auto r = std::get_if<Rect>(&a)) {
        const Rect& o = std::get<Rect>(b);
        return Rect{r->origin.x + o.origin.x, r->origin.y + o.origin.y, r->size.width + o.size.width,
                    r->size.height + o.size.height};
    }
    // Transforms, colours and paths are not summed, so an additive animation of these kinds leaves
    // the value as it was.
    return a;
}

}  // namespace lumigra::platform
