#pragma once

// The card the ruler bar and the ruler option screens stand on: rounded corners that clip
// what is inside, over a faint shadow that lifts it off the drawing.

#include "platform/view/core/View.h"

#include <memory>

namespace lumigra {

class CardView;

std::shared_ptr<CardView> makeRulerCard(const platform::ViewColor& background);

}  // namespace lumigra
