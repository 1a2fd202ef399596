/*
 * Keeps a layer's animatable properties as model values in a map and works out presentation values
 * on reading, by running the attached animations over a copy. Setters go through setValue, which
 * picks an action, writes the model and asks for a redraw. Adding an animation also lists the
 * layer in a process-wide weak list, which a frame clock hook walks to fire start and stop
 * callbacks. Layers must be owned by a shared_ptr, since tree links and that list come from
 * weak_from_this().
 */
#include "platform/view/core/Layer.h"

#include "platform/view/animation/Animation.h"
#include "platform/view/animation/FrameClock.h"

#include <algorithm>

namespace lumigra::platform {

namespace {
Layer::ActionInterceptor& interceptor() {
    static Layer::ActionInterceptor hook;
    return hook;
}
std::vector<std::weak_ptr<Layer>>& animatingLayers() {
    static std::vector<std::weak_ptr<Layer>> layers;
    return layers;
}
// Animation start and stop callbacks run from the frame clock, once per frame.
void installAnimationBookkeeping() {
    // The static initialiser runs once per process, so calling this for each added animation
    // registers a single hook.
    static const bool installed = [] {
        FrameClock::shared().addFrameHook([](double) { Layer::updateAllAnimations(); });
        FrameClock::shared().setBusyProbe([] { return Layer::anyAnimationsRunning(); });
        return true;
    }();
    (void)installed;
}
}  // namespace

// Seeds the animatable keys by writing the map directly, so no action or redraw is set off. A key
// missing here can't be used by key path: reads give a default AnimValue and writes are dropped.
// The seeded type must match the getter's, or get<T>() falls back to T{}.
Layer::Layer() {
    model_["position"] = Point{};
    model_["bounds"] = Rect{};
    model_["opacity"] = 1.0;
    model_["transform"] = AffineTransform{};
    model_["backgroundColor"] = ViewColor::clear();
    model_["cornerRadius"] = 0.0;
    model_["borderWidth"] = 0.0;
    model_["borderColor"] = ViewColor::black();
    model_["shadowColor"] = ViewColor::black();
    model_["shadowOpacity"] = 0.0;
    model_["shadowRadius"] = 3.0;
    model_["shadowOffset"] = Size{0, -3};
    model_["shadowPath"] = QPainterPath{};
    model_["rotationY"] = 0.0;
    model_["rotationX"] = 0.0;
    model_["perspectiveDistance"] = 0.0;
}

Layer::~Layer() {
    // Animations end with the layer; their owners hear that they did not finish.
    auto list = std::move(animations_);
    for (auto& [key, animation] : list)
        if (animation->delegate) animation->delegate->animationDidStop(*animation, false);
}

std::shared_ptr<Layer> Layer::create() { return std::shared_ptr<Layer>(new Layer()); }
std::shared_ptr<ShapeLayer> ShapeLayer::create() { return std::shared_ptr<ShapeLayer>(new ShapeLayer()); }
std::shared_ptr<GradientLayer> GradientLayer::create() {
    return std::shared_ptr<GradientLayer>(new GradientLayer());
}

void Layer::setActionInterceptor(ActionInterceptor hook) { interceptor() = std::move(hook); }

std::function<void()>& Layer::onNeedsRedraw() {
    static std::function<void()> hook;
    return hook;
}

Rect Layer::frame() const {
    Rect b = bounds();
    Point p = position();
    Rect local{-b.size.width * anchorPoint.x, -b.size.height * anchorPoint.y, b.size.width, b.size.height};
    return transform().apply(local).offsetBy(p.x, p.y);
}

// Splits the rectangle into bounds size and position, keeping the bounds origin and leaving the
// transform out. With the anchor at 0.5, 0.5, a frame at (10, 20) sized 100 by 50 gives position
// (60, 45). The two setters each go through setValue, so each may run its own action.
void Layer::setFrame(const Rect& f) {
    Rect b = bounds();
    setBounds(Rect{b.origin, f.size});
    setPosition({f.origin.x + f.size.width * anchorPoint.x, f.origin.y + f.size.height * anchorPoint.y});
}

std::string Layer::normalizedKeyPath(const std::string& keyPath) const {
    // These two turns have model entries of their own, so they must be renamed before the path is
    // split into base and component.
    if (keyPath == "transform.rotation.y") return "rotationY";
    if (keyPath == "transform.rotation.x") return "rotationX";
    return keyPath;
}

AnimValue Layer::valueForKeyPath(const std::string& keyPath) const {
    auto [base, component] = splitKeyPath(normalizedKeyPath(keyPath));
    auto it = model_.find(base);
    if (it == model_.end()) return {};
    return componentOf(it->second, component);
}

void Layer::setValueForKeyPath(const std::string& keyPath, const AnimValue& value) {
    auto [base, component] = splitKeyPath(normalizedKeyPath(keyPath));
    auto it = model_.find(base);
    if (it == model_.end()) return;
    // Changes one component in a copy of the whole value, so the other components survive and
    // setValue sees a full property.
    AnimValue whole = it->second;
    setComponent(whole, component, value);
    setValue(base, whole);
}

AnimValue Layer::presentationValueForKeyPath(const std::string& keyPath) const {
    auto [base, component] = splitKeyPath(normalizedKeyPath(keyPath));
    auto it = model_.find(base);
    if (it == model_.end()) return {};
    AnimValue v = it->second;
    if (!animations_.empty()) {
        double t = localTimeNow();
        // Animations apply in the order they were added, each working on the result of those
        // before it. The component is taken out only afterwards, so an animation of the whole
        // property also shows in a read of one part.
        for (const auto& [key, animation] : animations_) animation->apply(base, v, t);
    }
    return componentOf(v, component);
}

// The action is chosen while the model still holds the old value, and runs once the new one is in
// place. The interceptor has the last word: whatever it returns replaces the proposed action, null
// included.
void Layer::setValue(const std::string& key, const AnimValue& value) {
    std::shared_ptr<LayerAction> action;
    if (actionForKey) action = actionForKey(*this, key);
    if (interceptor()) action = interceptor()(*this, key, action);
    model_[key] = value;
    if (action) action->runActionForKey(key, *this);
    if (auto& redraw = onNeedsRedraw()) redraw();
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index) {
    if (!layer || layer.get() == this) return;
    auto keep = layer;
    layer->removeFromSuperlayer();
    // Clamped after the removal, which may have shortened this same list. Moving the first of
    // three sublayers to index 3 leaves two, so the index becomes 2, the end.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + long(index), layer);
    layer->superlayer_ = weak_from_this();
    if (auto& redraw = onNeedsRedraw()) redraw();
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    superlayer_.reset();
    if (!parent) return;
    auto& list = parent->sublayers_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& l) { return l.get() == this; }),
               list.end());
}

// Converts from the top of the tree downwards, each layer working on its parent's time. With
// beginTime 2, speed 0.5 and timeOffset 1, a parent time of 10 gives (10 - 2) * 0.5 + 1 = 5.
double Layer::localTime(double clockTime) const {
    double parent = clockTime;
    if (auto up = superlayer_.lock()) parent = up->localTime(clockTime);
    return (parent - beginTime) * speed + timeOffset;
}

double Layer::localTimeNow() const { return localTime(FrameClock::shared().now()); }

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key) {
    if (!animation) return;
    installAnimationBookkeeping();
    auto copy = animation->copy();
    // Zero means "start now", in this layer's local time, so a start time set by the caller must
    // be in local time as well.
    if (copy->beginTime == 0) copy->beginTime = localTimeNow();
    copy->started = false;
    // A named animation replaces the one under the same key, whose delegate hears that it did not
    // finish. Unnamed ones pile up side by side.
    if (!key.empty()) removeAnimation(key);
    animations_.emplace_back(key, copy);
    auto& all = animatingLayers();
    bool known = std::any_of(all.begin(), all.end(), [&](const auto& w) { return w.lock().get() == this; });
    if (!known) all.push_back(weak_from_this());
    FrameClock::shared().noteWantsFrames();
    if (auto& redraw = onNeedsRedraw()) redraw();
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    for (const auto& [k, a] : animations_)
        if (k == key) return a;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, a] : animations_)
        if (!k.empty()) keys.push_back(k);
    return keys;
}

// Removes the first match only. The entry is erased before the delegate is called, and the loop
// ends there because the erase and the callback may both invalidate the iterator.
void Layer::removeAnimation(const std::string& key) {
    for (auto it = animations_.begin(); it != animations_.end(); ++it) {
        if (it->first != key) continue;
        auto animation = it->second;
        animations_.erase(it);
        if (animation->delegate) animation->delegate->animationDidStop(*animation, false);
        return;
    }
}

void Layer::removeAllAnimations() {
    // Emptied before the callbacks run, so a delegate can add a new animation without disturbing
    // this loop.
    auto list = std::move(animations_);
    animations_.clear();
    for (auto& [k, a] : list)
        if (a->delegate) a->delegate->animationDidStop(*a, false);
}

bool Layer::updateAnimations() {
    if (animations_.empty()) return false;
    // A callback may drop the last outside reference to this layer.
    auto keep = shared_from_this();
    const double t = localTimeNow();
    // Callbacks may add or remove animations, so the loop walks a copy.
    auto snapshot = animations_;
    for (auto& [key, animation] : snapshot) {
        // The elapsed-time test also catches an animation for which progressAt gives nothing, so
        // one that ended between two frames still reports its start before its stop. With
        // beginTime 5, speed 1 and no offset, that test fails at 4 and passes at 5.
        if (!animation->started && (animation->driver || animation->progressAt(t) ||
                                    (t - animation->beginTime) * animation->speed + animation->timeOffset >= 0)) {
            animation->started = true;
            if (animation->delegate) animation->delegate->animationDidStart(*animation);
        }
        if (animation->removedOnCompletion && animation->isFinishedAt(t)) {
            auto it = std::find_if(animations_.begin(), animations_.end(),
                                   [&](const auto& p) { return p.second == animation; });
            // A callback has already removed it, and that removal told the delegate; going on
            // would report a second stop.
            if (it == animations_.end()) continue;
            animations_.erase(it);
            if (animation->delegate) animation->delegate->animationDidStop(*animation, true);
        }
    }
    return !animations_.empty();
}

bool Layer::anyAnimationsRunning() {
    for (const auto& w : animatingLayers())
        if (auto l = w.lock(); l && l->hasAnimations()) return true;
    return false;
}

void Layer::updateAllAnimations() {
    // Walks a copy because callbacks can register more layers. The pruning below works on the live
    // list, so those newcomers are kept while they have animations.
    auto layers = animatingLayers();
    for (const auto& w : layers)
        if (auto l = w.lock()) l->updateAnimations();
    std::erase_if(animatingLayers(), [](const auto& w) {
        auto l = w.lock();
        return !l || !l->hasAnimations();
    });
}

}  // namespace lumigra::platform
