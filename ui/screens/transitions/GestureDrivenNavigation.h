#pragma once

// A navigation stack's delegate whose animated pushes and pops a gesture can drive. A
// screen asks for its next push or pop to follow the gesture (beginInteractive, then the
// push or pop), learns whether the transition took it (a stack that does not animate
// gives nothing to drive), moves it with the gesture's progress (0…1) and, let go,
// finishes or cancels it. Screens below the library find it on their stack's delegate.

namespace lumigra {

class GestureDrivenNavigation {
public:
    virtual ~GestureDrivenNavigation() = default;
    virtual void beginInteractive() = 0;
    virtual bool isInteractive() const = 0;
    virtual void updateInteractive(double progress) = 0;
    virtual void endInteractive(bool finish) = 0;
};

}  // namespace lumigra
