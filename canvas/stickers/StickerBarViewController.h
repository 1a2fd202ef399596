#pragma once

// The bar shown at the bottom of the canvas while a sticker floats: fit it to the paper,
// cancel it (the step that made it is undone) or validate it (it is put down into the
// current layer). Moving, scaling and turning the sticker are the canvas's own gestures.

#include "canvas/presenters/CanvasChildViewController.h"
#include "platform/view/controls/Button.h"

#include <memory>

namespace lumigra {

class CanvasViewController;

class StickerBarViewController : public CanvasChildViewController {
public:
    static std::shared_ptr<StickerBarViewController> stickerBarViewController();
    // The variant offered for stickers cut or lifted from a layer, which may become a
    // pattern once custom patterns exist; it shows the same actions for now.
    static std::shared_ptr<StickerBarViewController> stickerAndPatternBarViewController();
    std::string className() const override { return "StickerBarViewController"; }

    bool allowsPatternCreation() const { return allowsPatternCreation_; }

    void loadView() override;

    // Button actions.
    void fit();
    void cancel();
    void validate();

    const std::shared_ptr<platform::Button>& fitButton() const { return fitButton_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<platform::Button>& validateButton() const { return validateButton_; }

private:
    StickerBarViewController() = default;
    friend class platform::ViewController;
    bool allowsPatternCreation_ = false;
    std::shared_ptr<platform::Button> fitButton_, cancelButton_, validateButton_;
};

}  // namespace lumigra
