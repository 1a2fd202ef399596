#pragma once

// The drawing screen's pull-down menu on the menu button: help, export, import,
// preferences and screen recording. It is rebuilt whenever the dock is, so its rows
// follow the pasteboard and the recorder.

#include "canvas/layerspanel/PaperChoices.h"
#include "platform/view/controls/Button.h"
#include "platform/view/transitions/Transitioning.h"

#include <filesystem>
#include <memory>

namespace lumigra {

class CanvasViewController;
class OptionPanelViewController;

class CanvasMenus {
public:
    explicit CanvasMenus(CanvasViewController& screen) : screen_(screen) {}

    // Help, Export, Import, Preferences, and Start or Stop recording.
    std::shared_ptr<platform::Menu> menu();
    std::shared_ptr<platform::Menu> helpMenu();
    std::shared_ptr<platform::Menu> exportMenu();
    // Files, and Paste while the pasteboard holds a picture.
    std::shared_ptr<platform::Menu> importMenu();
    // Puts a fresh menu on the menu button.
    void attachMenu();
    // Opens the picker for an image or PSD file to import: from the home folder, or from
    // the pictures folder (the home folder when there is none).
    void pickImageFromDocuments();
    void pickImageFromPictures();
    // The "Import" option panel beside the control, or in the middle without one.
    std::shared_ptr<OptionPanelViewController> presentImportOptionsWithSourceView(const std::shared_ptr<platform::View>& sourceView);
    // The stylus button: the stylus settings while a stylus is in use, else the stylus
    // options ("Connect", "Hide") beside the button.
    void stylus(const std::shared_ptr<platform::View>& sourceView);
    // The stylus options hang from the source view (the stylus button without one), which
    // stays lit while they are shown.
    std::shared_ptr<platform::ViewController> presentStylusOptionsWithSourceView(const std::shared_ptr<platform::View>& sourceView);
    // The stylus options while shown, else nullptr.
    std::shared_ptr<OptionPanelViewController> currentStylusPanel() const { return stylusPanel_.lock(); }
    // The line-smoothing preferences, a fixed-size popover beside the control.
    std::shared_ptr<platform::ViewController> presentSmoothingPreferences(const std::shared_ptr<platform::View>& sourceView);
    // Where a popover of that size goes beside its source (both in the container's
    // coordinates): below it when there is room, else above it, kept inside the container.
    static platform::Rect popoverFrame(platform::Rect source, platform::Size preferred, platform::Size container);
    // The colour editor for the drawing's paper, previewed live on the canvas.
    bool presentPaperColorChooser();
    // What the new drawing's paper screen asked to open next, once its canvas is ready:
    // the import options, or the paper colour chooser.
    void performPaperSettingsAction(PaperSettingsAction action);

private:
    void pickImageIn(const std::filesystem::path& folder);
    void presentAsPopover(const std::shared_ptr<platform::ViewController>& panel, const std::shared_ptr<platform::View>& sourceView);

    CanvasViewController& screen_;
    std::shared_ptr<platform::TransitioningDelegate> popoverDelegate_;
    std::weak_ptr<OptionPanelViewController> stylusPanel_;
};

}  // namespace lumigra
