#pragma once

// The colour panels placed over a canvas screen through its presenter registry. Each
// presenter only places its panel and hands the panel's news to the colour logic that
// is independent of where the panel shows (ColorBarPresenter, ZenColorPresenter):
// - the mixer at the bottom trailing corner of the canvas, always there outside zen mode;
// - a colour bar standing on the mixer, its trailing edge on its source button's (the
//   canvas's without one), sliding up from the bottom edge;
// - the zen colour panel 90 points below the top, sliding in from the dock's side;
// - the comparison disc in the middle of the canvas and the eyedropper loupe, which
//   places itself on the picked point; both take no touches.

#include "canvas/presenters/CanvasChildPresenter.h"
#include "colour/bar/ColorBarPresenter.h"
#include "colour/zen/ZenColorPresenter.h"

#include <memory>
#include <vector>

namespace lumigra {

class CanvasColourHost;

namespace ColourPanelKinds {
// The mixer: one per screen, closed by nothing but the screen itself.
inline const std::string colorMixer = "color-mixer";
}  // namespace ColourPanelKinds

class ColorMixerPanelPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "ColorMixerPanelPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();
    void addPresentedView() override;
    // The mixer stays through the registry's dismissals (a new size class, the panels'
    // rules); only `remove` takes it away.
    void dismissAnimated(bool animated) override { (void)animated; }
    void remove() { CanvasChildPresenter::dismissAnimated(false); }

protected:
    ColorMixerPanelPresenter() = default;
    friend class ChildPresenter;
};

class ColorBarPanelPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "ColorBarPanelPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    // Made for the bar over the host's canvas; the constraints that make room for a
    // pinned bar are the screen's list.
    void setUp(const std::shared_ptr<CanvasColourHost>& host, CanvasStickyConstraints* stickyConstraints);
    const std::unique_ptr<ColorBarPresenter>& logic() const { return logic_; }

    void addPresentedView() override;
    void prepareAttributes() override;
    // A pinned bar stays through every dismissal.
    void dismissAnimated(bool animated) override;
    void subscribe() override;
    void unsubscribe() override;

protected:
    ColorBarPanelPresenter() = default;
    friend class ChildPresenter;

private:
    std::unique_ptr<ColorBarPresenter> logic_;
};

class ZenColorPanelPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "ZenColorPanelPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    void setUp(const std::shared_ptr<CanvasColourHost>& host);
    void addPresentedView() override;
    void prepareAttributes() override;
    void subscribe() override;
    void unsubscribe() override;

protected:
    ZenColorPanelPresenter() = default;
    friend class ChildPresenter;

private:
    std::unique_ptr<ZenColorPresenter> logic_;
};

// The comparison disc and the loupe: shown over the canvas, never in the way of a touch.
class ColourOverlayPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "ColourOverlayPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();
    void addPresentedView() override;

protected:
    ColourOverlayPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra
