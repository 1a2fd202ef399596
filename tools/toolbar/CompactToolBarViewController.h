#pragma once

// The tools of the current case on a narrow window, as a row of buttons beside the
// compact bar's case buttons: the tool button toggles the panel of the case's tools, the
// settings button its settings (the full panel for cases with settings of their own,
// else the sliders pop-up), and validate and cancel buttons where the case and the canvas
// call for them. Which buttons show is a bit set (`options`); each kind of case has its
// own bar (the factory below), which recomputes it from what it follows: the wet canvas
// for the painting cases, the text overlay for the text.

#include "tools/panel/ToolChooserViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace lumigra {

namespace platform {
class View;
}

class ToolCaseButton;

class CompactToolBarViewController : public ToolChooserViewController {
public:
    enum Option : unsigned { kValidateOption = 1, kCancelOption = 2, kSettingsOption = 4 };

    // The bar of a case: "pattern" and "text" have their own, every other case the basic one.
    static std::shared_ptr<CompactToolBarViewController> toolChooserViewControllerWithIdentifier(
        const std::string& identifier);
    std::string className() const override { return "CompactToolBarViewController"; }

    std::string style() const override { return "bar"; }
    // The bar comes with its case, never on its own when the case chooser appears.
    static bool shouldBePresentedOnToolCaseChooserAppearance() { return false; }

    // The images of the buttons, by asset name; the buttons draw the symbol and caption
    // that name has among the tool bars' looks, lit (selected) while the tool button's
    // panel is up.
    virtual std::string toolButtonImage() const = 0;
    virtual std::string validateButtonImage() const { return "lm20.checkmark"; }
    virtual std::string cancelButtonImage() const { return "lm20.close"; }
    virtual std::string settingsButtonImage() const { return "lm20.settings"; }
    virtual double buttonWidth() const { return 42; }
    virtual double pasteBarHeight() const { return 50; }
    // The clear space before the first button: none on a small phone.
    virtual double anchorWidth() const;
    platform::Size preferredContentSize() const { return {3 * buttonWidth(), pasteBarHeight()}; }
    // The row's width as laid out: the anchor and the buttons shown.
    double naturalWidth() const;

    unsigned options() const { return options_; }
    void setOptions(unsigned options);
    virtual void applyOptions();

    // The buttons' actions. The base has no validate or cancel: only the bars that show
    // those buttons answer them.
    void tool();
    virtual void validate();
    virtual void cancel();
    void settings();
    // Closes the sliders pop-up or the settings panel, whichever is shown; false when neither was.
    bool dismissToolSettings();
    bool dismissCompactPanel();

    // How the host opens the compact panel of a case's tools (the bar does not own it).
    std::function<void(const std::string& identifier, const std::shared_ptr<platform::View>& sourceView)>
        presentCompactPanel;
    // Told when the buttons shown change, so the host can make room.
    std::function<void()> optionsDidChange;

    const std::shared_ptr<ToolCaseButton>& toolButton() const { return toolButton_; }
    const std::shared_ptr<ToolCaseButton>& validateButton() const { return validateButton_; }
    const std::shared_ptr<ToolCaseButton>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ToolCaseButton>& settingsButton() const { return settingsButton_; }
    std::shared_ptr<platform::View> anchorView() const override { return anchorView_; }
    // The tool button shows its highlight while its panel is up.
    bool isToolButtonHighlighted() const;

    void loadView() override;
    void viewDidLoad() override;
    void childViewControllerWasPresented(const std::shared_ptr<platform::ViewController>& child) override;
    void childViewControllerWasDismissed(const std::shared_ptr<platform::ViewController>& child) override;

protected:
    CompactToolBarViewController() = default;
    friend class platform::ViewController;
    // Recomputes `options` from what the bar follows.
    virtual void updateButtons() {}
    bool isCompactPanelShown() const;

private:
    void updateToolButtonHighlight();

    unsigned options_ = 0;
    std::shared_ptr<ToolCaseButton> toolButton_, validateButton_, cancelButton_, settingsButton_;
    std::shared_ptr<platform::View> anchorView_;
};

}  // namespace lumigra
