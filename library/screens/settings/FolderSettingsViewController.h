#pragma once

// A folder's settings: its title and its cover background, chosen among the four
// built-in colours, eight patterns, five built-in drawings and the folder's own
// drawings, shown on a large preview of the cover. "Save" retitles the folder (refused
// when another folder has the title) and writes its appearance, then `done` runs;
// "Cancel" changes nothing.

#include "library/appearance/FolderSettings.h"
#include "library/screens/folders/FolderCoverView.h"
#include "library/screens/folders/FolderOperations.h"
#include "platform/view/controllers/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra::platform {
class Button;
class TextField;
class Label;
}  // namespace lumigra::platform

namespace lumigra::library {

class SettingsChoicesView;

class FolderSettingsViewController : public platform::ViewController {
public:
    static std::shared_ptr<FolderSettingsViewController> create(Path folder);
    std::string className() const override { return "FolderSettingsViewController"; }

    const Path& folderURL() const { return folder_; }
    // Colours "1"–"4", then patterns "1"–"8".
    static std::vector<FolderSettings> colorSet();
    // The folder's drawings, then built-in drawings "1"–"5".
    std::vector<FolderSettings> drawingSet() const;
    const FolderSettings& selectedSettings() const { return selected_; }
    void select(const FolderSettings& background);
    void setTitleText(const std::string& text);
    // Applies the title and the background; `done` runs once both are written.
    void validate();
    void cancel();
    std::function<void()> done;
    std::shared_ptr<FolderCoverView> previewView() const { return preview_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

protected:
    FolderSettingsViewController() = default;
    friend class platform::ViewController;

private:
    void updatePreview();

    Path folder_;
    FolderSettings settings_, selected_;
    std::vector<FolderSettings> userDrawings_;
    std::unique_ptr<FolderOperations> operations_;
    std::shared_ptr<FolderCoverView> preview_;
    std::shared_ptr<platform::TextField> titleField_;
    std::shared_ptr<platform::Label> heading_, coloursLabel_, drawingsLabel_;
    std::shared_ptr<SettingsChoicesView> colours_, drawings_;
    std::shared_ptr<platform::Button> saveButton_, cancelButton_;
};

}  // namespace lumigra::library
