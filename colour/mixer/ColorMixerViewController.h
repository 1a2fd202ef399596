#pragma once

// The canvas's colour panel: the drawing's two colours on two colour buttons, a strip
// that mixes them, and the eraser choice. State 0 shows both buttons and the mixer
// button, state 1 only colour 1 (vertical displays, erasing, zen mode, or the
// "color-mixer" preference off), state 2 the strip and its cancel button. The colours
// mirror the document's `color0` and `color1`; a change of either slot in the document
// makes that slot the active one. Mixing ends on colour 1 when the strip is left between
// its ends.
//
// Opening a drawing only mirrors its colours: the panel's first update writes nothing
// into the document, so it is not marked changed.

#include "colour/host/ColourCanvas.h"
#include "colour/views/ColorButton.h"
#include "colour/views/ColorComparisonView.h"
#include "colour/views/ColorMixerStrip.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Observable.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/layout/StackView.h"

#include <memory>
#include <vector>

namespace lumigra {

class ColorMixerViewController : public platform::ViewController {
public:
    enum State { twoColors = 0, oneColor = 1, mixing = 2 };
    static constexpr platform::Size kComparisonSize{50, 50};
    static constexpr double kStripWidth = 160;

    static std::shared_ptr<ColorMixerViewController> colorMixerViewController(std::shared_ptr<ColourCanvas> canvas);
    std::string className() const override { return "ColorMixerViewController"; }

    int state() const { return state_; }
    bool isErasing() const { return erasing_; }
    const platform::Color& color0() const { return color0_; }
    const platform::Color& color1() const { return color1_; }
    double value() const;
    // The strip's colour at the value: colour 0 at 0, colour 1 at 1.
    platform::Color color() const;
    // "color1" while the value is above 0, else "color0".
    std::string colorKey() const;

    // A colour that compares the same as the slot's is ignored; otherwise it is shown and
    // written into the document (which makes its slot active).
    void setColor0(const platform::Color& color);
    void setColor1(const platform::Color& color);
    void setValue(double value);
    void setErasing(bool erasing);
    void updateState();
    // Opens the editor on the button's colour (the mixed colour without a button).
    void presentColorPickerWithSender(const std::shared_ptr<ColorButton>& sender);
    // The width of the shown controls with the panel's margins.
    double fittingWidth() const;
    // The document's colours, shown without writing them back; value 1.
    void mirrorDocument();

    // Actions.
    void chooseButton(const std::shared_ptr<ColorButton>& button);
    void longPressButton(const std::shared_ptr<ColorButton>& button);
    void enterMixing();
    void cancelMixing();
    void stripDidChange();

    const std::shared_ptr<ColorButton>& color0Button() const { return color0Button_; }
    const std::shared_ptr<ColorButton>& color1Button() const { return color1Button_; }
    const std::shared_ptr<platform::Button>& mixerButton() const { return mixerButton_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ColorMixerStrip>& strip() const { return strip_; }
    const std::shared_ptr<ColorComparisonView>& comparisonView() const { return comparisonView_; }
    std::shared_ptr<ColorButton> selectedButton() const { return selectedButton_.lock(); }
    const std::shared_ptr<ColourCanvas>& canvas() const { return canvas_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A window that turns narrow (or wide again) chooses the state again, at once.
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // Starts and stops following the document, the zen mode and the preference.
    void observe(bool on);

private:
    // Switches off and takes away the bubble that pointed at what the user just used.
    void helpBubbleWasAnswered(const std::string& identifier);
    ColorMixerViewController() = default;
    friend class platform::ViewController;
    void setState(int state);
    void exitState();
    void enterState();
    // Shows the controls of the current state and lays the stack out around them.
    void showControlsOfState();
    void updateColorButtons();
    void applyColor(int slot, const platform::Color& color, bool writeToDocument);
    void postColorDidChange(const std::optional<platform::Color>& color);

    std::shared_ptr<ColourCanvas> canvas_;
    int state_ = twoColors;
    bool erasing_ = false;
    platform::Color color0_ = platform::Color::white(), color1_ = platform::Color::black();
    std::shared_ptr<platform::StackView> stackView_;
    std::shared_ptr<platform::LayoutConstraint> widthConstraint_;
    std::shared_ptr<ColorButton> color0Button_, color1Button_;
    std::shared_ptr<platform::Button> mixerButton_, cancelButton_;
    std::shared_ptr<ColorMixerStrip> strip_;
    std::shared_ptr<ColorComparisonView> comparisonView_;
    std::weak_ptr<ColorButton> selectedButton_;
    bool scrolling_ = false;
    std::vector<platform::NotificationObserver> observers_;
    platform::Observation preferenceObservation_;
};

}  // namespace lumigra
