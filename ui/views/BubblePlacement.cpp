#include "ui/views/BubblePlacement.h"

#include <cmath>
#include <limits>

namespace lumigra {

using platform::Rect;

namespace {

constexpr std::uint64_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
constexpr std::uint64_t kLeading = 1, kCentre = 2, kTrailing = 4;

bool isVertical(std::uint64_t direction) { return direction == kUp || direction == kDown; }

std::uint64_t opposite(std::uint64_t direction) {
    switch (direction) {
    case kUp: return kDown;
    case kDown: return kUp;
    case kLeft: return kRight;
    default: return kLeft;
    }
}

// The room on the bubble's side of the source (the side opposite the arrow), less the
// gap the arrow takes.
double roomFor(std::uint64_t direction, const Rect& source, const Rect& area, double gap) {
    switch (direction) {
    case kUp: return area.maxY() - source.maxY() - gap;
    case kDown: return source.minY() - gap - area.minY();
    case kLeft: return area.maxX() - source.maxX() - gap;
    default: return source.minX() - gap - area.minX();
    }
}

bool fits(std::uint64_t direction, const BubblePlacementRequest& r, double gap) {
    const double needed = isVertical(direction) ? r.bubbleSize.height : r.bubbleSize.width;
    return roomFor(direction, *r.source, r.visibleArea, gap) >= needed;
}

// The side the bubble goes: the chosen one when the bubble fits there, else the opposite
// one, else any permitted one where it fits, else the permitted one with the most room.
std::uint64_t directionThatFits(const BubblePlacementRequest& r, double gap) {
    if (fits(r.direction, r, gap)) return r.direction;
    const std::uint64_t order[] = {opposite(r.direction), kUp, kDown, kLeft, kRight};
    for (auto candidate : order)
        if ((r.permittedDirections & candidate) && fits(candidate, r, gap)) return candidate;
    std::uint64_t best = r.direction;
    double bestShortfall = std::numeric_limits<double>::infinity();
    for (auto candidate : {kUp, kDown, kLeft, kRight}) {
        if (!(r.permittedDirections & candidate)) continue;
        const double needed = isVertical(candidate) ? r.bubbleSize.height : r.bubbleSize.width;
        const double shortfall = needed - roomFor(candidate, *r.source, r.visibleArea, gap);
        if (shortfall < bestShortfall) best = candidate, bestShortfall = shortfall;
    }
    return best;
}

// The nearest-edge rule for the position along a new side.
std::uint64_t nearestPosition(std::uint64_t direction, const BubblePlacementRequest& r, std::uint64_t fallback) {
    const platform::Point centre = r.source->center();
    const double at = isVertical(direction) ? centre.x : centre.y;
    const double start = isVertical(direction) ? r.parentBounds.minX() : r.parentBounds.minY();
    const double length = isVertical(direction) ? r.parentBounds.width() : r.parentBounds.height();
    const std::pair<std::uint64_t, double> distances[] = {
        {kLeading, at - start}, {kCentre, std::abs(start + length / 2 - at)}, {kTrailing, start + length - at}};
    std::uint64_t best = fallback;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (auto [bit, distance] : distances)
        if ((r.permittedPositions & bit) && distance < bestDistance) best = bit, bestDistance = distance;
    return best;
}

// `start` moved so that [start, start + length] lies in [low, high]; a length larger than
// the room starts at `low`.
double clampSpan(double start, double length, double low, double high) {
    return std::max(low, std::min(start, high - length));
}

}  // namespace

BubblePlacement BubblePlacement::place(const BubblePlacementRequest& r) {
    BubblePlacement placement;
    const double w = r.bubbleSize.width, h = r.bubbleSize.height;
    const Rect& area = r.visibleArea;
    if (!r.source || r.direction == 0) {
        const double x = r.parentBounds.midX() - w / 2;
        placement.bubbleFrame = Rect(clampSpan(x, w, area.minX(), area.maxX()),
                                     clampSpan(r.topWithoutArrow, h, area.minY(), area.maxY()), w, h);
        return placement;
    }
    const double l = r.arrowLength, gap = l + 1;
    const Rect& source = *r.source;
    placement.direction = directionThatFits(r, gap);
    placement.position = placement.direction == r.direction || isVertical(placement.direction) == isVertical(r.direction)
                             ? r.position
                             : nearestPosition(placement.direction, r, r.position);
    const double cx = source.midX(), cy = source.midY();
    const std::uint64_t d = placement.direction, p = placement.position;

    // Beside the source with its leading edge, centre or trailing edge on the source's
    // centre line; then moved inside the area.
    double x = 0, y = 0;
    if (isVertical(d)) {
        y = d == kUp ? source.maxY() + gap : source.minY() - gap - h;
        x = p == kLeading ? cx : p == kTrailing ? cx - w : cx - w / 2;
    } else {
        x = d == kLeft ? source.maxX() + gap : source.minX() - gap - w;
        y = p == kLeading ? cy : p == kTrailing ? cy - h : cy - h / 2;
    }
    x = clampSpan(x, w, area.minX(), area.maxX());
    y = clampSpan(y, h, area.minY(), area.maxY());
    placement.bubbleFrame = Rect(x, y, w, h);

    // The arrow's square sits against the bubble with the tip on the source's centre
    // line; a bubble that slid keeps the square within its own edge.
    double ax = 0, ay = 0;
    if (isVertical(d)) {
        ay = d == kUp ? y - l : y + h;
        ax = clampSpan(p == kLeading ? cx : cx - l, l, x, x + w);
    } else {
        ax = d == kLeft ? x - l : x + w;
        ay = clampSpan(p == kTrailing ? cy - l : cy, l, y, y + h);
    }
    placement.arrowFrame = Rect(ax, ay, l, l);
    return placement;
}

}  // namespace lumigra
