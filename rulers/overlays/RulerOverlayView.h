#pragma once

// The transparent view over the canvas that draws the current ruler in screen space and
// lets the user move, turn, resize and reshape it. It edits the shared ruler while the
// fingers move and posts "RulerOverlayRulerDidUpdateNotification" ("kIsUpdateContinuous":
// whether more is to come) at every move and once when the gesture is over, so the
// ruler reaches the engine once per gesture.
//
// Three spaces meet here: view points (touches), ruler space (canvasTransform maps it to
// view points) and a transformed ruler's local space (its calibrated transform maps it to
// ruler space). Sizes that must look the same at any zoom are divided by the display
// scale of the transform they go through.

#include "platform/graphics/BezierPath.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/View.h"
#include "rulers/model/Ruler.h"
#include "rulers/overlays/OverlayLineStroke.h"

#include <QColor>
#include <QPainterPath>

#include <memory>

class QPainter;

namespace lumigra {

inline constexpr const char* kRulerOverlayRulerDidUpdateNotification = "RulerOverlayRulerDidUpdateNotification";
inline constexpr const char* kIsUpdateContinuous = "kIsUpdateContinuous";

class RulerOverlayView : public platform::View {
public:
    // The overlay of the ruler's kind; none for an identifier of no kind.
    static std::shared_ptr<RulerOverlayView> overlayViewWithRuler(const std::shared_ptr<Ruler>& ruler);

    const std::shared_ptr<Ruler>& ruler() const { return ruler_; }
    // The sender of the update notifications (the owning controller).
    const void* notificationObject = nullptr;

    platform::AffineTransform canvasTransform() const { return canvasTransform_; }
    void setCanvasTransform(const platform::AffineTransform& transform);
    // The paper in pixels and the canvas's content scale (ruler units are pixels ÷ scale).
    void setPaper(platform::Size pixels, double contentScale);
    platform::Size paperPixels() const { return paperPixels_; }
    double contentScale() const { return contentScale_; }
    // A paper without grain is shaded with its own fill colour.
    void setPaperHasGrain(bool hasGrain);

    // Rebuilds the paths from the ruler and redraws.
    void reload();
    const platform::BezierPath& linePath() const { return linePath_; }
    // The line path as the painter takes it.
    const QPainterPath& lineOutline() const { return lineStroke_.path(); }
    void setLinePath(platform::BezierPath path);

    std::shared_ptr<platform::View> hitTest(platform::Point point) override;
    void willMoveToWindow(const std::shared_ptr<platform::Window>& window) override;
    void layoutSubviews() override;
    void draw(QPainter& painter, const platform::Rect& rect) override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

    virtual bool shouldDisplayLineDash() const { return false; }
    static constexpr double kLineDashPatternSize = 8, kLineDashUpdateTime = 0.25, kLineDashPhaseStep = 2;
    double lineDashPhase() const { return lineDashPhase_; }
    bool isRendering() const { return displayLink_ != nullptr; }
    // One frame of the dash animation (the display link calls it).
    void render(double frameDuration);

    virtual QColor overlayPathStrokeColor() const;
    QColor overlayPathFillColor() const;
    static constexpr double kInteractiveGuideSize = 120;
    virtual bool isTracking() const { return false; }

    ~RulerOverlayView() override;

protected:
    RulerOverlayView() = default;
    friend class platform::View;
    void didCreate() override;

    virtual void updatePaths() {}
    virtual void registerTouches(const platform::TouchSet& touches) { (void)touches; }
    virtual void unregisterTouches(const platform::TouchSet& touches) { (void)touches; }
    // Posts the update and redraws.
    void notifyRulerUpdate(bool continuous);
    // Strokes the line path 1 point wide, dashed in the mask modes.
    void drawLinePath(QPainter& painter) const;
    QColor namedColor(const char* name) const;
    // The view's bounds, where lines are drawn, and where shading may fall: the view with
    // a margin.
    QRectF visibleRect() const;
    QRectF shadedRect() const;
    // Everything on screen outside a closed path (even-odd), as a clip: framed by the view
    // with a margin rather than unbounded, so the clip costs no more than the screen.
    platform::BezierPath outsideOf(const platform::BezierPath& path) const;
    // Shades the visible part of a closed path with the fill colour.
    void fillBody(QPainter& painter, const QPainterPath& body) const;
    // Shades the band of kInteractiveGuideSize either side of a line, inside `side`.
    void fillBand(QPainter& painter, const QPainterPath& line, Qt::PenCapStyle cap, const QPainterPath& side) const;
    // Ruler space ↔ view points.
    platform::Point rulerPoint(platform::Point viewPoint) const { return canvasTransform_.inverted().apply(viewPoint); }

private:
    void startRendering();
    void stopRendering();

    std::shared_ptr<Ruler> ruler_;
    platform::AffineTransform canvasTransform_;
    platform::Size paperPixels_{};
    double contentScale_ = 1;
    bool paperHasGrain_ = false;
    platform::BezierPath linePath_;
    // The line path flattened once per change, for drawLinePath.
    OverlayLineStroke lineStroke_;
    std::shared_ptr<platform::DisplayLink> displayLink_;
    double elapsedTime_ = 0, lineDashPhase_ = 0;
};

// The larger of the two axis scales of a transform: how much a size in its source
// space grows on screen.
double displayScaleOf(const platform::AffineTransform& transform);

}  // namespace lumigra
