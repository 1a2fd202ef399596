#pragma once

// The palettes screen: the working palette (always the drawing's colours) above the
// stored visible palettes, newest first. Selecting a palette applies it to the drawing at
// once. Save keeps the working palette (offered only while no stored palette has its
// colours), Load takes a stored palette into the working one, Delete removes a stored
// palette (hides a system one; never the last one listed), New starts over with white
// and black. After a save or a delete the list is read again from the store, so what it
// shows is what is stored.

#include "colour/host/ColourCanvas.h"
#include "colour/storage/ColorPalette.h"
#include "colour/views/ColorPaletteView.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ScrollView.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra {

enum ColorPalettesOptions : unsigned {
    ColorPalettesOptionSave = 1,
    ColorPalettesOptionLoad = 2,
    ColorPalettesOptionDelete = 4,
};

class ColorPalettesViewController : public platform::ViewController {
public:
    static constexpr std::size_t kMinimumPaletteCount = 1;
    static constexpr double kLineSpacing = 31;

    static std::shared_ptr<ColorPalettesViewController> colorPalettesViewController(std::shared_ptr<ColourCanvas> canvas);
    std::string className() const override { return "ColorPalettesViewController"; }

    const std::shared_ptr<ColorPalette>& temporaryPalette() const { return temporaryPalette_; }
    const std::vector<std::shared_ptr<ColorPalette>>& persistentPalettes() const { return persistentPalettes_; }
    const std::shared_ptr<ColorPalette>& currentPalette() const { return currentPalette_; }
    unsigned currentOptions() const { return currentOptions_; }
    bool needsSave() const;

    void setCurrentPalette(const std::shared_ptr<ColorPalette>& palette, bool notify);
    // Section 0 is the working palette, section 1 the stored ones.
    void selectItem(int section, std::size_t index);
    void save();
    void load();
    void create();
    void trash();
    void performAction();
    void close();

    // Asks whether to keep the working palette before leaving it; `answer(true)` saves.
    // Defaults to the toolkit's alert.
    std::function<void(std::function<void(bool save)> answer)> askToSave;

    const std::shared_ptr<platform::Button>& actionButton() const { return actionButton_; }
    const std::shared_ptr<platform::Button>& trashButton() const { return trashButton_; }
    const std::shared_ptr<platform::Button>& createButton() const { return createButton_; }
    // The palette views shown, working palette first.
    const std::vector<std::shared_ptr<ColorPaletteView>>& rows() const { return rows_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

private:
    ColorPalettesViewController() = default;
    friend class platform::ViewController;
    void makeTemporaryPalette();
    void fetch();
    void setTemporaryColors(const std::vector<platform::Color>& colors);
    void setCurrentOptions(unsigned options);
    void applyOptions();
    void reloadList();
    void synchronize();

    std::shared_ptr<ColourCanvas> canvas_;
    std::shared_ptr<platform::ObjectContext> temporaryContext_;
    std::shared_ptr<ColorPalette> temporaryPalette_, currentPalette_;
    std::vector<std::shared_ptr<ColorPalette>> persistentPalettes_;
    unsigned currentOptions_ = 0;
    std::shared_ptr<platform::ScrollView> list_;
    std::vector<std::shared_ptr<ColorPaletteView>> rows_;
    std::shared_ptr<platform::View> selectionMark_, separator_;
    std::shared_ptr<platform::Button> actionButton_, trashButton_, createButton_, closeButton_;
};

}  // namespace lumigra
