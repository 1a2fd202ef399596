#pragma once

// Layer animations: basic (from/to/by), keyframe, spring and groups, with media timing
// (begin time, speed, time offset, repeat, autoreverse, fill mode) and a delegate told
// when an animation starts and stops. An animation only changes what is drawn (the
// presentation value); the layer's model value is set by whoever adds the animation.

#include "platform/view/animation/AnimValue.h"
#include "platform/view/animation/TimingFunction.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {

class Animation;
class Layer;

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation&) {}
    virtual void animationDidStop(Animation&, bool finished) {}
};

enum class FillMode { Removed, Forwards, Backwards, Both };

// Drives animations by a fraction instead of by time (property animators).
class AnimationDriver {
public:
    virtual ~AnimationDriver() = default;
    virtual double fraction() const = 0;
};

class Animation : public std::enable_shared_from_this<Animation> {
public:
    virtual ~Animation() = default;

    double duration = 0.25;
    // In the layer's local time; 0 means "when added".
    double beginTime = 0;
    double speed = 1;
    double timeOffset = 0;
    double repeatCount = 0;
    bool autoreverses = false;
    FillMode fillMode = FillMode::Removed;
    bool removedOnCompletion = true;
    TimingFunction timingFunction = TimingFunction::defaultCurve();
    // The animation keeps its delegate alive, as the screens expect.
    std::shared_ptr<AnimationDelegate> delegate;

    // Set by property animators: progress comes from the driver, time is ignored.
    std::shared_ptr<AnimationDriver> driver;
    double delayFactor = 0;

    virtual std::shared_ptr<Animation> copy() const = 0;
    // Applies the animation to a presentation value of `keyPath`'s base property.
    virtual void apply(const std::string& key, AnimValue& value, double localTime) const = 0;
    // The key paths this animation touches.
    virtual std::vector<std::string> keyPaths() const = 0;

    // Whole time including repeats and autoreverse.
    double activeDuration() const;
    // Progress 0…1 (before the timing curve) at a layer-local time; nullopt when the
    // animation does not apply (before its start without backwards fill, or after its
    // end without forwards fill).
    std::optional<double> progressAt(double localTime) const;
    bool isFinishedAt(double localTime) const;

    // Book-keeping used by the layer.
    bool started = false;
};

class PropertyAnimation : public Animation {
public:
    std::string keyPath;
    bool additive = false;
    std::vector<std::string> keyPaths() const override { return {keyPath}; }
};

class BasicAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<BasicAnimation> withKeyPath(std::string keyPath);
    std::optional<AnimValue> fromValue, toValue, byValue;
    std::shared_ptr<Animation> copy() const override { return std::make_shared<BasicAnimation>(*this); }
    void apply(const std::string& key, AnimValue& value, double localTime) const override;
};

class KeyframeAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<KeyframeAnimation> withKeyPath(std::string keyPath);
    std::vector<AnimValue> values;
    std::vector<double> keyTimes;  // empty: evenly spaced
    bool discrete = false;
    std::shared_ptr<Animation> copy() const override { return std::make_shared<KeyframeAnimation>(*this); }
    void apply(const std::string& key, AnimValue& value, double localTime) const override;
};

class AnimationGroup : public Animation {
public:
    std::vector<std::shared_ptr<PropertyAnimation>> animations;
    std::shared_ptr<Animation> copy() const override;
    void apply(const std::string& key, AnimValue& value, double localTime) const override;
    std::vector<std::string> keyPaths() const override;
};

// "bounds.size" → ("bounds", "size"); "opacity" → ("opacity", "").
std::pair<std::string, std::string> splitKeyPath(const std::string& keyPath);
// Reads or writes a component ("size", "origin", "x", "y", "width", "height",
// "rotation.z", "scale") of a composite value.
AnimValue componentOf(const AnimValue& value, const std::string& component);
void setComponent(AnimValue& value, const std::string& component, const AnimValue& part);

}  // namespace lumigra::platform
