#pragma once

// The panel of every tool case on a narrow window, rising from the bottom: a grid of the
// case buttons and the ruler button; a tap picks the case (or opens the rulers) and closes
// the panel.

#include "canvas/presenters/CanvasChildViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class ToolCaseButton;

class CompactCasePanelViewController : public CanvasChildViewController {
public:
    static std::shared_ptr<CompactCasePanelViewController> make(const std::string& selected);
    std::string className() const override { return "CompactCasePanelViewController"; }

    std::function<void(const std::string& identifier, const std::shared_ptr<platform::View>& button)> casePicked;
    const std::vector<std::shared_ptr<ToolCaseButton>>& buttons() const { return buttons_; }
    // Every case in rows of as many 72-point cells as the width holds.
    static double heightForWidth(double width);
    void loadView() override;
    // Coming in over the canvas, the panel covers whatever help bubble shows there, and
    // takes that bubble away; leaving, it takes the new-pattern hint with it.
    void willMoveToParentViewController(const std::shared_ptr<platform::ViewController>& parent) override;
    void didMoveToParentViewController(const std::shared_ptr<platform::ViewController>& parent) override;

private:
    CompactCasePanelViewController() = default;
    friend class platform::ViewController;
    std::string selected_;
    std::vector<std::shared_ptr<ToolCaseButton>> buttons_;
};

}  // namespace lumigra
