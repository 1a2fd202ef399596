#pragma once

// What a shape dragged out of the fill tools carries inside the app (its drag item's
// local object): the size it takes on the canvas where it is dropped, in points.

#include "platform/graphics/Geometry.h"

namespace lumigra {

struct CanvasDroppedShape {
    platform::Size sizeAtDrop;
};

}  // namespace lumigra
