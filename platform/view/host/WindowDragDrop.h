#pragma once

// Drags between our windows and other applications, through Qt's drag and drop.
// Coming in: the files (text/uri-list), images and text another application drags over
// a window become a drop session with typed providers, offered to the drop targets under
// the pointer; the target's proposal is Qt's drop action. Going out: an in-app drag that
// leaves its window hands its items to a QDrag, whose data is loaded from the providers
// only when the receiving application asks for it.

#include "platform/view/dragdrop/DragSession.h"

#include <QMimeData>
#include <memory>
#include <optional>
#include <string>

class QEvent;
class QWindow;

namespace lumigra::platform {

// The items of Qt mime data: one per local file URL, else one image, else one text.
DragItems dragItemsFromMimeData(const QMimeData& mime);
Qt::DropAction qtDropAction(DropOperation operation);
DropOperation dropOperationFromQt(Qt::DropAction action);
// Type identifiers and MIME types of the representations we exchange with others.
std::optional<std::string> typeIdentifierForMimeType(const std::string& mimeType);
std::optional<std::string> mimeTypeForTypeIdentifier(const std::string& typeIdentifier);

// Feeds a Qt drag event (enter, move, leave, drop) of the window to the drag-and-drop
// controller; false for other events.
bool handleWindowDragEvent(const std::shared_ptr<Window>& window, QEvent* event);

// Mime data for items dragged out: file URLs of items made from files and every
// representation with a MIME type, loaded when first read (waiting for the provider
// up to `loadTimeoutSeconds`).
std::unique_ptr<QMimeData> mimeDataForDragItems(const DragItems& items, double loadTimeoutSeconds = 10);
// Runs a window-system drag of the session's items from `source`; what the receiving
// application did with them.
DropOperation runSystemDrag(QWindow* source, DragSession& session);

}  // namespace lumigra::platform
