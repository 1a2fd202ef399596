/*
 * Implements view helpers that mostly write through to the view's layer, plus two process-wide
 * hooks. Border and shadow colours are stored twice: unresolved among the view's associated
 * values, and resolved for the current style on the layer. When traits change, one hook resolves
 * the stored colours again. The other hook answers the layer's request for a shadow-path action
 * while a size animation runs, so that the shadow moves with the same animation settings.
 */
#include "ui/views/ViewUtils.h"

#include "platform/view/animation/FrameClock.h"
#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/core/Window.h"
#include "ui/views/ToolkitSupport.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using namespace platform;

namespace {
const AssociationKey<Color> kBorderColor{"borderColor"};
const AssociationKey<Color> kShadowColor{"shadowColor"};
const AssociationKey<bool> kAnimateIfNeeded{"animateIfNeeded"};

const char* const kCornerWords[4] = {"top-left", "top-right", "bottom-left", "bottom-right"};

InterfaceStyle styleOf(const View& v) { return v.traitCollection().interfaceStyle; }

// Replaces the proposed action only when the key is the shadow path, the layer already has one to
// start from, and a size animation is attached. The animation under "bounds.size" is preferred and
// "bounds" is the fallback; in all other cases the proposed action passes through unchanged.
std::shared_ptr<LayerAction> shadowPathAction(Layer& layer, const std::string& key, std::shared_ptr<LayerAction> proposed) {
    if (key != "shadowPath" || !layer.hasShadowPath()) return proposed;
    auto size = std::dynamic_pointer_cast<BasicAnimation>(layer.animationForKey("bounds.size"));
    if (!size) size = std::dynamic_pointer_cast<BasicAnimation>(layer.animationForKey("bounds"));
    if (!size) return proposed;
    return CAShadowPathAction::actionWithShadowPath(layer.shadowPath(), *size);
}

// Resolves from the kept colours, not from the layer's, because the layer holds only the result
// for the earlier style.
void reapplyKeptColours(View& v, const TraitCollection&) {
    const Color* border = v.associated().get(kBorderColor);
    const Color* shadow = v.associated().get(kShadowColor);
    v.layer()->setBorderColor(border ? toViewColor(*border, styleOf(v)) : ViewColor::clear());
    v.layer()->setShadowColor(shadow ? toViewColor(*shadow, styleOf(v)) : ViewColor::clear());
}

// Initialising this constant installs the hooks at load time. It stands after the association
// keys, which the colour hook uses, so they are constructed first.
const bool kHooksInstalled = [] {
    ViewUtils::installHooks();
    return true;
}();
}  // namespace

void ViewUtils::installHooks() {
    static bool done = false;
    if (done) return;
    done = true;
    Layer::setActionInterceptor(shadowPathAction);
    View::traitChangeObserver() = reapplyKeptColours;
}

std::string ViewUtils::maskedCorners(const View& v) { return encodeCornerMask(v.layer()->maskedCorners); }

void ViewUtils::setMaskedCorners(View& v, const std::optional<std::string>& corners) {
    v.layer()->maskedCorners = decodeCornerMask(corners);
    v.setNeedsDisplay();
}

std::optional<Color> ViewUtils::borderColor(const View& v) {
    if (auto c = v.associated().get(kBorderColor)) return *c;
    return std::nullopt;
}

// Keeps the unresolved colour for later trait changes and gives the layer the one for the current
// style. Null drops the kept colour too, so a trait change can't bring it back.
void ViewUtils::setBorderColor(View& v, const std::optional<Color>& color) {
    if (color) v.associated().set(kBorderColor, *color);
    else v.associated().remove(kBorderColor);
    v.layer()->setBorderColor(color ? toViewColor(*color, styleOf(v)) : ViewColor::clear());
}

std::optional<Color> ViewUtils::shadowColor(const View& v) {
    if (auto c = v.associated().get(kShadowColor)) return *c;
    return std::nullopt;
}

void ViewUtils::setShadowColor(View& v, const std::optional<Color>& color) {
    if (color) v.associated().set(kShadowColor, *color);
    else v.associated().remove(kShadowColor);
    v.layer()->setShadowColor(color ? toViewColor(*color, styleOf(v)) : ViewColor::clear());
}

double ViewUtils::shadowOpacity(const View& v) { return v.layer()->shadowOpacity() * 100; }

// Setting 10 stores 0.1 as a float, which reads back as about 10.0000001, so compare percentages
// with a tolerance.
void ViewUtils::setShadowOpacity(View& v, double percent) {
    // The layer keeps single precision, as the platform's layer does.
    v.layer()->setShadowOpacity(double(float(percent / 100)));
}

double ViewUtils::rotation(const View& v) {
    return asDouble(v.layer()->valueForKeyPath("transform.rotation.z")) * 180 / M_PI;
}

void ViewUtils::setRotation(View& v, double degrees) {
    v.layer()->setValueForKeyPath("transform.rotation.z", degrees * M_PI / 180);
}

std::optional<ViewImage> ViewUtils::mask(const View& v) {
    if (auto imageView = std::dynamic_pointer_cast<ImageView>(v.maskView())) return imageView->image();
    return std::nullopt;
}

void ViewUtils::setMask(View& v, const std::optional<Image>& image) {
    if (!image) {
        v.setMaskView(nullptr);
        return;
    }
    auto imageView = View::make<ImageView>();
    imageView->setImage(toViewImage(*image));
    imageView->contentMode = ContentMode::ScaleToFill;
    // The frame is taken from the bounds at the time of the call; nothing here updates it when the
    // view is resized later.
    imageView->setFrame(v.bounds());
    v.setMaskView(imageView);
}

// Bits above the lowest four are ignored. For example, mask 5 has bits 1 and 4 set and gives
// "top-left|bottom-left".
std::string ViewUtils::encodeCornerMask(unsigned mask) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        if (!(mask & (1u << i))) continue;
        if (!out.empty()) out += "|";
        out += kCornerWords[i];
    }
    return out;
}

namespace {
// Spaces are dropped before splitting at the bars, and a part that matches no corner word adds no
// bit. "top-left | bottom-right" becomes 1 + 8 = 9, and repeating a word changes nothing.
unsigned decodeCornerBits(const std::string& text) {
    std::string compact;
    std::copy_if(text.begin(), text.end(), std::back_inserter(compact), [](char c) { return c != ' '; });
    unsigned bits = 0;
    size_t start = 0;
    while (start <= compact.size()) {
        size_t bar = compact.find('|', start);
        std::string part = compact.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        for (int i = 0; i < 4; ++i)
            if (part == kCornerWords[i]) bits |= 1u << i;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return bits;
}
}  // namespace

// Null means all four corners, 15, whereas text without a known corner word means none.
unsigned ViewUtils::decodeCornerMask(const std::optional<std::string>& text) {
    return text ? decodeCornerBits(*text) : 15u;
}

unsigned long ViewUtils::decodeRectCorner(const std::optional<std::string>& text) {
    return text ? decodeCornerBits(*text) : ~0ul;
}

void ViewUtils::animateIfNeeded(View& v) {
    // The flag's presence marks a request already waiting for the frame, so further calls before
    // then do nothing.
    if (v.associated().get(kAnimateIfNeeded)) return;
    v.associated().set(kAnimateIfNeeded, true);
    // A weak reference keeps the pending callback from extending the view's life. The view must be
    // owned by a shared pointer for this to work.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(v.shared_from_this());
    FrameClock::shared().beforeNextFrame([weak] {
        auto view = weak.lock();
        if (!view) return;
        // Cleared before the layout runs, so a request made during that layout is scheduled anew
        // instead of being swallowed.
        view->associated().remove(kAnimateIfNeeded);
        AnimationOptions options;
        options.allowUserInteraction = true;
        ViewAnimation::animate(AnimationTiming::defaultAnimationDuration(), 0, options, [weak] {
            if (auto v = weak.lock()) v->layoutIfNeeded();
        });
    });
}

std::shared_ptr<View> ViewUtils::firstAncestorOfView(const View& receiver, const std::shared_ptr<View>& view) {
    if (!view || view.get() == &receiver || !view->isDescendantOfView(&receiver)) return nullptr;
    auto current = view;
    // Climbs until the parent is the receiver. With C inside B inside receiver A, asking for C
    // returns B; asking for B returns B itself.
    while (auto up = current->superview()) {
        if (up.get() == &receiver) return current;
        current = up;
    }
    return nullptr;
}

std::shared_ptr<CAShadowPathAction> CAShadowPathAction::actionWithShadowPath(const QPainterPath& path,
                                                                             const BasicAnimation& animation) {
    auto action = std::make_shared<CAShadowPathAction>();
    action->shadowPath_ = path;
    // Working on a copy leaves the running size animation untouched while its timing carries over.
    // The delegate is cleared so that it isn't also called for the shadow's animation.
    action->animation_ = std::static_pointer_cast<BasicAnimation>(animation.copy());
    action->animation_->keyPath = "shadowPath";
    action->animation_->delegate = nullptr;
    return action;
}

void CAShadowPathAction::runActionForKey(const std::string&, Layer& layer) {
    // Copies again so the stored template stays unchanged between runs. The start is the path
    // captured when the action was created, and the end is the path the layer holds now.
    auto animation = std::static_pointer_cast<BasicAnimation>(animation_->copy());
    animation->fromValue = shadowPath_;
    animation->toValue = layer.shadowPath();
    layer.addAnimation(animation, "shadowPath");
}

}  // namespace lumigra
