#pragma once

// A slider thumb set by asset name, and how long a press must last before an item of
// a collection view lifts into a drag.

#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/SimpleControls.h"
#include "platform/view/input/TapGestureRecognizer.h"

#include <memory>
#include <optional>
#include <string>

namespace lumigra {

struct SliderUtils {
    // The thumb of the normal and highlighted states becomes the asset image of that name.
    static void setThumbImageName(platform::Slider& slider, const std::string& name);
    static std::optional<std::string> thumbImageName(const platform::Slider& slider);
};

struct CollectionViewUtils {
    // The press that lifts items into a drag; null while the view has no drag delegate.
    static std::shared_ptr<platform::LongPressGestureRecognizer> dragLiftGestureRecognizer(
        const platform::CollectionView& view);
    // 0, and setting does nothing, without that recognizer.
    static double dragMinimumPressDuration(const platform::CollectionView& view);
    static void setDragMinimumPressDuration(const platform::CollectionView& view, double seconds);
};

}  // namespace lumigra
