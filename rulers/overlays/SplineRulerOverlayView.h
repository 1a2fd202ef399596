#pragma once

// The spline's overlay: four handles (the end points and their control points) and the
// tangents at the ends. In the mask modes the handles are off, the curve runs on along
// its end tangents to the screen's border, dashed, with a band shaded on one side.

#include "rulers/model/SplineRuler.h"
#include "rulers/overlays/RulerHandle.h"
#include "rulers/overlays/RulerOverlayView.h"
#include "rulers/overlays/SplineRulerPin.h"

#include <array>
#include <memory>
#include <optional>

namespace lumigra {

class SplineRulerOverlayView : public RulerOverlayView {
public:
    static constexpr double kHandleRadius = 40, kGradientLength = 100;
    enum HandleIndex { from = 0, control0 = 1, control1 = 2, to = 3 };
    const RulerHandle* handle(HandleIndex index) const { return handles_[index].get(); }
    SplineRuler& splineRuler() const { return static_cast<SplineRuler&>(*ruler()); }

    bool shouldDisplayLineDash() const override { return splineRuler().guide() != TransformedRuler::kGuideOnLine; }
    // Where the ray from `start`, running away from `away`, leaves the overlay.
    platform::Point intersectionWithLineFrom(platform::Point start, platform::Point away) const;
    bool isTracking() const override;

    void willMoveToWindow(const std::shared_ptr<platform::Window>& window) override;
    std::shared_ptr<platform::View> hitTest(platform::Point point) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    SplineRulerOverlayView() = default;
    friend class platform::View;
    void updatePaths() override;
    void registerTouches(const platform::TouchSet& touches) override;
    void unregisterTouches(const platform::TouchSet& touches) override;

private:
    std::array<std::unique_ptr<RulerHandle>, 4> handles_;
    std::optional<SplineRulerPin> fromPin_, toPin_;
    // The side of the curve shaded in the mask modes.
    std::optional<QPainterPath> bandSide_;
};

}  // namespace lumigra
