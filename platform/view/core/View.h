#pragma once

// A rectangle of the retained view tree: geometry (frame, bounds, centre, transform),
// appearance kept in its layer, subviews, hit testing, layout (layoutSubviews,
// constraints, autoresizing, safe area and margins), traits, gesture recognizers and
// drawing of its own content with QPainter.

#include "platform/graphics/Geometry.h"
#include "platform/view/core/Layer.h"
#include "platform/view/core/TraitCollection.h"
#include "platform/view/core/ViewColor.h"
#include "platform/view/layout/LayoutAnchor.h"
#include "platform/view/layout/LayoutItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace lumigra::platform {

class Window;
class GestureRecognizer;
class LayoutGuide;
class ViewController;

enum class ContentMode {
    ScaleToFill = 0, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight,
};

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1,
    FlexibleWidth = 2,
    FlexibleRightMargin = 4,
    FlexibleTopMargin = 8,
    FlexibleHeight = 16,
    FlexibleBottomMargin = 32,
};

// Sizes without an intrinsic metric on an axis use this value.
inline constexpr double NoIntrinsicMetric = -1;

class View : public LayoutItem {
public:
    template <typename T = View, typename... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto view = std::shared_ptr<T>(new T(std::forward<Args>(args)...));
        view->didCreate();
        return view;
    }
    template <typename T = View>
    static std::shared_ptr<T> withFrame(const Rect& frame) {
        auto view = make<T>();
        view->setFrame(frame);
        return view;
    }
    ~View() override;

    // --- geometry ---
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->bounds(); }
    void setBounds(const Rect& bounds);
    Point center() const { return layer_->position(); }
    void setCenter(Point center);
    AffineTransform transform() const { return layer_->transform(); }
    void setTransform(const AffineTransform& transform);

    // --- appearance ---
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha) { layer_->setOpacity(alpha); }
    bool isHidden() const { return layer_->hidden; }
    void setHidden(bool hidden);
    ViewColor backgroundColor() const { return backgroundColor_; }
    bool hasBackgroundColor() const { return hasBackgroundColor_; }
    virtual void setBackgroundColor(std::optional<ViewColor> color);
    bool clipsToBounds() const { return layer_->masksToBounds; }
    void setClipsToBounds(bool clips) { layer_->masksToBounds = clips; setNeedsDisplayOnly(); }
    ViewColor tintColor() const;
    void setTintColor(std::optional<ViewColor> color);
    ContentMode contentMode = ContentMode::ScaleToFill;
    int tag = 0;
    const std::shared_ptr<Layer>& layer() const { return layer_; }
    std::shared_ptr<View> maskView() const { return maskView_; }
    void setMaskView(std::shared_ptr<View> mask);

    // --- interaction ---
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool multipleTouchEnabled = false;
    bool exclusiveTouch = false;

    // --- tree ---
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<Window> window() const;
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOfView(const View* view) const;

    virtual void willMoveToSuperview(const std::shared_ptr<View>& newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(const std::shared_ptr<Window>& newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(const std::shared_ptr<View>& subview) { (void)subview; }
    virtual void willRemoveSubview(const std::shared_ptr<View>& subview) { (void)subview; }
    // Observers of the window change (called around willMoveToWindow/didMoveToWindow).
    std::vector<std::function<void(View&, bool didChange)>> windowObservers;

    // --- hit testing and coordinates ---
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    Point convertPointTo(Point point, const View* view) const;
    Point convertPointFrom(Point point, const View* view) const;
    Rect convertRectTo(const Rect& rect, const View* view) const;
    Rect convertRectFrom(const Rect& rect, const View* view) const;

    // --- layout ---
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews();
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    virtual Size intrinsicContentSize() const { return {NoIntrinsicMetric, NoIntrinsicMetric}; }
    void invalidateIntrinsicContentSize();
    double contentHuggingPriority(LayoutAxis axis) const;
    void setContentHuggingPriority(double priority, LayoutAxis axis);
    double contentCompressionResistancePriority(LayoutAxis axis) const;
    void setContentCompressionResistancePriority(double priority, LayoutAxis axis);
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    unsigned autoresizingMask = AutoresizingNone;
    // The active constraints this view holds: those whose items' nearest common
    // ancestor is this view.
    ConstraintList constraints() const;
    // Smallest size satisfying the constraints of this view's subtree (fitting size).
    Size systemLayoutSizeFittingSize(Size target);

    EdgeInsets safeAreaInsets() const;
    virtual void safeAreaInsetsDidChange() {}
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(const EdgeInsets& margins);
    bool insetsLayoutMarginsFromSafeArea = true;
    std::shared_ptr<LayoutGuide> safeAreaLayoutGuide();
    std::shared_ptr<LayoutGuide> layoutMarginsGuide();
    void addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    const std::vector<std::shared_ptr<LayoutGuide>>& layoutGuides() const { return guides_; }

    LayoutAnchor firstBaselineAnchor();
    LayoutAnchor lastBaselineAnchor();
    std::shared_ptr<View> owningViewForLayout() const override { return superview(); }

    // --- traits ---
    TraitCollection traitCollection() const;
    virtual void traitCollectionDidChange(const TraitCollection& previous) { (void)previous; }
    // Tells this view and its subtree that traits changed (windows call it).
    void propagateTraitChange(const TraitCollection& previous);
    // Runs after every view's own trait-change handling (extensions of all views use it).
    static std::function<void(View&, const TraitCollection& previous)>& traitChangeObserver();

    // --- drawing ---
    // Content drawn in bounds coordinates; the result is cached until setNeedsDisplay.
    virtual void draw(QPainter& painter, const Rect& rect);
    void setNeedsDisplay();
    bool drawsContent() const { return drawsContent_; }

    // --- gestures ---
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { (void)recognizer; return true; }

    // --- responder ---
    std::shared_ptr<Responder> nextResponder() const override;
    // The view controller whose root view this is (set by the controller).
    std::weak_ptr<ViewController> viewDelegate;

    // --- animation (see ViewAnimation.h for the full set) ---
    static void animate(double duration, std::function<void()> animations,
                        std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);

    // Position of this view's coordinate space in its top-level view's, following
    // frames (for placing constraint results).
    Point layoutOriginInRoot() const;
    // The top-most ancestor (itself when it has no superview).
    std::shared_ptr<View> rootView();

protected:
    View();
    virtual void didCreate();
    void setDrawsContent(bool draws) { drawsContent_ = draws; setNeedsDisplay(); }
    void setNeedsDisplayOnly();
    void applyAutoresizing(Size oldSize, Size newSize);
    // Applies solved frames to constrained subviews; layoutSubviews calls it.
    void applyConstraintLayout();

private:
    friend class Window;
    void setWindowRecursively(const std::shared_ptr<Window>& window);
    void notifyWillMoveToWindow(const std::shared_ptr<Window>& window);
    void notifyDidMoveToWindow();
    void layoutSubtree();
    void insertLayerOf(const std::shared_ptr<View>& view);
    void updateGuides();

    std::shared_ptr<Layer> layer_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<Window> window_;
    ViewColor backgroundColor_ = ViewColor::clear();
    bool hasBackgroundColor_ = false;
    std::optional<ViewColor> tintColor_;
    std::shared_ptr<View> maskView_;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    std::uint64_t layoutGeneration_ = 0;
    bool translatesMask_ = true;
    bool drawsContent_ = false;
    EdgeInsets layoutMargins_{8, 8, 8, 8};
    double hugging_[2] = {LayoutPriority::defaultLow, LayoutPriority::defaultLow};
    double compression_[2] = {LayoutPriority::defaultHigh, LayoutPriority::defaultHigh};
    std::vector<std::shared_ptr<LayoutGuide>> guides_;
    std::shared_ptr<LayoutGuide> safeAreaGuide_, marginsGuide_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

// A rectangle that takes part in layout without drawing or receiving touches.
class LayoutGuide : public LayoutItem {
public:
    static std::shared_ptr<LayoutGuide> create() { return std::shared_ptr<LayoutGuide>(new LayoutGuide()); }
    std::shared_ptr<View> owningView() const { return owningView_.lock(); }
    std::shared_ptr<View> owningViewForLayout() const override { return owningView(); }
    // The solved rectangle in the owning view's coordinates.
    Rect layoutFrame();
    std::string identifier;

private:
    friend class View;
    LayoutGuide() = default;
    std::weak_ptr<View> owningView_;
    // Guides kept in step with the view's edges (safe area, margins).
    ConstraintList edgeConstraints_;
};

}  // namespace lumigra::platform
