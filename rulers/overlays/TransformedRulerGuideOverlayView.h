#pragma once

// The closed-shape rulers' overlay (ellipse, arc, shape): the body is shaded and can be
// grabbed in guide mode 0, except a strip along the line left for drawing; in the mask
// modes the side opposite to the mask is shaded, the line dashed, and the body cannot
// be grabbed.

#include "rulers/overlays/TransformedRulerOverlayView.h"

#include <optional>

namespace lumigra {

class TransformedRulerGuideOverlayView : public TransformedRulerOverlayView {
public:
    static constexpr double kInteractiveLineSize = 20;

    void setInteractivePath(platform::BezierPath path) override;
    const platform::BezierPath* handlePath() const override;
    bool shouldDisplayLineDash() const override;
    std::shared_ptr<platform::View> hitTest(platform::Point point) override;
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    TransformedRulerGuideOverlayView() = default;
    friend class platform::View;

private:
    // Everything on screen outside the outline, where the band is shaded (Over only).
    std::optional<QPainterPath> outside_;
};

}  // namespace lumigra
