#pragma once

// The ellipse's overlay: the whole-ruler gesture on its body, and one handle on the left
// half of its major axis that lengthens or shortens that axis.

#include "rulers/overlays/RulerHandle.h"
#include "rulers/overlays/TransformedRulerGuideOverlayView.h"

#include <memory>

namespace lumigra {

class EllipseRulerOverlayView : public TransformedRulerGuideOverlayView {
public:
    static constexpr double kHandleRadius = 20;  // local units
    const RulerHandle* handle() const { return handle_.get(); }

    void willMoveToWindow(const std::shared_ptr<platform::Window>& window) override;
    std::shared_ptr<platform::View> hitTest(platform::Point point) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    EllipseRulerOverlayView() = default;
    friend class platform::View;
    void updatePaths() override;
    void registerTouches(const platform::TouchSet& touches) override;
    void unregisterTouches(const platform::TouchSet& touches) override;

private:
    std::unique_ptr<RulerHandle> handle_;
};

}  // namespace lumigra
