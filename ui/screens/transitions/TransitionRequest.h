#pragma once

// What a screen asks of the navigation stack that shows it. The library's stacks read
// `wantedTransitionAnimation` from the screen being shown before they look at the pair
// of screens: 4 slides the new screen up over the old one from the bottom (0.25 s);
// 3 and 2 push both screens together, the new one coming from the bottom or from the
// top (0.5 s). Any other value (1, the default) leaves the choice to the pair of screens.
//
// The library's screens and the canvas carry one; a screen sets it just before it is
// pushed (a new drawing's canvas on a narrow window asks for the slide).

#include <cstdint>

namespace lumigra {

class TransitionRequest {
public:
    static constexpr std::uint32_t kByScreens = 1, kPushFromTop = 2, kPushFromBottom = 3, kSlideUp = 4;

    virtual ~TransitionRequest() = default;
    std::uint32_t wantedTransitionAnimation = kByScreens;
};

}  // namespace lumigra
