#pragma once

// The rows of the library's sidebar, in four sections: the settings rows, the user's
// folders between a "New folder" row and a "Recycle Bin" row, the discovery rows
// (the community gallery, help) and nothing else. The folders are read from the
// documents folder and kept in step with it while the model is started, whoever changes
// the disk (this process or another); folders the user hid on this machine are left out
// except while editing. Rows are told apart by their title; every folder row has the
// title "UserFolder" and its own path.

#include "library/disk/LibraryURL.h"
#include "library/presenter/FolderPresenter.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::library {

struct SidebarRow {
    std::string title;  // strings-table key
    std::string image;  // symbol or asset name
    std::optional<Path> url;
    bool deselectsAfterChoice = true;
    bool hidden = false;  // a folder hidden on this machine (listed only while editing)

    bool isFolder() const { return title == "UserFolder"; }
    bool operator==(const SidebarRow& other) const { return title == other.title && url == other.url; }
};

struct SidebarSectionRows {
    std::string title;  // "<Settings>", "<Folders>", "<Discover>"
    std::vector<SidebarRow> rows;
};

class SidebarModel : public std::enable_shared_from_this<SidebarModel> {
public:
    static std::shared_ptr<SidebarModel> make();
    ~SidebarModel();

    // Lists the folders afresh and follows the disk; stop() lets go.
    void start();
    void stop();

    std::vector<SidebarSectionRows> sections() const;
    std::vector<SidebarRow> allRows() const;
    std::vector<Path> folders() const;
    std::optional<SidebarRow> rowForFolder(const Path& folder) const;
    std::optional<std::size_t> indexOfRow(const SidebarRow& row) const;

    bool isEditing() const { return editing_; }
    void setEditing(bool editing);

    // Called on the main queue after every change of the rows.
    std::function<void()> rowsDidChange;
    const std::string& sourceIdentifier() const;
    const std::shared_ptr<FolderPresenter>& presenter() const { return presenter_; }

private:
    SidebarModel() = default;
    void rebuild();

    std::shared_ptr<FolderPresenter> presenter_;
    std::vector<SidebarRow> folderRows_;
    bool editing_ = false;
    platform::NotificationObserver updates_;
};

}  // namespace lumigra::library
