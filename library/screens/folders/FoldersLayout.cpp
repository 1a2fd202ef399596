/*
 * Turns a view size into cover sizes, frames, scroll offsets and scales. The constructor fixes the
 * lengths once, and the other methods are pure functions of those lengths, an index or an offset,
 * so a resized carousel needs a new layout. Offsets and indexes are inverses here: offsetForIndex
 * gives the resting offset of a cover and centredIndex finds the cover again from it.
 */
#include "library/screens/folders/FoldersLayout.h"

#include <algorithm>
#include <cmath>

namespace lumigra::library {

FoldersLayout::FoldersLayout(platform::Size viewSize, bool vertical) : view_(viewSize), vertical_(vertical) {
    if (vertical_) {
        ratio_ = view_.width / 320.0;
        item_ = {302 * ratio_, 452 * ratio_};
        spacing_ = 28 * ratio_;
    } else {
        ratio_ = view_.width / 1024.0;
        item_ = {502 * ratio_, 378 * ratio_};
        spacing_ = 64 * ratio_;
    }
    // A short window keeps room for the title under the cover.
    const double room = vertical_ ? view_.height * 0.8 : view_.height * 0.62;
    // A wide 1024 x 500 view has room for 500 * 0.62 = 310, so the 502 x 378 cover shrinks by 310
    // / 378, about 0.82, to roughly 412 x 310. Spacing and ratio shrink alike to keep the
    // proportions.
    if (item_.height > room && item_.height > 0) {
        const double shrink = room / item_.height;
        item_ = {item_.width * shrink, item_.height * shrink};
        spacing_ *= shrink;
        ratio_ *= shrink;
    }
}

double FoldersLayout::pitch() const { return (vertical_ ? item_.height : item_.width) + spacing_; }

platform::EdgeInsets FoldersLayout::contentInset() const {
    const double v = std::max(0.0, (view_.height - item_.height) / 2), h = std::max(0.0, (view_.width - item_.width) / 2);
    return {v, h, v, h};
}

platform::Size FoldersLayout::contentSize(std::size_t count) const {
    // There is one gap fewer than covers: at a width of 1024 and full size, three covers take 3 *
    // 566 - 64 = 1634.
    const double along = count == 0 ? 0 : count * pitch() - spacing_;
    return vertical_ ? platform::Size{item_.width, along} : platform::Size{along, item_.height};
}

platform::Rect FoldersLayout::frameForIndex(std::size_t index) const {
    const double start = index * pitch();
    return vertical_ ? platform::Rect(0, start, item_.width, item_.height) : platform::Rect(start, 0, item_.width, item_.height);
}

platform::Rect FoldersLayout::titleFrameForIndex(std::size_t index) const {
    const auto cover = frameForIndex(index);
    const double spacing = 20 * ratio_;
    const double height = std::max(24.0, contentInset().bottom - spacing);
    return {cover.minX(), cover.maxY() + spacing, cover.width(), height};
}

platform::Point FoldersLayout::offsetForIndex(std::size_t index) const {
    const auto inset = contentInset();
    // The first cover rests at a negative offset: with a view 1024 wide, cover 0 is at -261 and
    // cover 1 at 566 - 261 = 305.
    const double along = index * pitch();
    return vertical_ ? platform::Point{-inset.left, along - inset.top} : platform::Point{along - inset.left, -inset.top};
}

std::size_t FoldersLayout::centredIndex(platform::Point offset, std::size_t count) const {
    if (count == 0) return 0;
    const auto inset = contentInset();
    // The middle of the visible area, in content coordinates.
    const double middle = axis(offset) + (vertical_ ? inset.top : inset.left) + (vertical_ ? item_.height : item_.width) / 2;
    // Inside a cover, that cover; in a gap, the cover whose nearer edge is closest (the
    // boundary is the middle of the gap).
    const double position = (middle + spacing_ / 2) / pitch();
    const long index = long(std::floor(std::max(0.0, position)));
    // Positions past either end give the first or last cover. At rest the position is the index
    // plus a half: offset 305 gives (817 + 32) / 566 = 1.5, so cover 1.
    return std::size_t(std::clamp<long>(index, 0, long(count) - 1));
}

std::size_t FoldersLayout::restingIndex(platform::Point proposed, std::size_t current, double velocity,
                                        std::size_t count) const {
    if (count == 0) return 0;
    std::size_t target = centredIndex(proposed, count);
    if (target == current) {
        // The flick counts only when the drag alone would return to the current cover, so a long
        // drag is not pushed one cover further.
        if (velocity > 0.5 && current + 1 < count) target = current + 1;
        else if (velocity < -0.5 && current > 0) target = current - 1;
    }
    return target;
}

std::pair<std::size_t, std::size_t> FoldersLayout::visibleRange(platform::Point offset, std::size_t count) const {
    if (count == 0) return {0, 0};
    const double start = axis(offset), length = vertical_ ? view_.height : view_.width;
    const double first = std::floor((start - (vertical_ ? item_.height : item_.width)) / pitch()) + 1;
    const double last = std::floor((start + length) / pitch());
    // Clamped while still a double, since a negative value must not be converted to an unsigned
    // index. Offset 305 in a view 1024 wide gives covers 0 to 2, returned as {0, 3}.
    const auto from = std::size_t(std::clamp(first, 0.0, double(count)));
    const auto to = std::size_t(std::clamp(last + 1, 0.0, double(count)));
    return {from, std::max(from, to)};
}

double FoldersLayout::scaleForIndex(std::size_t index, platform::Point offset) const {
    if (vertical_) return 1;
    const auto frame = frameForIndex(index);
    const double centre = frame.midX() - offset.x;
    // A centred cover has d = 0 and scale 1; half a cover width away on either side gives 0.95,
    // and a full width or more gives 0.9.
    const double d = (view_.width / 2 - centre) / item_.width;
    if (d < -1 || d >= 1) return 0.9;
    return d < 0 ? 0.9 + 0.1 * (d + 1) : 0.9 + 0.1 * (1 - d);
}

std::optional<std::size_t> FoldersLayout::nextIndex(platform::Point offset, std::size_t count) const {
    if (count == 0) return std::nullopt;
    const auto centred = centredIndex(offset, count);
    const double from = axis(offsetForIndex(centred)), at = axis(offset);
    if (at > from && centred + 1 < count) return centred + 1;
    if (at < from && centred > 0) return centred - 1;
    return std::nullopt;
}

double FoldersLayout::progress(platform::Point offset, std::size_t count) const {
    // Pulling past the first or last cover has no next index and so reports no progress. Between
    // covers, offset 400 with cover 1 resting at 305 gives 95 / 566, about 0.17.
    if (count == 0 || pitch() <= 0 || !nextIndex(offset, count)) return 0;
    const double from = axis(offsetForIndex(centredIndex(offset, count)));
    return std::min(0.5, std::abs(axis(offset) - from) / pitch());
}

platform::AffineTransform FoldersLayout::coverTransform(double scale, bool pressed, platform::Point push, double appearing) {
    const double s = scale * appearing;
    // The check on the scale also keeps the division away from zero.
    const double press = pressed && scale > 0 ? 5 / scale : 0;
    return {s, 0, 0, s, push.x, push.y + press};
}

platform::Point FoldersLayout::deletePush(platform::Size windowSize) const {
    return vertical_ ? platform::Point{-windowSize.width / 2, 0} : platform::Point{0, view_.height / 2};
}

}  // namespace lumigra::library
