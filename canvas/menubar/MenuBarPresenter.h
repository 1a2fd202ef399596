#pragma once

// Places the menu bar on the canvas screen: centred at the top at its preferred size,
// over the drawing and under the dock and the other panels, sliding up out of sight when
// hidden. F10 shows and hides it, as it does a desktop window's menu bar.

#include "canvas/presenters/CanvasChildPresenter.h"

namespace lumigra {

class CanvasViewController;

class MenuBarPresenter : public CanvasChildPresenter {
public:
    // Shows the bar of the screen's current commands (the compact panel goes first);
    // nothing while one is shown.
    static void presentMenuBar(CanvasViewController& screen, bool animated);
    static void dismissMenuBar(CanvasViewController& screen, bool animated);
    static bool isPresentingMenuBar(const CanvasViewController& screen);
    static void toggleMenuBar(CanvasViewController& screen);

    static std::string className() { return "MenuBarPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    void addPresentedView() override;
    void prepareAttributes() override;

protected:
    MenuBarPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra
