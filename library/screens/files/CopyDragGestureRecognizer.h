#pragma once

// The copy gesture of a tile on a desktop: a press with Ctrl (or Alt) held that then
// moves a few points, as file managers copy what is dragged with Ctrl. It begins once
// and stays recognised until the press ends; a press without the key fails at once, so
// the grid's scrolling and the tap that opens a drawing are left alone.

#include "platform/view/input/GestureRecognizer.h"

#include <memory>

namespace lumigra::library {

class CopyDragGestureRecognizer : public platform::GestureRecognizer {
public:
    static constexpr double kMinimumDistance = 6;
    static std::shared_ptr<CopyDragGestureRecognizer> create(Action action);
    static bool isCopyModifier(unsigned modifierFlags);
    // Where the press began, in window coordinates.
    platform::Point startLocation() const { return start_; }

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

private:
    platform::Point start_;
};

}  // namespace lumigra::library
