/*
 * Paints either kind of drawable through QPainter and turns platform colours into view colours.
 */
#include "colour/views/DrawableDrawing.h"

#include "platform/view/controls/ImageView.h"

#include <QPainter>

namespace lumigra {

using namespace platform;

void drawDrawable(QPainter& painter, const Drawable& drawable, const Rect& rect) {
    const QRectF area(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    if (auto color = std::get_if<Color>(&drawable)) {
        painter.fillRect(area, color->toBrush());
        return;
    }
    const Image& image = std::get<Image>(drawable);
    // A null image draws nothing, so what was painted before stays visible.
    if (image.isNull()) return;
    const Rect fit = rectForContentMode(ContentMode::Center, rect, image.size());
    painter.drawImage(QRectF(fit.origin.x, fit.origin.y, fit.size.width, fit.size.height), image.bitmap());
}

ViewColor viewColorOf(const Color& color) {
    // A colour without RGB components, such as a pattern, is first rendered over white to obtain
    // some.
    Color c = color.hasRGB() ? color : color.renderedInPixel(Color::white());
    return {c.red(), c.green(), c.blue(), c.alpha()};
}

}  // namespace lumigra
