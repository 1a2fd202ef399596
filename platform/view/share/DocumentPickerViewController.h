#pragma once

// The in-app file picker: a file browser over one root folder, one screen per folder in
// a navigation stack. In open mode it lists sub-folders and the files whose type
// conforms to the allowed content types (images, documents…) and hands back the files
// chosen; in export mode it lists folders only and hands back the folder to save into.
// Browsing never leaves the root: entries that lead outside it (links, "..") are not
// shown.

#include "platform/view/collection/TableView.h"
#include "platform/view/controls/Button.h"
#include "platform/view/navigation/NavigationController.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lumigra::platform {

class DocumentPickerViewController;

// One folder's entries as the picker shows them: folders first, then files, each by name.
struct DocumentPickerEntry {
    std::filesystem::path path;
    bool isFolder = false;
    std::string typeIdentifier;
};

class FolderBrowserViewController : public ViewController {
public:
    static std::shared_ptr<FolderBrowserViewController> create(std::weak_ptr<DocumentPickerViewController> picker,
                                                               std::filesystem::path folder);
    std::string className() const override { return "FolderBrowserViewController"; }

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<DocumentPickerEntry>& entries() const { return entries_; }
    std::shared_ptr<TableView> tableView() const { return table_; }
    std::shared_ptr<Button> cancelButton() const { return cancelButton_; }
    std::shared_ptr<Button> doneButton() const { return doneButton_; }
    // Re-reads the folder.
    void reload();

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    FolderBrowserViewController(std::weak_ptr<DocumentPickerViewController> picker, std::filesystem::path folder);
    friend class ViewController;

private:
    void rowChosen(IndexPath indexPath);
    void updateDoneButton();
    std::weak_ptr<DocumentPickerViewController> picker_;
    std::filesystem::path folder_;
    std::vector<DocumentPickerEntry> entries_;
    std::vector<std::filesystem::path> chosen_;
    std::shared_ptr<TableView> table_;
    std::shared_ptr<View> toolbar_;
    std::shared_ptr<Button> cancelButton_, doneButton_;
};

class DocumentPickerViewController : public NavigationController {
public:
    enum class Mode { Open, ExportToFolder };
    // Opens files conforming to one of `contentTypes` (type identifiers), starting in
    // `root` (or `directory` inside it).
    static std::shared_ptr<DocumentPickerViewController> forOpeningContentTypes(std::vector<std::string> contentTypes,
                                                                                std::filesystem::path root);
    static std::shared_ptr<DocumentPickerViewController> forExporting(std::filesystem::path root);
    std::string className() const override { return "DocumentPickerViewController"; }

    Mode mode() const { return mode_; }
    const std::vector<std::string>& contentTypes() const { return contentTypes_; }
    const std::filesystem::path& rootDirectory() const { return root_; }
    bool allowsMultipleSelection = false;
    bool showsHiddenFiles = false;
    // Moves the start into a folder below the root; a folder outside it is ignored.
    void setDirectoryURL(const std::filesystem::path& directory);

    // Chosen files (open) or the chosen folder (export); called after the picker has gone.
    std::function<void(DocumentPickerViewController&, const std::vector<std::filesystem::path>&)> didPickDocumentsAtURLs;
    std::function<void(DocumentPickerViewController&)> wasCancelled;

    // The entries of a folder inside the root as shown in this picker's mode.
    std::vector<DocumentPickerEntry> entriesOfFolder(const std::filesystem::path& folder) const;
    bool isInsideRoot(const std::filesystem::path& path) const;

    void finishWithURLs(std::vector<std::filesystem::path> urls);
    void cancel();

protected:
    DocumentPickerViewController() = default;
    friend class ViewController;

private:
    void start(std::filesystem::path directory);
    Mode mode_ = Mode::Open;
    std::vector<std::string> contentTypes_;
    std::filesystem::path root_;
    bool finished_ = false;
};

}  // namespace lumigra::platform
