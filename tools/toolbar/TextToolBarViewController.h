#pragma once

// The compact tool bar of the texts: the tools button alone, and while a text is being
// placed (the text overlay is up) its validate and cancel buttons: validate puts the
// text down, cancel empties it and closes it. There are no settings for texts.

#include "tools/toolbar/CompactToolBarViewController.h"

namespace lumigra {

class TextOverlayViewController;

class TextToolBarViewController : public CompactToolBarViewController {
public:
    std::string className() const override { return "TextToolBarViewController"; }
    std::string toolButtonImage() const override { return "lm20.abc"; }
    void validate() override;
    void cancel() override;
    void childViewControllerWasPresented(const std::shared_ptr<platform::ViewController>& child) override;
    void childViewControllerWasDismissed(const std::shared_ptr<platform::ViewController>& child) override;
    // The overlay while it is shown.
    const std::shared_ptr<TextOverlayViewController>& textOverlayViewController() const { return textOverlay_; }

protected:
    TextToolBarViewController() = default;
    friend class platform::ViewController;
    // Validate and cancel while the text overlay is shown, else nothing but the tools button.
    void updateButtons() override;

private:
    std::shared_ptr<TextOverlayViewController> textOverlay_;
};

}  // namespace lumigra
