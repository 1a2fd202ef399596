#pragma once

// Tiles lifted out of the files grid: each drag item carries the drawing's path for the
// library's own drop targets (other folders, the sidebar) and its file for other
// programs, which get it as a file URL when the drag leaves the window. A drawing is
// never added twice to one drag, and a placeholder starts downloading when lifted so
// that it may be on the disk when dropped. While a drag lifted here lasts, the screen is in
// its drag state.

#include "library/disk/LibraryURL.h"
#include "platform/view/dragdrop/DragSession.h"

#include <memory>

namespace lumigra::platform {
class CollectionView;
}

namespace lumigra::library {

class FilesViewController;

class FilesDragSource {
public:
    explicit FilesDragSource(std::weak_ptr<FilesViewController> screen) : screen_(std::move(screen)) {}
    void install(const std::shared_ptr<platform::CollectionView>& grid);

    // The drag item of a drawing (none when the screen offers no drag, or `session`
    // already carries it).
    platform::DragItems itemsForFile(const Path& file, const platform::DragSession* session) const;

    // The app's one drag session: a drag lifted here is recorded unless another is
    // under way, and watched. When the session goes (the drag ended, wherever it was let
    // go) the screen browses again, even when the drag ended somewhere it never heard
    // of. A screen that opens during such a drag starts in its drag state and watches
    // the same session.
    void recordLocalDragSession(platform::DragSession& session);
    void watchLocalDragSession();
    static std::shared_ptr<platform::DragSession> localDragSession();

private:
    std::weak_ptr<FilesViewController> screen_;
};

}  // namespace lumigra::library
