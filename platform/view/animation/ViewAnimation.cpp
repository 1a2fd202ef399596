/*
 * Turns property changes made inside a closure into layer animations. A block pushes a Context on
 * a shared stack, runs its closure synchronously and pops the Context again. While it is on top,
 * actionForLayer answers a layer with a BlockAction that holds the value on screen, and running
 * that action reads the new value and adds an animation between the two. Animations of blocks with
 * a group report their stop to it through a delegate, and the last stop calls the completion. The
 * stack and the counter are plain statics without a lock, so calls belong on one thread.
 */
#include "platform/view/animation/ViewAnimation.h"

#include "platform/view/animation/FrameClock.h"

#include <vector>

namespace lumigra::platform {

namespace {

// Counts groups, not animations: a block that animates three properties raises it by one until the
// last of them stops.
int& nonInteractiveCount() {
    static int count = 0;
    return count;
}

// Collects the animations of one block and calls its completion once they all stopped.
class CompletionGroup : public std::enable_shared_from_this<CompletionGroup> {
public:
    CompletionGroup(std::function<void(bool)> completion, bool interactive)
        : completion_(std::move(completion)), interactive_(interactive) {}

    void add() {
        if (pending_++ == 0 && !interactive_) ++nonInteractiveCount();
    }
    // One unfinished animation makes the result false for the whole group, whatever the others
    // report afterwards.
    void stopped(bool finished) {
        finished_ = finished_ && finished;
        if (--pending_ == 0) finish();
    }
    // The block ended; with nothing animated the completion runs at the next frame.
    void closeBlock() {
        if (pending_ > 0) return;
        // The deferred closure owns the group, since no animation delegate does in this case. If
        // animations were added but stopped before the block ended, the completion has already
        // been used up and this later call does nothing.
        auto self = shared_from_this();
        FrameClock::shared().beforeNextFrame([self] { self->fire(true); });
    }

private:
    void finish() {
        // Lowered before the completion runs, so code in the completion no longer sees this block
        // counted.
        if (!interactive_) --nonInteractiveCount();
        fire(finished_);
    }
    void fire(bool finished) {
        // Taken out of the member first, so a second call, even one made from within the
        // completion, finds nothing to run.
        auto completion = std::move(completion_);
        completion_ = nullptr;
        if (completion) completion(finished);
    }
    std::function<void(bool)> completion_;
    bool interactive_;
    int pending_ = 0;
    bool finished_ = true;
};

// Keeps the group alive after the block's own references are gone. The pointer is moved out on the
// first stop, so a repeated notification can't lower the pending count twice.
class GroupDelegate : public AnimationDelegate {
public:
    explicit GroupDelegate(std::shared_ptr<CompletionGroup> group) : group_(std::move(group)) {}
    void animationDidStop(Animation&, bool finished) override {
        if (auto g = std::move(group_)) g->stopped(finished);
    }

private:
    std::shared_ptr<CompletionGroup> group_;
};

struct Context {
    bool disabled = false;
    double duration = 0.25;
    double delay = 0;
    AnimationOptions options;
    TimingFunction timing = TimingFunction::easeInEaseOut();
    std::shared_ptr<CompletionGroup> group;
    std::shared_ptr<AnimationDriver> driver;
    double delayFactor = 0;
    std::vector<ViewAnimation::Record>* records = nullptr;
};

// Only the top entry is consulted, so a nested block replaces the outer settings completely rather
// than merging with them.
std::vector<Context>& stack() {
    static std::vector<Context> contexts;
    return contexts;
}

class BlockAction : public LayerAction {
public:
    BlockAction(Context context, AnimValue from) : context_(std::move(context)), from_(std::move(from)) {}
    void runActionForKey(const std::string& key, Layer& layer) override {
        AnimValue to = layer.valueForKeyPath(key);
        // Recorded before the equality test below, with a weak layer pointer so that a record
        // doesn't keep its layer alive.
        if (context_.records) context_.records->push_back({layer.weak_from_this(), key, from_, to});
        // An unchanged value adds nothing to the group; a driven animation is added even then.
        if (from_ == to && !context_.driver) return;
        auto animation = BasicAnimation::withKeyPath(key);
        animation->fromValue = from_;
        animation->toValue = to;
        animation->duration = context_.duration;
        animation->timingFunction = context_.timing;
        // The layer already holds the new value, so the old one has to be shown during the delay.
        animation->fillMode = FillMode::Backwards;
        animation->autoreverses = context_.options.autoreverse;
        // Stands in for endless: at 0.25 seconds a cycle, 1e9 repeats last about eight years, so
        // the completion effectively waits for a removal.
        animation->repeatCount = context_.options.repeat ? 1e9 : 0;
        if (context_.driver) {
            animation->driver = context_.driver;
            animation->delayFactor = context_.delayFactor;
            // The driver may move backwards after reaching the end, so the animation stays on the
            // layer until the animator removes it.
            animation->removedOnCompletion = false;
        } else {
            animation->beginTime = layer.localTimeNow() + context_.delay;
            // A local time of 0 without delay would give exactly zero; the nudge keeps that value
            // out of undriven animations.
            if (animation->beginTime == 0) animation->beginTime = 1e-9;
        }
        if (context_.group) {
            // Counted before it is added: if addAnimation stops an earlier animation of the same
            // group under this key, the pending count goes from 2 to 1 and the completion doesn't
            // fire early.
            context_.group->add();
            animation->delegate = std::make_shared<GroupDelegate>(context_.group);
        }
        layer.addAnimation(animation, key);
    }

private:
    Context context_;
    AnimValue from_;
};

void runBlock(Context context, const std::function<void()>& animations) {
    // Copied out because the context is moved onto the stack and gone after the pop.
    auto group = context.group;
    stack().push_back(std::move(context));
    if (animations) animations();
    stack().pop_back();
    if (group) group->closeBlock();
}

}  // namespace

TimingFunction ViewAnimation::timingFor(AnimationOptions::Curve curve) {
    switch (curve) {
    case AnimationOptions::Curve::EaseIn: return TimingFunction::easeIn();
    case AnimationOptions::Curve::EaseOut: return TimingFunction::easeOut();
    case AnimationOptions::Curve::Linear: return TimingFunction::linear();
    case AnimationOptions::Curve::EaseInOut: break;
    }
    return TimingFunction::easeInEaseOut();
}

void ViewAnimation::animate(double duration, double delay, const AnimationOptions& options,
                            const std::function<void()>& animations, std::function<void(bool)> completion) {
    Context c;
    c.duration = duration;
    c.delay = delay;
    c.options = options;
    c.timing = timingFor(options.curve);
    c.group = std::make_shared<CompletionGroup>(std::move(completion), options.allowUserInteraction);
    // Disabled blocks create no animations, so the completion comes at the next frame. Zero
    // duration with a delay of 0.5 still animates: the old value holds for half a second, then
    // switches.
    if (duration <= 0 && delay <= 0) c.disabled = true;
    runBlock(std::move(c), animations);
}

void ViewAnimation::animateSpring(double duration, double delay, double dampingRatio, double initialVelocity,
                                  const AnimationOptions& options, const std::function<void()>& animations,
                                  std::function<void(bool)> completion) {
    Context c;
    c.duration = duration;
    c.delay = delay;
    c.options = options;
    // The spring takes the place of options.curve, which has no effect here.
    c.timing = TimingFunction::spring(dampingRatio, initialVelocity);
    c.group = std::make_shared<CompletionGroup>(std::move(completion), options.allowUserInteraction);
    if (duration <= 0 && delay <= 0) c.disabled = true;
    runBlock(std::move(c), animations);
}

void ViewAnimation::performWithoutAnimation(const std::function<void()>& actions) {
    Context c;
    c.disabled = true;
    runBlock(std::move(c), actions);
}

// Also true outside any block, so it doesn't mean that a change will animate.
bool ViewAnimation::areAnimationsEnabled() { return stack().empty() || !stack().back().disabled; }

std::optional<double> ViewAnimation::inheritedAnimationDuration() {
    // A driven block's pace comes from its driver, so its context duration would mislead the
    // caller.
    if (stack().empty() || stack().back().disabled || stack().back().driver) return std::nullopt;
    return stack().back().duration;
}

std::shared_ptr<LayerAction> ViewAnimation::actionForLayer(Layer& layer, const std::string& key) {
    if (stack().empty() || stack().back().disabled) return nullptr;
    // The action gets its own copy of the context, because nested blocks can reallocate the stack.
    // Starting from the presentation value lets a change made in mid-animation continue without a
    // jump.
    return std::make_shared<BlockAction>(stack().back(), layer.presentationValueForKeyPath(key));
}

int ViewAnimation::nonInteractiveAnimationsRunning() { return nonInteractiveCount(); }

void ViewAnimation::captureDriven(const std::shared_ptr<AnimationDriver>& driver, double delayFactor,
                                  const TimingFunction& timing, const std::function<void()>& animations,
                                  std::vector<Record>& records) {
    // No group is set, so these animations have no delegate, run no completion here and don't
    // count as non-interactive. The records vector is borrowed and must outlive the actions
    // created in this block.
    Context c;
    c.driver = driver;
    c.delayFactor = delayFactor;
    c.timing = timing;
    c.records = &records;
    c.options.allowUserInteraction = true;
    runBlock(std::move(c), animations);
}

}  // namespace lumigra::platform
