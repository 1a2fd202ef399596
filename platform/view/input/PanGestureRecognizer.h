#pragma once

// Pans follow one or more fingers (after 10 points of movement) or a trackpad scroll
// (when the allowed scroll types include it). Translation and velocity are in the
// coordinates of a given view. A screen-edge pan only starts near the chosen edges.

#include "platform/view/input/GestureRecognizer.h"

#include <deque>

namespace lumigra::platform {

class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> create(Action action = {});
    size_t minimumNumberOfTouches = 1;
    size_t maximumNumberOfTouches = 1000;
    static constexpr double hysteresis = 10;

    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second.
    Point velocityInView(const View* view) const;

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void scrollEvent(const Event& event) override;
    void reset() override;

protected:
    // Screen-edge pans refuse starts away from their edges.
    virtual bool mayBeginAt(Point windowLocation) const { (void)windowLocation; return true; }

private:
    Point current() const;
    void sample(Point location, double time);
    Point origin_;        // window coordinates where the translation is zero
    Point scrollTotal_;   // accumulated scroll movement
    Point scrollStart_;   // pointer location when the scroll began
    Point lastLocation_;  // last touch centroid (kept once the fingers lift)
    bool scrolling_ = false;
    std::deque<std::pair<double, Point>> samples_;
};

enum RectEdge : unsigned { RectEdgeTop = 1, RectEdgeLeft = 2, RectEdgeBottom = 4, RectEdgeRight = 8, RectEdgeAll = 15 };

class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    static std::shared_ptr<ScreenEdgePanGestureRecognizer> create(unsigned edges, Action action = {});
    unsigned edges = RectEdgeLeft;
    static constexpr double edgeWidth = 20;

protected:
    bool mayBeginAt(Point windowLocation) const override;
};

}  // namespace lumigra::platform
