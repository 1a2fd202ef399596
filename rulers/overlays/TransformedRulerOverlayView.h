#pragma once

// The whole-ruler gesture of every transformed ruler: one finger on its body moves it,
// a second finger anywhere turns and resizes it about the two fingers. The raw transform
// follows the fingers exactly; the ruler is drawn calibrated (snapped, clamped), and the
// calibrated transform becomes its own when fewer than two fingers remain.

#include "rulers/model/TransformedRuler.h"
#include "rulers/overlays/RulerOverlayView.h"

#include <vector>

namespace lumigra {

class TransformedRulerOverlayView : public RulerOverlayView {
public:
    TransformedRuler& transformedRuler() const { return static_cast<TransformedRuler&>(*ruler()); }
    const platform::BezierPath& interactivePath() const { return interactivePath_; }
    virtual void setInteractivePath(platform::BezierPath path);
    // The interactive path as the painter takes it, converted once per change for shading.
    const QPainterPath& interactiveOutline() const { return interactiveOutline_; }
    // What a first finger must hit to grab the ruler (none: it cannot be grabbed).
    virtual const platform::BezierPath* handlePath() const { return &interactivePath_; }
    // Local ruler coordinates → view points.
    platform::AffineTransform rulerToView() const { return transformedRuler().calibratedTransform().concat(canvasTransform()); }

    std::shared_ptr<platform::View> hitTest(platform::Point point) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    bool isTracking() const override { return tracking_; }

protected:
    TransformedRulerOverlayView() = default;
    friend class platform::View;

    void registerTouches(const platform::TouchSet& touches) override;
    void unregisterTouches(const platform::TouchSet& touches) override;
    // The whole-ruler step of a move (the touches of the gesture only).
    void moveWholeRuler();
    const std::vector<std::shared_ptr<platform::Touch>>& currentTouches() const { return touches_; }
    bool hasWholeRulerTouches() const { return !touches_.empty(); }

private:
    std::vector<std::shared_ptr<platform::Touch>> touches_;
    bool tracking_ = false;
    platform::Point from0_, from1_, offset_;
    double angle_ = 0, length_ = 0;
    platform::BezierPath interactivePath_;
    QPainterPath interactiveOutline_;
};

}  // namespace lumigra
