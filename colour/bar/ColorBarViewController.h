#pragma once

// A colour bar: a narrow vertical panel listing the drawing's colours for one of the
// mixer's two slots ("color0" or "color1"). Picking a swatch writes that colour into the
// document's slot and tells the presenter; the "color1" bar also offers the eraser (first
// in the list), adding a colour through the editor, a remove mode, pinning, the palettes
// screen and help. The bar selects a swatch only while the mixer rests fully on its slot
// (or erases) and the list holds that colour. The list follows the document's "colours
// changed" notifications, diffed with the document's own colour equality.

#include "colour/host/ColourCanvas.h"
#include "colour/model/ColorItems.h"
#include "colour/views/ColorCellsView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"
#include "ui/screens/ViewControllerUtils.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

enum ColorBarOptions : unsigned {
    ColorBarOptionAdd = 1,
    ColorBarOptionRemove = 2,
    ColorBarOptionPin = 4,
    ColorBarOptionEraser = 8,
    ColorBarOptionPalette = 16,
};

class ColorBarViewController;

// A mode of the bar: selecting (normal) or removing colours.
class ColorBarState {
public:
    virtual ~ColorBarState() = default;
    virtual bool isSelectionEnabled() const = 0;
    virtual void enter(ColorBarViewController& bar) = 0;
    virtual void exit(ColorBarViewController& bar) { (void)bar; }
    virtual void prepareCell(ColorBarViewController& bar, ColorSwatch& cell, std::size_t index) = 0;
    virtual void selectItem(ColorBarViewController& bar, const ColorBarItem& item) = 0;
    virtual void colorsDidUpdate(ColorBarViewController& bar) = 0;
    virtual void validate(ColorBarViewController& bar) { (void)bar; }
};

class ColorBarViewController : public platform::ViewController {
public:
    static constexpr double kWidth = 50;
    static constexpr int kMinimumColorCount = 2;

    static std::shared_ptr<ColorBarViewController> colorBarViewControllerWithColorKey(std::shared_ptr<ColourCanvas> canvas,
                                                                                     const std::string& colorKey);
    std::string className() const override { return "ColorBarViewController"; }

    const std::string& colorKey() const { return colorKey_; }
    unsigned defaultOptions() const { return defaultOptions_; }
    unsigned removeOptions() const { return 0; }
    unsigned currentOptions() const { return currentOptions_; }
    void setCurrentOptions(unsigned options);
    bool isSticky() const { return sticky_; }
    void setSticky(bool sticky);
    const std::shared_ptr<ColorBarState>& state() const { return state_; }
    void setState(std::shared_ptr<ColorBarState> state);
    bool isRemoving() const;

    const std::vector<ColorBarItem>& colorSet() const { return colorSet_; }
    // The eraser first when offered, then the colours.
    std::vector<ColorBarItem> dataSource() const;
    std::optional<std::size_t> indexOfItem(const ColorBarItem& item) const;
    const std::optional<ColorBarItem>& currentItem() const { return currentItem_; }
    // Width 50; the shown buttons' heights plus every item's height.
    platform::Size preferredSize() const;

    void updateColorSet();
    // Writes the colour into the document's slot (or picks the eraser) and tells the presenter.
    void setCurrentItem(const ColorBarItem& item);
    void updateCurrentItem();
    void selectCurrentItem();
    void deselectCurrentItem();

    // Colour edits.
    void removeColor(const platform::Color& color);
    void modifyColor(const platform::Color& color);
    // Actions of the buttons.
    void add();
    void remove();
    void validate();
    void pin();
    void palette();
    void help();
    // What a tap on the cell at that index of the list does.
    void tapItemAtIndex(std::size_t index);

    // Help: the bubbles of the pin and palettes buttons, in that order, for the buttons
    // on show; the eraser's bubble while its cell is on screen.
    std::vector<ViewControllerUtils::HelpBubbleRequest> helpBubbleStack() const;
    void displayEraserHelpIfNeeded();
    static const std::vector<std::string>& helpBubbleIdentifiers();

    const std::shared_ptr<ColorCellsView>& cellsView() const { return cellsView_; }
    const std::shared_ptr<platform::Button>& addButton() const { return addButton_; }
    const std::shared_ptr<platform::Button>& removeButton() const { return removeButton_; }
    const std::shared_ptr<platform::Button>& paletteButton() const { return paletteButton_; }
    const std::shared_ptr<platform::Button>& pinButton() const { return pinButton_; }
    const std::shared_ptr<platform::Button>& helpButton() const { return helpButton_; }
    const std::shared_ptr<platform::Button>& validateButton() const { return validateButton_; }
    const std::shared_ptr<ColourCanvas>& canvas() const { return canvas_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // Joining the canvas shows the first bubble of the stack; leaving takes them away.
    void didMoveToParentViewController(const std::shared_ptr<platform::ViewController>& parent) override;
    void willMoveToParentViewController(const std::shared_ptr<platform::ViewController>& parent) override;
    // The options in force are applied again (a narrow-and-tall window has no pin): a
    // pinned bar that lost its pin button is unpinned.
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void observe(bool on);

    // The document's list changed: replaced whole, or colours came and went.
    void documentColorsDidChange();
    void documentColorsDidUpdate();

private:
    ColorBarViewController() = default;
    friend class platform::ViewController;
    friend class ColorBarSelectState;
    friend class ColorBarRemoveState;
    void applyOptions();
    void reloadList();
    void postDidResize();
    void presentEditor(const platform::Color& color, unsigned actions, bool modify);

    std::shared_ptr<ColourCanvas> canvas_;
    std::string colorKey_;
    unsigned defaultOptions_ = 0, currentOptions_ = 0;
    bool sticky_ = false;
    std::shared_ptr<ColorBarState> state_;
    std::vector<ColorBarItem> colorSet_;
    std::optional<ColorBarItem> currentItem_;
    std::shared_ptr<ColorCellsView> cellsView_;
    std::shared_ptr<platform::Button> addButton_, removeButton_, paletteButton_, pinButton_, helpButton_, validateButton_;
    std::vector<platform::NotificationObserver> observers_;
};

class ColorBarSelectState : public ColorBarState {
public:
    bool isSelectionEnabled() const override { return true; }
    void enter(ColorBarViewController& bar) override;
    void prepareCell(ColorBarViewController& bar, ColorSwatch& cell, std::size_t index) override;
    void selectItem(ColorBarViewController& bar, const ColorBarItem& item) override;
    void colorsDidUpdate(ColorBarViewController& bar) override;
};

class ColorBarRemoveState : public ColorBarState {
public:
    bool isSelectionEnabled() const override { return false; }
    void enter(ColorBarViewController& bar) override;
    void exit(ColorBarViewController& bar) override;
    void prepareCell(ColorBarViewController& bar, ColorSwatch& cell, std::size_t index) override;
    void selectItem(ColorBarViewController& bar, const ColorBarItem& item) override;
    void colorsDidUpdate(ColorBarViewController& bar) override;
    void validate(ColorBarViewController& bar) override;
};

}  // namespace lumigra
