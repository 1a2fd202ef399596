#pragma once

// The arc's overlay: the whole-ruler gesture on its disc, and three handles. The ends
// move freely, keeping the arc's height over its chord; the middle slides along the
// chord's perpendicular bisector. The full circle is drawn, bright on the arc's side of
// the chord and fading out beyond it.

#include "rulers/overlays/RulerHandle.h"
#include "rulers/overlays/TransformedRulerGuideOverlayView.h"

#include <array>
#include <memory>

namespace lumigra {

class ArcRulerOverlayView : public TransformedRulerGuideOverlayView {
public:
    static constexpr double kHandleLineLength = 20, kHandleRenderedRadius = 20, kHandleRadius = 40,
                            kGradientLength = 100;
    enum HandleIndex { start = 0, middle = 1, end = 2 };
    const RulerHandle* handle(HandleIndex index) const { return handles_[index].get(); }

    void willMoveToWindow(const std::shared_ptr<platform::Window>& window) override;
    std::shared_ptr<platform::View> hitTest(platform::Point point) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    ArcRulerOverlayView() = default;
    friend class platform::View;
    void updatePaths() override;
    void registerTouches(const platform::TouchSet& touches) override;
    void unregisterTouches(const platform::TouchSet& touches) override;

private:
    std::array<std::unique_ptr<RulerHandle>, 3> handles_;
    platform::BezierPath gradientPath_, startPath_, middlePath_, endPath_;
    // The circle and the handles as drawn, flattened once per change.
    OverlayLineStroke gradientStroke_, startStroke_, middleStroke_, endStroke_;
    platform::Point chordMiddleInView_, middleInView_;
};

}  // namespace lumigra
