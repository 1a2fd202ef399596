#pragma once

// A highlight drawn as a cover of the library's folders carousel: its picture filling
// the cover under a shade, its header as a badge, and, when an offer is on (a previous
// and a current price), the previous price struck through beside the current one.

#include "app/highlights/Highlight.h"

#include <QPainter>
#include <QRectF>

namespace lumigra {

struct HighlightCover {
    static void draw(QPainter& painter, const QRectF& front, const Highlight& highlight);
};

// The highlight's text colour ("#ffffff" when unreadable).
QColor highlightTextColor(const Highlight& highlight);

}  // namespace lumigra
