/*
 * Directs drops on the sidebar to the folder under the pointer. Both session callbacks call aim()
 * first, which stores that folder in target_ and makes sure destination can report it, and hand
 * over to FilesDropHandler only when a folder was found. useLibraryActions() supplies the actions
 * that move drawings and import files.
 */
#include "library/screens/sidebar/SidebarDropHandler.h"

#include "library/disk/LibraryURL.h"
#include "library/screens/files/FilesActions.h"
#include "library/screens/files/FilesImport.h"
#include "library/screens/folders/FolderOperations.h"

namespace lumigra::library {

void SidebarDropHandler::useLibraryActions(std::function<FolderOperations*()> operations,
                                           std::function<Presenter()> presenter) {
    moveDrawings = [operations, presenter](const std::vector<Path>& drawings, const Path& folder) {
        // Fetched at each drop, not when the actions are installed; a null result cancels the
        // drop, even one on the trash.
        auto* folders = operations();
        if (!folders) return;
        if (isTrashFolder(folder)) FilesActions::deleteFiles(drawings, FilesOptionDeleteToTrash, presenter());
        else folders->moveDrawings(drawings, folder, {});
    };
    // The lambda lives in this handler: it never outlives it.
    importFiles = [this](const std::vector<Path>& files) {
        if (!destination) return;
        const Path folder = destination();
        if (folder.empty() || isTrashFolder(folder)) return;
        for (const auto& file : files) FilesImport::importFile(file, folder, {});
    };
}

bool SidebarDropHandler::aim(platform::DropSession& session, platform::View& view) {
    auto folder = folderAt ? folderAt(session.locationInView(&view), view) : std::nullopt;
    // With no folder under the pointer the target becomes empty, which importFiles refuses, so an
    // earlier folder is not reused.
    target_ = folder.value_or(Path());
    // Installed once and only if none was set; it reads target_ when called, so it follows later
    // aims.
    if (!destination) destination = [this] { return target_; };
    return folder.has_value();
}

platform::DropProposal SidebarDropHandler::sessionDidUpdate(platform::DropInteraction& interaction,
                                                           platform::DropSession& session, platform::View& view) {
    const bool aimed = aim(session, view);
    const auto proposal = aimed ? FilesDropHandler::sessionDidUpdate(interaction, session, view) : platform::DropProposal{};
    const bool takes = proposal.operation == platform::DropOperation::Move || proposal.operation == platform::DropOperation::Copy;
    if (targetDidChange) targetDidChange(takes ? std::optional<Path>(target_) : std::nullopt);
    return proposal;
}

void SidebarDropHandler::performDrop(platform::DropInteraction& interaction, platform::DropSession& session,
                                     platform::View& view) {
    // Clears the highlight first, whether or not the drop lands, then aims again at the drop's own
    // position.
    if (targetDidChange) targetDidChange(std::nullopt);
    if (aim(session, view)) FilesDropHandler::performDrop(interaction, session, view);
}

}  // namespace lumigra::library
