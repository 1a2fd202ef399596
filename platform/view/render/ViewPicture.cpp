#include "platform/view/render/ViewPicture.h"

#include "platform/view/core/View.h"

#include <QPainter>

namespace lumigra::platform {

QImage viewPicture(View& view, const Rect& bounds, double scale, QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.translate(-bounds.origin.x, -bounds.origin.y);
    view.draw(painter, bounds);
    painter.end();
    return image;
}

}  // namespace lumigra::platform
