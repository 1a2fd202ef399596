#pragma once

// A folder's settings: its title and its cover background, chosen among the four
// built-in colours and eight patterns (one strip) and the folder's own drawings and the
// five built-in drawings (another strip), with a preview of the cover beside the title.
// The screen is pushed on a navigation stack and pops itself: "Save" (Return) retitles
// the folder (a title another folder has gets the next free number), writes its
// background when it changed and always tells the other screens the folder was updated;
// "Cancel" (Escape, Ctrl+W) changes nothing. While the title is being typed, Escape and
// Return belong to the text: only Ctrl+W closes.

#include "library/appearance/FolderSettings.h"
#include "library/screens/folders/FolderCoverView.h"
#include "library/screens/folders/FolderOperations.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controllers/ViewController.h"
#include "ui/screens/transitions/TransitionRequest.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra::platform {
class Button;
class TextField;
class Label;
}  // namespace lumigra::platform

namespace lumigra::library {

class FolderSettingsViewController : public platform::ViewController, public TransitionRequest {
public:
    static std::shared_ptr<FolderSettingsViewController> create(Path folder);
    std::string className() const override { return "FolderSettingsViewController"; }

    // The folder edited (its new place once a Save has renamed it).
    const Path& folderURL() const { return folder_; }
    // Colours "1"–"4", then patterns "1"–"8".
    static std::vector<FolderSettings> colorSet();
    // The folder's drawings in the order the folder lists them, then built-in drawings "1"–"5".
    std::vector<FolderSettings> drawingSet() const;
    const FolderSettings& selectedSettings() const { return selected_; }
    // Makes the background the chosen one and shows it in both strips and the preview.
    void select(const FolderSettings& background);
    void setTitleText(const std::string& text);

    // Applies the title and the background, posts "FolderDidUpdateNotification", pops.
    void validate();
    // Pops, changing nothing.
    void cancel();
    // Runs once the screen has closed either way.
    std::function<void()> done;

    // Scrolls the strip holding the chosen background so that it is centred (as far as
    // the strip scrolls); a background in neither strip scrolls nothing.
    void scrollToSelectedPreview();
    // Wide strips (IPadSettingsLayout) or, compact, one row each (CompactSettingsLayout).
    void updateCollectionViewsLayouts(bool compact);

    const std::shared_ptr<platform::TextField>& titleTextField() const { return titleField_; }
    const std::shared_ptr<platform::CollectionView>& colorsCollectionView() const { return colours_; }
    const std::shared_ptr<platform::CollectionView>& drawingsCollectionView() const { return drawings_; }
    std::shared_ptr<FolderCoverView> previewView() const { return preview_; }

    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

protected:
    FolderSettingsViewController() = default;
    friend class platform::ViewController;

private:
    void updatePreview();
    void reloadChoices();
    void finishValidating();
    void close();
    std::shared_ptr<platform::CollectionView> makeStrip(bool colours);

    Path folder_;
    FolderSettings settings_, selected_;
    std::vector<FolderSettings> userDrawings_;
    std::vector<FolderSettings> colourChoices_, drawingChoices_;
    std::vector<FolderCoverContent> colourContents_, drawingContents_;
    std::unique_ptr<FolderOperations> operations_;
    std::shared_ptr<FolderCoverView> preview_;
    std::shared_ptr<platform::TextField> titleField_;
    std::shared_ptr<platform::Label> heading_, coloursLabel_, drawingsLabel_;
    std::shared_ptr<platform::CollectionView> colours_, drawings_;
    std::shared_ptr<platform::Button> saveButton_, cancelButton_;
    bool closing_ = false;
    bool scrollsToSelection_ = false;
};

}  // namespace lumigra::library
