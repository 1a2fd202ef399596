#pragma once

// The bar of a canvas screen shown as a pattern editor: "Save pattern" (the way out of
// the editor) and "Pattern options", side by side at the top of the screen, where the
// dock's buttons are on an ordinary drawing.

#include "platform/view/controls/Button.h"
#include "platform/view/layout/StackView.h"

#include <functional>
#include <memory>

namespace lumigra {

class CanvasViewController;

class PatternEditorBar : public platform::StackView {
public:
    static inline const std::string kSaveTitle = "Save pattern", kOptionsTitle = "Pattern options";
    // Adds the bar to the screen's view.
    static std::shared_ptr<PatternEditorBar> install(CanvasViewController& screen, std::function<void()> save,
                                                     std::function<void()> options);
    const std::shared_ptr<platform::Button>& saveButton() const { return save_; }
    const std::shared_ptr<platform::Button>& optionsButton() const { return options_; }

protected:
    PatternEditorBar() = default;
    friend class platform::View;

private:
    std::shared_ptr<platform::Button> save_, options_;
};

}  // namespace lumigra
