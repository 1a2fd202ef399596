#pragma once

// The straight edge's overlay: the edge across the whole screen with a translucent body
// on one side, three graduation ticks, a protractor half circle with the ruler's angle
// in degrees, and two round handles that turn the ruler about its origin. Touches on the
// body move it (one finger keeps its offset to the finger) or move and turn it (two);
// touches on the strip along the edge go through to the canvas.

#include "rulers/overlays/RulerHandle.h"
#include "rulers/overlays/TransformedRulerOverlayView.h"

#include <memory>
#include <optional>

namespace lumigra {

class GraduatedRulerOverlayView : public TransformedRulerOverlayView {
public:
    static constexpr double kInteractiveLineSize = 20, kGraduationSize = 20, kCircleRadius = 50, kFontSize = 16;
    enum HandleIndex { left = 0, right = 1 };
    const RulerHandle* handle(HandleIndex index) const { return handles_[index].get(); }
    // The label's text: the calibrated angle, whole degrees, 0 to 180.
    std::string angleLabel() const;

    const platform::BezierPath* handlePath() const override;
    bool shouldDisplayLineDash() const override;
    void willMoveToWindow(const std::shared_ptr<platform::Window>& window) override;
    std::shared_ptr<platform::View> hitTest(platform::Point point) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    GraduatedRulerOverlayView() = default;
    friend class platform::View;
    void updatePaths() override;
    void registerTouches(const platform::TouchSet& touches) override;
    void unregisterTouches(const platform::TouchSet& touches) override;

private:
    void updateProjectionWithTouch(const platform::Touch& touch);
    void turnTowards(const platform::Touch& touch, double extraTurn);

    std::array<std::unique_ptr<RulerHandle>, 2> handles_;
    std::optional<platform::BezierPath> textPath_;
    platform::BezierPath hitTestPath_;
    platform::Point projection_;
};

}  // namespace lumigra
