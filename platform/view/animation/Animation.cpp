/*
 * Turns a layer-local time into a change of a presentation value. An animation first checks that
 * the key matches its base property, asks progressAt for its progress, bends that with the timing
 * function, blends its values and writes the result back through setComponent. A group instead
 * converts its progress to elapsed time and passes that to its children. Applying alters only the
 * value passed in, so several animations can be applied to it in turn, each seeing what the one
 * before left.
 */
#include "platform/view/animation/Animation.h"

#include <algorithm>
#include <cmath>

namespace lumigra::platform {

// For example, 0.5 s with autoreverse, three repeats and speed 2 lasts 0.5 * 2 * 3 / 2 = 1.5 s.
double Animation::activeDuration() const {
    double once = duration * (autoreverses ? 2 : 1);
    // A repeat count below 1, such as the default 0, counts as one run. The floor under the speed
    // avoids a division by zero, so a stopped animation gets a huge but finite length.
    return once * std::max(1.0, repeatCount) / std::max(1e-9, std::abs(speed));
}

std::optional<double> Animation::progressAt(double localTime) const {
    if (driver) {
        double f = driver->fraction();
        // A delay of 1 or more leaves no range to stretch and would divide by zero or less, so
        // progress jumps at the end. Otherwise the rest is stretched over 0 to 1: a delay of 0.25
        // and a fraction of 0.5 give 0.25 / 0.75, about 0.33.
        if (delayFactor >= 1) return f >= 1 ? 1.0 : 0.0;
        return std::clamp((f - delayFactor) / (1 - delayFactor), 0.0, 1.0);
    }
    double t = (localTime - beginTime) * speed + timeOffset;
    if (t < 0) {
        if (fillMode == FillMode::Backwards || fillMode == FillMode::Both) return 0.0;
        return std::nullopt;
    }
    double cycle = duration <= 0 ? 0 : duration;
    // Not divided by speed, because t has already been scaled by it.
    double total = cycle * (autoreverses ? 2 : 1) * std::max(1.0, repeatCount);
    if (t >= total) {
        // Turning removedOnCompletion off holds the end value whatever the fill mode. With
        // autoreverse the held progress is 0, as the run ends where it began.
        if (fillMode == FillMode::Forwards || fillMode == FillMode::Both || !removedOnCompletion) {
            if (cycle <= 0) return 1.0;
            return autoreverses ? 0.0 : 1.0;
        }
        return std::nullopt;
    }
    if (cycle <= 0) return 1.0;
    // With a duration of 1 and autoreverse, t = 3.25 leaves 1.25 after whole round trips, and the
    // way back folds that to 0.75.
    double local = std::fmod(t, cycle * (autoreverses ? 2 : 1));
    double p = local / cycle;
    if (autoreverses && p > 1) p = 2 - p;
    return std::clamp(p, 0.0, 1.0);
}

bool Animation::isFinishedAt(double localTime) const {
    // Time says nothing about a driven animation, so it is never reported finished here.
    if (driver) return false;
    double t = (localTime - beginTime) * speed + timeOffset;
    double total = duration * (autoreverses ? 2 : 1) * std::max(1.0, repeatCount);
    // The small tolerance lets a frame that lands a rounding error short of the end still count.
    return speed != 0 && t >= total - 1e-9;
}

std::pair<std::string, std::string> splitKeyPath(const std::string& keyPath) {
    // Splits at the first dot only, so "bounds.size.width" gives "size.width" as the component.
    auto dot = keyPath.find('.');
    if (dot == std::string::npos) return {keyPath, ""};
    return {keyPath.substr(0, dot), keyPath.substr(dot + 1)};
}

namespace {
// The angle lies between minus and plus half a turn, so three quarters of a turn reads back as
// minus one quarter.
double rotationOf(const AffineTransform& t) { return std::atan2(t.b, t.a); }
double scaleOf(const AffineTransform& t) { return std::hypot(t.a, t.b); }
// Rebuilds the matrix from its two axis lengths and the new angle, then restores the translation,
// which the rebuilt matrix lacks.
AffineTransform withRotation(const AffineTransform& t, double radians) {
    double sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    AffineTransform r = AffineTransform::scale(sx, sy).concat(AffineTransform::rotation(radians));
    r.tx = t.tx;
    r.ty = t.ty;
    return r;
}
}  // namespace

AnimValue componentOf(const AnimValue& value, const std::string& c) {
    if (c.empty()) return value;
    if (auto r = std::get_if<Rect>(&value)) {
        if (c == "size") return r->size;
        if (c == "origin") return r->origin;
        if (c == "size.width") return r->size.width;
        if (c == "size.height") return r->size.height;
    }
    if (auto p = std::get_if<Point>(&value)) {
        if (c == "x") return p->x;
        if (c == "y") return p->y;
    }
    if (auto s = std::get_if<Size>(&value)) {
        if (c == "width") return s->width;
        if (c == "height") return s->height;
    }
    if (auto t = std::get_if<AffineTransform>(&value)) {
        if (c == "rotation.z" || c == "rotation") return rotationOf(*t);
        if (c == "scale") return scaleOf(*t);
        if (c == "translation.x") return t->tx;
        if (c == "translation.y") return t->ty;
    }
    // An unknown component reads as the empty value; setComponent ignores the same name, so such a
    // key path changes nothing.
    return {};
}

// A part of the wrong kind leaves the field as it is, because asDouble falls back to the present
// number. Rotation and scale fall back to 0 and 1 instead.
void setComponent(AnimValue& value, const std::string& c, const AnimValue& part) {
    if (c.empty()) {
        value = part;
        return;
    }
    if (auto r = std::get_if<Rect>(&value)) {
        if (c == "size") { if (auto s = std::get_if<Size>(&part)) r->size = *s; }
        else if (c == "origin") { if (auto p = std::get_if<Point>(&part)) r->origin = *p; }
        else if (c == "size.width") r->size.width = asDouble(part, r->size.width);
        else if (c == "size.height") r->size.height = asDouble(part, r->size.height);
        return;
    }
    if (auto p = std::get_if<Point>(&value)) {
        if (c == "x") p->x = asDouble(part, p->x);
        else if (c == "y") p->y = asDouble(part, p->y);
        return;
    }
    if (auto s = std::get_if<Size>(&value)) {
        if (c == "width") s->width = asDouble(part, s->width);
        else if (c == "height") s->height = asDouble(part, s->height);
        return;
    }
    if (auto t = std::get_if<AffineTransform>(&value)) {
        if (c == "rotation.z" || c == "rotation") *t = withRotation(*t, asDouble(part));
        else if (c == "scale") {
            double k = asDouble(part, 1);
            double r = rotationOf(*t);
            // One factor replaces the scale of both axes, while angle and translation are carried
            // over.
            AffineTransform n = AffineTransform::scale(k, k).concat(AffineTransform::rotation(r));
            n.tx = t->tx;
            n.ty = t->ty;
            *t = n;
        } else if (c == "translation.x") t->tx = asDouble(part, t->tx);
        else if (c == "translation.y") t->ty = asDouble(part, t->ty);
    }
}

std::shared_ptr<BasicAnimation> BasicAnimation::withKeyPath(std::string keyPath) {
    auto a = std::make_shared<BasicAnimation>();
    a->keyPath = std::move(keyPath);
    return a;
}

void BasicAnimation::apply(const std::string& key, AnimValue& value, double localTime) const {
    auto [base, component] = splitKeyPath(keyPath);
    if (base != key) return;
    auto progress = progressAt(localTime);
    if (!progress) return;
    AnimValue current = componentOf(value, component);
    // Missing ends come from the value as it stands, and toValue wins over byValue. With only a
    // byValue of 0.5, an opacity of 0.2 runs to 0.7; with only a fromValue, the run ends at the
    // present value.
    AnimValue from = fromValue ? *fromValue : current;
    AnimValue to = toValue ? *toValue : (byValue ? addValues(from, *byValue) : current);
    AnimValue result = interpolate(from, to, timingFunction.evaluate(*progress));
    // The result is an offset here: from -40 to 0 on an x of 100 gives 80 halfway.
    if (additive) result = addValues(current, result);
    setComponent(value, component, result);
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::withKeyPath(std::string keyPath) {
    auto a = std::make_shared<KeyframeAnimation>();
    a->keyPath = std::move(keyPath);
    // The curve bends progress over the whole run, not between neighbouring keys, so anything but
    // linear would shift the key times.
    a->timingFunction = TimingFunction::linear();
    return a;
}

void KeyframeAnimation::apply(const std::string& key, AnimValue& value, double localTime) const {
    auto [base, component] = splitKeyPath(keyPath);
    if (base != key || values.empty()) return;
    auto progress = progressAt(localTime);
    if (!progress) return;
    double p = timingFunction.evaluate(*progress);
    const size_t n = values.size();
    std::vector<double> times = keyTimes;
    // Key times that do not match the values in number are ignored for even spacing; five values
    // get 0, 0.25, 0.5, 0.75 and 1. A single value is handled apart to avoid 0 / 0.
    if (times.size() != n) {
        times.resize(n);
        for (size_t i = 0; i < n; ++i) times[i] = n == 1 ? 0 : double(i) / double(n - 1);
    }
    // Finds the last key already reached. With those five times, p = 0.6 stops at index 2 and
    // blends by 0.1 / 0.25 = 0.4.
    size_t i = 0;
    while (i + 1 < n && p >= times[i + 1]) ++i;
    AnimValue result;
    if (i + 1 >= n || discrete) {
        result = values[i];
    } else {
        double span = times[i + 1] - times[i];
        result = interpolate(values[i], values[i + 1], span <= 0 ? 1 : (p - times[i]) / span);
    }
    if (additive) result = addValues(componentOf(value, component), result);
    setComponent(value, component, result);
}

std::shared_ptr<Animation> AnimationGroup::copy() const {
    auto g = std::make_shared<AnimationGroup>(*this);
    // The copied vector still points at the original children, so each is replaced by its own
    // copy. The delegate and driver stay shared.
    for (auto& a : g->animations) a = std::static_pointer_cast<PropertyAnimation>(a->copy());
    return g;
}

void AnimationGroup::apply(const std::string& key, AnimValue& value, double localTime) const {
    auto progress = progressAt(localTime);
    if (!progress) return;
    // Children run on the group's time line: their local time is the group's elapsed time.
    double elapsed = *progress * duration;
    // In a 2 s group at progress 0.25 children see 0.5 s. Autoreverse makes that time run back,
    // and a child that ends early stops applying unless it fills forwards.
    for (const auto& child : animations) child->apply(key, value, elapsed);
}

std::vector<std::string> AnimationGroup::keyPaths() const {
    std::vector<std::string> out;
    for (const auto& a : animations) out.push_back(a->keyPath);
    return out;
}

}  // namespace lumigra::platform
