#include "library/screens/files/FilesDragSource.h"

#include "library/screens/files/FileCell.h"
#include "library/screens/files/FilesDropHandler.h"
#include "library/screens/files/FilesViewController.h"
#include "platform/share/ItemProvider.h"
#include "platform/share/TypeIdentifiers.h"

#include <QUrl>
#include "platform/view/collection/CollectionViewDragDrop.h"

namespace lumigra::library {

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
    item->localObject = file;
    return {item};
}

void FilesDragSource::install(const std::shared_ptr<platform::CollectionView>& grid) {
    auto weak = screen_;
    platform::CollectionViewDragDelegate delegate;
    delegate.itemsForBeginningDragSession = [this, weak](platform::CollectionView&, platform::DragSession& session,
                                                         platform::IndexPath path) -> platform::DragItems {
        auto screen = weak.lock();
        if (!screen || !screen->isDragEnabled() || screen->isBusy()) return {};
        auto file = screen->fileAtItem(path.item);
        return file ? itemsForFile(*file, &session) : platform::DragItems{};
    };
    delegate.dragPreviewParametersForItem = [weak](platform::CollectionView& view,
                                                   platform::IndexPath path) -> std::optional<platform::DragPreviewParameters> {
        auto cell = std::dynamic_pointer_cast<FileCell>(view.cellForItem(path));
        if (!cell) return std::nullopt;
        platform::DragPreviewParameters parameters;
        parameters.visibleRect = cell->pictureFrame();
        parameters.backgroundColor = platform::ViewColor::clear();
        return parameters;
    };
    delegate.dragSessionWillBegin = [weak](platform::CollectionView&, platform::DragSession&) {
        if (auto screen = weak.lock()) screen->dragDidBegin();
    };
    delegate.dragSessionDidEnd = [weak](platform::CollectionView&, platform::DragSession&, platform::DropOperation) {
        if (auto screen = weak.lock()) screen->dragDidEnd();
    };
    platform::CollectionViewDragDrop::setDragDelegate(grid, delegate);
}

}  // namespace lumigra::library
