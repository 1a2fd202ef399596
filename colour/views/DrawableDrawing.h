#pragma once

// Painting a drawable into a rectangle: a colour fills it, an image sits in it at its
// own size, centred.

#include "platform/graphics/Geometry.h"
#include "platform/view/core/ViewColor.h"
#include "ui/graphics/Drawable.h"

class QPainter;

namespace lumigra {

void drawDrawable(QPainter& painter, const Drawable& drawable, const platform::Rect& rect);
platform::ViewColor viewColorOf(const platform::Color& color);

}  // namespace lumigra
