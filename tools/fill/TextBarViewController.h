#pragma once

// The bar under the text overlay: change the font (the fill panel's texts), select the
// whole text, cancel (the text is thrown away) and validate (the text becomes a sticker
// to put down).

#include "canvas/presenters/CanvasChildViewController.h"
#include "platform/view/controls/Button.h"

#include <map>
#include <memory>
#include <string>

namespace lumigra {

class TextBarViewController : public CanvasChildViewController {
public:
    static std::shared_ptr<TextBarViewController> textBarViewController();
    std::string className() const override { return "TextBarViewController"; }
    void loadView() override;

    void changeFont();
    void selectText();
    void validate();
    void cancel();
    // "font", "select", "cancel", "validate".
    std::shared_ptr<platform::Button> button(const std::string& identifier) const;

private:
    TextBarViewController() = default;
    friend class platform::ViewController;
    std::map<std::string, std::shared_ptr<platform::Button>> buttons_;
};

}  // namespace lumigra
