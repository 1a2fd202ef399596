#pragma once

// Drops on the sidebar's rows (and on the carousel's covers, which take them the same
// way): drawings dragged out of a files screen move into the
// folder row they are let go on (the Recycle Bin row puts them in the trash), and
// pictures and drawings from other programs are imported into that folder. Rows that
// are not folders take nothing, nor does the folder a drawing already lies in. While a
// drag moves, the handler says which folder would take it (none when nothing would).

#include "library/operations/LibraryFileOperations.h"
#include "library/screens/files/FilesDropHandler.h"
#include "platform/graphics/Geometry.h"

#include <functional>
#include <optional>

namespace lumigra::library {

class FolderOperations;

class SidebarDropHandler : public FilesDropHandler {
public:
    // The folder of the row under a point of the view the drop is on (none: not a folder).
    std::function<std::optional<Path>(platform::Point location, platform::View& view)> folderAt;
    // The folder the drag would drop into now, or none.
    std::function<void(const std::optional<Path>& folder)> targetDidChange;

    // Moves and imports as the library's screens do them: drawings into the folder (into
    // the trash: deleted to it), other files imported into the folder under the drop. The
    // screen's operations and presenter are asked for at drop time; no operations, no move.
    void useLibraryActions(std::function<FolderOperations*()> operations, std::function<Presenter()> presenter);

    platform::DropProposal sessionDidUpdate(platform::DropInteraction& interaction, platform::DropSession& session,
                                            platform::View& view) override;
    void performDrop(platform::DropInteraction& interaction, platform::DropSession& session,
                     platform::View& view) override;

private:
    bool aim(platform::DropSession& session, platform::View& view);
    Path target_;
};

}  // namespace lumigra::library
