#pragma once

// The rows of the library's sidebar, in five sections: one highlight row (when the app
// has one to promote), the settings rows, the user's folders between a "New folder" row
// and a "Recycle Bin" row, the discovery rows and the links to our pages. Every section
// but the highlight's starts with a header row that folds it; which sections are open
// survives relaunches ("sidebar-expanded-sections"). The folders are read from the
// documents folder and kept in step with it while the model is started, whoever changes
// the disk; they are shown largest ordering key first, as the carousel shows them, and
// those the user hid on this machine are left out except while editing; another
// machine's folders that hold its ".hidden" marker are left out while they hold it. Rows are told
// apart by kind and title; every folder row has the title "UserFolder" and its own path.

#include "library/disk/LibraryURL.h"
#include "library/presenter/FolderEntriesWatcher.h"
#include "library/presenter/FolderPresenter.h"
#include "library/screens/sidebar/SidebarSection.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::library {

enum class SidebarItemType { Normal = 0, Highlight = 1, Header = 2, Folder = 3, Switch = 4 };

struct SidebarRow {
    SidebarItemType type = SidebarItemType::Normal;
    std::string title;  // strings-table key (a header: its section's title)
    std::string image;  // symbol or asset name
    std::optional<Path> url;
    bool deselectsAfterChoice = true;
    bool hidden = false;       // a folder hidden on this machine (listed only while editing)
    bool switchValue = false;  // a switch row's state
    bool expandable = false, expanded = false;  // a header's section

    bool isFolder() const { return title == "UserFolder"; }
    bool isHeader() const { return type == SidebarItemType::Header; }
    bool operator==(const SidebarRow& other) const {
        return type == other.type && title == other.title && url == other.url;
    }
};

struct SidebarSectionRows {
    std::string title;  // "<Highlight>", "<Settings>", "<Folders>", "<Discover>", "<Connect>"
    std::vector<SidebarRow> rows;
};

class SidebarModel : public std::enable_shared_from_this<SidebarModel> {
public:
    static constexpr const char* kHighlightSection = "<Highlight>";
    static constexpr const char* kSettingsSection = "<Settings>";
    static constexpr const char* kFoldersSection = "<Folders>";
    static constexpr const char* kDiscoverSection = "<Discover>";
    static constexpr const char* kConnectSection = "<Connect>";

    static std::shared_ptr<SidebarModel> make();
    ~SidebarModel();

    // Lists the folders afresh and follows the disk; stop() lets go.
    void start();
    void stop();

    // The rows shown: a folded section keeps only its header.
    std::vector<SidebarSectionRows> sections() const;
    std::vector<SidebarRow> allRows() const;
    std::vector<Path> folders() const;
    std::optional<SidebarRow> rowForFolder(const Path& folder) const;
    std::optional<SidebarRow> rowForTitle(const std::string& title) const;
    std::optional<std::size_t> indexOfRow(const SidebarRow& row) const;

    const std::vector<std::shared_ptr<SidebarSection>>& sidebarSections() const { return sections_; }
    std::shared_ptr<SidebarSection> section(const std::string& title) const;
    // Opens or folds a section and remembers it; false for a section that cannot fold.
    bool setSectionExpanded(const std::string& title, bool expanded);
    void loadSidebarState();
    void saveSidebarState() const;

    bool isEditing() const { return editing_; }
    void setEditing(bool editing);
    // A narrow window leaves out the rows that open full pages beside the carousel.
    bool isCompact() const { return compact_; }
    void setCompact(bool compact);

    // Moves a folder row from one place of the whole list to another, writes the keys
    // that keep the order and saves them. False when nothing moved.
    bool reorderFolder(std::size_t fromIndex, std::size_t toIndex);
    // Hides or shows a folder row from its switch; the row stays until editing ends.
    void setFolderHidden(const Path& folder, bool hidden);

    // The image of the cloud settings row: it says whether syncing is on.
    static std::string cloudSettingsImage();

    // Called on the main queue after every change of the rows.
    std::function<void()> rowsDidChange;
    // A folder's look changed (its colour, cover, name) while its row may stay the same:
    // the rows are drawn again.
    std::function<void()> folderLooksDidChange;
    const std::string& sourceIdentifier() const;
    const std::shared_ptr<FolderPresenter>& presenter() const { return presenter_; }

private:
    SidebarModel() = default;
    void rebuild();
    void changed() const;
    // Follows the markers of every other machine's folder, listed or kept from this one.
    void followMarkers();

    std::shared_ptr<FolderPresenter> presenter_;
    std::unique_ptr<FolderEntriesWatcher> markers_;
    std::vector<std::shared_ptr<SidebarSection>> sections_;
    std::vector<SidebarRow> folderRows_;
    bool editing_ = false, compact_ = false;
    // Fixed when the model is made: with syncing off the row is a switch that offers it.
    bool cloudRowIsSwitch_ = true;
    platform::NotificationObserver updates_;
};

}  // namespace lumigra::library
