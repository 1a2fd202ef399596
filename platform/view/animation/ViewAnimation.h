#pragma once

// View animation blocks: property changes made inside `animations` animate from what
// is on screen now to the new value, with the block's duration, delay, curve or spring
// and options; `completion` runs once every animation of the block has stopped, with
// finished = false when one was removed or replaced before its end.

#include "platform/view/animation/Animation.h"
#include "platform/view/core/Layer.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumigra::platform {

struct AnimationOptions {
    bool allowUserInteraction = false;
    bool beginFromCurrentState = false;
    bool repeat = false;
    bool autoreverse = false;
    enum class Curve { EaseInOut, EaseIn, EaseOut, Linear } curve = Curve::EaseInOut;
};

class ViewAnimation {
public:
    static void animate(double duration, double delay, const AnimationOptions& options,
                        const std::function<void()>& animations, std::function<void(bool finished)> completion = {});
    static void animateSpring(double duration, double delay, double dampingRatio, double initialVelocity,
                              const AnimationOptions& options, const std::function<void()>& animations,
                              std::function<void(bool finished)> completion = {});
    // Changes made inside take effect at once, even within an enclosing block.
    static void performWithoutAnimation(const std::function<void()>& actions);
    static bool areAnimationsEnabled();
    // The duration of the animation block the caller runs inside, none outside one (or
    // where animations are off): what a view moved by a notification posted from inside
    // someone else's block needs to run its own steps alongside.
    static std::optional<double> inheritedAnimationDuration();

    // The view layer's implicit action: an animation when inside a block.
    static std::shared_ptr<LayerAction> actionForLayer(Layer& layer, const std::string& key);

    // Animation blocks without allowUserInteraction that are still running: while any
    // runs, windows ignore new touches.
    static int nonInteractiveAnimationsRunning();

    // Used by property animators: run `animations` so that the animations they create
    // follow `driver`, starting at `delayFactor` of its progress.
    struct Record {
        std::weak_ptr<Layer> layer;
        std::string key;
        AnimValue from, to;
    };
    static void captureDriven(const std::shared_ptr<AnimationDriver>& driver, double delayFactor,
                              const TimingFunction& timing, const std::function<void()>& animations,
                              std::vector<Record>& records);

    static TimingFunction timingFor(AnimationOptions::Curve curve);
};

}  // namespace lumigra::platform
