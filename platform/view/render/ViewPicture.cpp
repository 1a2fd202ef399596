/*
 * Redraws a view into its picture, trading the old buffer for one of the right size through
 * PictureBuffers when it cannot be drawn over.
 */
#include "platform/view/render/ViewPicture.h"

#include "platform/view/core/View.h"
#include "platform/view/render/PictureBuffers.h"

#include <QPainter>

namespace lumigra::platform {

void redrawViewPicture(View& view, const Rect& bounds, double scale, QSize pixels, QImage& picture) {
    const bool reusable = picture.size() == pixels && picture.isDetached() &&
                          picture.format() == QImage::Format_ARGB32_Premultiplied;
    if (!reusable) {
        PictureBuffers::shared().giveBack(std::move(picture));
        picture = PictureBuffers::shared().take(pixels);
    }
    picture.setDevicePixelRatio(1);
    // Reused pixels still hold an older picture, and a view's drawing need not cover all of its
    // bounds.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.translate(-bounds.origin.x, -bounds.origin.y);
    view.draw(painter, bounds);
    painter.end();
}

}  // namespace lumigra::platform
