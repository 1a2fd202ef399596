#pragma once

// When the gallery asks for its next page: no request is running, a cursor is left, and
// the visible area has passed the end of the content along the axis the layout scrolls:
// sideways in the wide layout, downwards in the one-column layout.

namespace lumigra::cloud {

enum class ScrollAxis { Horizontal, Vertical };

struct ScrollMeasures {
    double offsetX = 0, offsetY = 0;          // content offset
    double boundsWidth = 0, boundsHeight = 0;  // visible size
    double insetRight = 0, insetBottom = 0;    // content inset at the far ends
    double contentWidth = 0, contentHeight = 0;
};

inline bool wantsNextPage(ScrollAxis axis, const ScrollMeasures& m, bool requestRunning, bool hasCursor) {
    if (requestRunning || !hasCursor) return false;
    if (axis == ScrollAxis::Horizontal)
        return float(m.offsetX + m.boundsWidth - m.insetRight) > float(m.contentWidth);
    return float(m.offsetY + m.boundsHeight - m.insetBottom) > float(m.contentHeight);
}

}  // namespace lumigra::cloud
