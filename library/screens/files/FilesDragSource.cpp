/*
 * Connects the grid's drag callbacks to the files screen. Lifting a tile asks for its drag items,
 * the start of the session puts the screen in its drag state and records the session, and the end
 * is reported both by the grid and by a watch on the session itself. The screen is held weakly and
 * looked up anew in each callback that needs it, while the grid's callbacks also use this object,
 * which therefore has to outlive them.
 */
#include "library/screens/files/FilesDragSource.h"

#include "app/config/Config.h"
#include "library/screens/files/FileCell.h"
#include "library/screens/files/FilesDropHandler.h"
#include "library/screens/files/FilesViewController.h"
#include "platform/share/ItemProvider.h"
#include "platform/share/TypeIdentifiers.h"

#include "platform/view/collection/CollectionViewDragDrop.h"
#include "ui/controls/Highlightable.h"

#include <QUrl>

namespace lumigra::library {

// An empty result means that nothing is lifted or added. Without a session the check for a drawing
// already carried is skipped.
platform::DragItems FilesDragSource::itemsForFile(const Path& file, const platform::DragSession* session) const {
    auto screen = screen_.lock();
    if (!screen || screen->optionSet().dragging == 0) return {};
    if (session)
        for (const auto& item : session->items())
            if (auto carried = item ? FilesDropHandler::localDrawing(*item) : std::nullopt;
                carried && isEqualToURL(*carried, file))
                return {};
    if (isUbiquitous(file)) screen->startDownloading(file);
    auto provider = platform::ItemProvider::withContentsOfFile(syncURL(file));
    // The file's URL too: the bar's action buttons take drags that carry one.
    const std::string url = QUrl::fromLocalFile(QString::fromStdString(file.string())).toString().toStdString();
    provider->registerDataRepresentation(platform::types::kFileURL, platform::ItemVisibility::ownProcess,
                                         [url](platform::Progress&) {
                                             return platform::ItemProvider::LoadedData{platform::Data(url.begin(), url.end()), nullptr};
                                         });
    auto item = platform::DragItem::create(provider);
    // This has to be exactly a Path: FilesDropHandler::localDrawing casts it back by that type,
    // and with any other type the library's drop targets would not recognise the drawing.
    item->localObject = file;
    return {item};
}

std::shared_ptr<platform::DragSession> FilesDragSource::localDragSession() {
    // Only drag sessions are ever recorded there.
    return std::static_pointer_cast<platform::DragSession>(Config::localDragSession());
}

void FilesDragSource::recordLocalDragSession(platform::DragSession& session) {
    // As long as Config holds a session, a further one is neither recorded nor watched, so the
    // first keeps its place.
    if (localDragSession()) return;
    // shared_from_this requires that the session is already owned by a shared pointer.
    Config::setLocalDragSession(std::static_pointer_cast<platform::DragSession>(session.shared_from_this()));
    watchLocalDragSession();
}

void FilesDragSource::watchLocalDragSession() {
    auto session = localDragSession();
    if (!session) return;
    // The screen is held weakly: a drag outliving the screen keeps nothing alive.
    auto weak = screen_;
    // One drag can reach dragDidEnd twice, from here and from dragSessionDidEnd, so the screen's
    // method has to bear being called again.
    Watcher::watch(*session, [weak] {
        if (auto screen = weak.lock()) screen->dragDidEnd();
    });
}

void FilesDragSource::install(const std::shared_ptr<platform::CollectionView>& grid) {
    auto weak = screen_;
    platform::CollectionViewDragDelegate delegate;
    delegate.itemsForBeginningDragSession = [this, weak](platform::CollectionView&, platform::DragSession& session,
                                                         platform::IndexPath path) -> platform::DragItems {
        auto screen = weak.lock();
        // Returning no items stops the lift while the screen is gone, does not allow drags or is
        // busy. A position without a file ends the same way below.
        if (!screen || !screen->isDragEnabled() || screen->isBusy()) return {};
        auto file = screen->fileAtItem(path.item);
        return file ? itemsForFile(*file, &session) : platform::DragItems{};
    };
    delegate.dragPreviewParametersForItem = [weak](platform::CollectionView& view,
                                                   platform::IndexPath path) -> std::optional<platform::DragPreviewParameters> {
        auto cell = std::dynamic_pointer_cast<FileCell>(view.cellForItem(path));
        // The grid may have no cell for this position, or one of another kind; then no parameters
        // are given.
        if (!cell) return std::nullopt;
        platform::DragPreviewParameters parameters;
        // Only the picture is lifted, without the rest of the cell, and the clear background keeps
        // a ground from showing around it.
        parameters.visibleRect = cell->pictureFrame();
        parameters.backgroundColor = platform::ViewColor::clear();
        return parameters;
    };
    delegate.dragSessionWillBegin = [this, weak](platform::CollectionView&, platform::DragSession& session) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->dragDidBegin();
        recordLocalDragSession(session);
    };
    delegate.dragSessionDidEnd = [weak](platform::CollectionView&, platform::DragSession&, platform::DropOperation) {
        if (auto screen = weak.lock()) screen->dragDidEnd();
    };
    // The delegate is handed over last, once all its callbacks are filled in.
    platform::CollectionViewDragDrop::setDragDelegate(grid, delegate);
}

}  // namespace lumigra::library
