#pragma once

// What the ruler bars, guide bar and option cards ask of the screen they are shown on:
// showing and hiding the other ruler screens, re-applying the current ruler to the
// engine, help. The canvas screen's ruler presenters implement it; by default nothing
// happens, so the controllers work (and are tested) wherever they are shown.

#include <string>

namespace lumigra {

class RulerScreens {
public:
    virtual ~RulerScreens() = default;
    // Hands the current ruler of the "rulers" case to the engine and reloads the
    // overlay and the bar.
    virtual void updateRuler() {}
    virtual bool isVerticalDisplay() const { return false; }

    virtual void presentRulerBar(const std::string& identifier) { (void)identifier; }
    virtual void dismissRulerBar() {}
    virtual void presentRulerOverlay(const std::string& identifier) { (void)identifier; }
    virtual void dismissRulerOverlay() {}
    virtual void presentRulerOptions(const std::string& identifier) { (void)identifier; }
    virtual void dismissRulerOptions() {}
    virtual bool isPresentingRulerOptions() const { return false; }
    virtual void presentRulerGuide(const std::string& identifier) { (void)identifier; }
    virtual void dismissRulerGuide() {}
    virtual bool isPresentingRulerGuide() const { return false; }
    virtual void presentHelpGroup(const std::string& identifier) { (void)identifier; }
    virtual void presentHelpBubbleIfNeeded(const std::string& identifier) { (void)identifier; }
};

}  // namespace lumigra
