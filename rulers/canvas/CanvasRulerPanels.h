#pragma once

// The ruler screens of one canvas screen. Installed once at launch, it attaches itself
// to every canvas screen as its view loads and shows the ruler overlay, the ruler bar,
// the guide bar and the option cards through the screen's presenter registry; the bars
// and cards reach it as their RulerScreens. Its one entry point for the controls that
// open the rulers (the tool bar's ruler button, the "Rulers" key) is presentRulerPanel.

#include "platform/view/core/View.h"
#include "rulers/bar/CanvasRulerScreens.h"

#include <memory>
#include <string>

namespace lumigra {

class CanvasRulerPanels : public CanvasRulerScreens, public std::enable_shared_from_this<CanvasRulerPanels> {
public:
    // At launch: attaches to every canvas screen and gives it the "Rulers" key (Ctrl+R).
    static void install();
    static std::shared_ptr<CanvasRulerPanels> attach(const std::shared_ptr<CanvasViewController>& screen);
    // The panels attached to the screen; none when nothing was attached.
    static std::shared_ptr<CanvasRulerPanels> of(const CanvasViewController& screen);

    // The rulers' control: with the ruler bar shown, the current ruler is cleared and every
    // ruler screen closes; otherwise the list of rulers opens beside the source view (the
    // button that was pressed; none from the keyboard).
    static void presentRulerPanel(const std::shared_ptr<CanvasViewController>& screen,
                                  const std::shared_ptr<platform::View>& sourceView);
    // No ruler: the engine lifts its constraints and the ruler screens close.
    void clearRuler();

    // RulerScreens.
    void updateRuler() override;
    void presentRulerBar(const std::string& identifier) override;
    void dismissRulerBar() override;
    void presentRulerOverlay(const std::string& identifier) override;
    void dismissRulerOverlay() override;
    void presentRulerOptions(const std::string& identifier) override;
    void dismissRulerOptions() override;
    bool isPresentingRulerOptions() const override;
    void presentRulerGuide(const std::string& identifier) override;
    void dismissRulerGuide() override;
    bool isPresentingRulerGuide() const override;
    void presentHelpGroup(const std::string& identifier) override;
    // Over the canvas, pointing at nothing: the ruler it explains is the whole overlay.
    void presentHelpBubbleIfNeeded(const std::string& identifier) override;

    explicit CanvasRulerPanels(std::weak_ptr<CanvasViewController> screen) : CanvasRulerScreens(std::move(screen)) {}

private:
    std::shared_ptr<CanvasViewController> screen() const { return screen_.lock(); }
    // The button the list was opened from; the detail bar opens from it too.
    std::weak_ptr<platform::View> sourceView_;
};

}  // namespace lumigra
