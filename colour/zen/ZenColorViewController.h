#pragma once

// The zen colour panel, the colour chooser of zen mode: slot buttons for the document's
// two colours, a hue strip and a saturation-brightness field, and a grid of black,
// white, the eraser, the document's colours and an add cell for the edited colour when
// the document lacks it (standing where the colour will be once added). Every change of
// the edited colour is announced with "ZenColorDidChangeColor": continuous while a picker
// is dragged, final at the end, which alone is written into the document's slot.

#include "colour/host/ColourCanvas.h"
#include "colour/model/ColorItems.h"
#include "colour/views/ColorButton.h"
#include "colour/views/ColorCellsView.h"
#include "colour/views/ColorHuePicker.h"
#include "colour/views/ColorSaturationBrightnessPicker.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controllers/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class ZenColorViewController : public platform::ViewController {
public:
    static constexpr int kColorsPerRow = 8;
    static constexpr double kCollectionViewMargin = 16;
    static constexpr int kMaximumRows = 4;
    static constexpr double kPreferredWidth = 320, kPreferredHeight = 568;

    static std::shared_ptr<ZenColorViewController> zenColorViewControllerWithColorKey(std::shared_ptr<ColourCanvas> canvas,
                                                                                     const std::string& colorKey);
    std::string className() const override { return "ZenColorViewController"; }

    const std::string& colorKey() const { return colorKey_; }
    const platform::Color& color() const { return color_; }
    void setColor(const platform::Color& color);
    const std::vector<ColorBarItem>& colorSet() const { return colorSet_; }
    void updateColorSet();
    bool canAddColor() const;
    // The grid's height: a row is an eighth of the width inside the margins; at most 4 rows.
    double gridHeight() const;
    std::shared_ptr<ColorButton> selectedButton() const { return selectedButton_.lock(); }

    void colorWillChange();
    void colorDidChange();
    void updateDocumentColor();
    void updateItemSelection(bool scroll);

    // Actions.
    void selectSlot(int slot);
    void hueDidChange();
    void saturationLightnessDidChange();
    void dismiss();
    // A tap on the grid's cell; false when the cell refuses it.
    bool shouldSelectItemAtIndex(std::size_t index);
    void didSelectItemAtIndex(std::size_t index);
    // "Update color" and "Delete color" for colours other than black and white; none else.
    std::shared_ptr<platform::Menu> menuForItemAtIndex(std::size_t index);

    const std::shared_ptr<ColorButton>& color0Button() const { return color0Button_; }
    const std::shared_ptr<ColorButton>& color1Button() const { return color1Button_; }
    const std::shared_ptr<platform::Button>& okButton() const { return okButton_; }
    const std::shared_ptr<ColorHuePicker>& huePicker() const { return huePicker_; }
    const std::shared_ptr<ColorSaturationBrightnessPicker>& fieldPicker() const { return fieldPicker_; }
    const std::shared_ptr<ColorCellsView>& grid() const { return grid_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void observe(bool on);

private:
    ZenColorViewController() = default;
    friend class platform::ViewController;
    // Opens a drag on the first change; closes it on the first change after the control let go.
    void updateTracking(bool& flag, bool dragging);
    void reloadGrid();
    void post(platform::UserInfo info);

    std::shared_ptr<ColourCanvas> canvas_;
    std::string colorKey_;
    platform::Color color_ = platform::Color::black();
    std::weak_ptr<ColorButton> selectedButton_;
    std::vector<ColorBarItem> colorSet_;
    bool hueTracking_ = false, fieldTracking_ = false;
    std::shared_ptr<ColorButton> color0Button_, color1Button_;
    std::shared_ptr<platform::Button> okButton_;
    std::shared_ptr<ColorHuePicker> huePicker_;
    std::shared_ptr<ColorSaturationBrightnessPicker> fieldPicker_;
    std::shared_ptr<ColorCellsView> grid_;
    std::vector<platform::NotificationObserver> observers_;
};

}  // namespace lumigra
