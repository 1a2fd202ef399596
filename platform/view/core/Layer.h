#pragma once

// The drawing state of one view (or a free-standing sublayer): geometry, opacity,
// corner radius and masked corners, border, shadow, mask, cached contents, sublayers,
// media timing and running animations. Animatable properties keep a model value (what
// was set) and give a presentation value (what is drawn now, animations applied).

#include "platform/graphics/Geometry.h"
#include "platform/view/animation/AnimValue.h"
#include "platform/view/core/ViewColor.h"

#include <QImage>
#include <QPainterPath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace lumigra::platform {

class Animation;
class Layer;

// What a layer runs when one of its properties changes (an implicit animation).
class LayerAction {
public:
    virtual ~LayerAction() = default;
    virtual void runActionForKey(const std::string& key, Layer& layer) = 0;
};

// Corner bits shared by masked corners and rectangle corners.
enum CornerMask : unsigned {
    MinXMinYCorner = 1,  // top left
    MaxXMinYCorner = 2,  // top right
    MinXMaxYCorner = 4,  // bottom left
    MaxXMaxYCorner = 8,  // bottom right
    AllCorners = 15,
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> create();
    virtual ~Layer();

    // --- animatable properties (model values) ---
    Point position() const { return get<Point>("position"); }
    void setPosition(Point p) { setValue("position", p); }
    Rect bounds() const { return get<Rect>("bounds"); }
    void setBounds(const Rect& r) { setValue("bounds", r); }
    Rect frame() const;
    void setFrame(const Rect& frame);
    double opacity() const { return get<double>("opacity"); }
    void setOpacity(double o) { setValue("opacity", o); }
    AffineTransform transform() const { return get<AffineTransform>("transform"); }
    void setTransform(const AffineTransform& t) { setValue("transform", t); }
    ViewColor backgroundColor() const { return get<ViewColor>("backgroundColor"); }
    void setBackgroundColor(const ViewColor& c) { setValue("backgroundColor", c); }
    double cornerRadius() const { return get<double>("cornerRadius"); }
    void setCornerRadius(double r) { setValue("cornerRadius", r); }
    double borderWidth() const { return get<double>("borderWidth"); }
    void setBorderWidth(double w) { setValue("borderWidth", w); }
    ViewColor borderColor() const { return get<ViewColor>("borderColor"); }
    void setBorderColor(const ViewColor& c) { setValue("borderColor", c); }
    ViewColor shadowColor() const { return get<ViewColor>("shadowColor"); }
    void setShadowColor(const ViewColor& c) { setValue("shadowColor", c); }
    double shadowOpacity() const { return get<double>("shadowOpacity"); }
    void setShadowOpacity(double o) { setValue("shadowOpacity", o); }
    double shadowRadius() const { return get<double>("shadowRadius"); }
    void setShadowRadius(double r) { setValue("shadowRadius", r); }
    Size shadowOffset() const { return get<Size>("shadowOffset"); }
    void setShadowOffset(Size s) { setValue("shadowOffset", s); }
    // An empty path means "no shadow path": the shadow follows the layer's shape.
    QPainterPath shadowPath() const { return get<QPainterPath>("shadowPath"); }
    bool hasShadowPath() const { return !shadowPath().isEmpty(); }
    void setShadowPath(const QPainterPath& p) { setValue("shadowPath", p); }
    // Rotation about the vertical axis with perspective, for card flips.
    double rotationY() const { return get<double>("rotationY"); }
    void setRotationY(double radians) { setValue("rotationY", radians); }
    // Rotation about the horizontal axis with perspective, for covers that tip over.
    double rotationX() const { return get<double>("rotationX"); }
    void setRotationX(double radians) { setValue("rotationX", radians); }
    // How far the eye stands from the plane for both turns, in points (a perspective
    // of 1 / distance); 0 keeps the default of 1024.
    double perspectiveDistance() const { return get<double>("perspectiveDistance"); }
    void setPerspectiveDistance(double points) { setValue("perspectiveDistance", points); }

    // Generic access by key path ("bounds.size", "transform.rotation.z", "opacity").
    AnimValue valueForKeyPath(const std::string& keyPath) const;
    void setValueForKeyPath(const std::string& keyPath, const AnimValue& value);
    AnimValue presentationValueForKeyPath(const std::string& keyPath) const;
    template <typename T>
    T presentation(const std::string& key) const {
        auto v = presentationValueForKeyPath(key);
        if (auto p = std::get_if<T>(&v)) return *p;
        return get<T>(key);
    }

    // --- plain properties ---
    std::string name;
    bool hidden = false;
    bool masksToBounds = false;
    unsigned maskedCorners = AllCorners;
    bool allowsEdgeAntialiasing = false;
    Point anchorPoint{0.5, 0.5};
    std::shared_ptr<Layer> mask;

    // `contents` is drawn as it is; `drawContents`, when set, draws into every frame uncached.
    QImage contents;
    std::function<void(QPainter&, const Rect& bounds)> drawContents;
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    void markDisplayed() { needsDisplay_ = false; }
    QImage cachedContents;  // owned by the renderer (or by a view's own-size picture)
    double cachedScale = 0;

    // --- tree ---
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, size_t index);
    void removeFromSuperlayer();
    // The view whose own layer this is (nil for free-standing sublayers).
    std::weak_ptr<void> owningView;
    bool isViewLayer() const { return viewLayer_; }
    void setViewLayer(bool v) { viewLayer_ = v; }

    // --- media timing ---
    double speed = 1;
    double timeOffset = 0;
    double beginTime = 0;
    // This layer's time for a time on the clock, through its superlayers' timing.
    double localTime(double clockTime) const;
    double localTimeNow() const;

    // --- animations ---
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    bool hasAnimations() const { return !animations_.empty(); }
    // Fires start and stop callbacks due at the present time; returns whether any
    // animation still runs.
    bool updateAnimations();

    // --- implicit actions ---
    // Asked before a property changes; the action runs after the change.
    std::function<std::shared_ptr<LayerAction>(Layer&, const std::string& key)> actionForKey;
    // One process-wide hook that may replace any layer's action (installed once, before
    // the first view exists).
    using ActionInterceptor = std::function<std::shared_ptr<LayerAction>(
        Layer&, const std::string& key, std::shared_ptr<LayerAction> proposed)>;
    static void setActionInterceptor(ActionInterceptor interceptor);

    // Redraw requests go up to whoever draws the tree.
    static std::function<void()>& onNeedsRedraw();

    // Every layer with running animations (for the frame clock's book-keeping).
    static bool anyAnimationsRunning();
    static void updateAllAnimations();

protected:
    Layer();

private:
    template <typename T>
    T get(const std::string& key) const {
        auto it = model_.find(key);
        if (it != model_.end())
            if (auto p = std::get_if<T>(&it->second)) return *p;
        return T{};
    }
    void setValue(const std::string& key, const AnimValue& value);
    std::string normalizedKeyPath(const std::string& keyPath) const;

    std::map<std::string, AnimValue> model_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::weak_ptr<Layer> superlayer_;
    std::vector<std::pair<std::string, std::shared_ptr<Animation>>> animations_;
    bool needsDisplay_ = true;
    bool viewLayer_ = false;
};

// A layer that fills and strokes a path.
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> create();
    QPainterPath path;
    ViewColor fillColor = ViewColor::black();
    ViewColor strokeColor = ViewColor::clear();
    double lineWidth = 1;
    std::vector<double> lineDashPattern;  // dash, gap, …; empty: solid
    bool roundLineCap = false;

protected:
    ShapeLayer() = default;
};

// A layer filled with a linear gradient between unit-space points.
class GradientLayer : public Layer {
public:
    static std::shared_ptr<GradientLayer> create();
    std::vector<ViewColor> colors;
    std::vector<double> locations;  // empty: evenly spaced
    Point startPoint{0.5, 0};
    Point endPoint{0.5, 1};

protected:
    GradientLayer() = default;
};

}  // namespace lumigra::platform
