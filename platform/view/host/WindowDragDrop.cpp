/*
 * Connects Qt's drag and drop to the platform's controller, in both directions. Incoming Qt events
 * go through handleWindowDragEvent, which turns MIME data into drag items on enter, passes
 * positions to the DragDropController and writes the proposed operation back into the event.
 * Outgoing drags start in runSystemDrag, which wraps the items in MIME data that loads its bytes
 * on request and runs a QDrag. Both directions share one table of type identifiers and MIME types.
 */
#include "platform/view/host/WindowDragDrop.h"

#include "platform/foundation/RunLoop.h"
#include "platform/share/TypeIdentifiers.h"
#include "platform/view/core/Window.h"
#include "platform/view/dragdrop/DragDropController.h"

#include <QBuffer>
#include <QDrag>
#include <QDropEvent>
#include <QImage>
#include <QMimeDatabase>
#include <QUrl>
#include <QWindow>

#include <map>

namespace lumigra::platform {

namespace {

// The pairs we can name both ways; the first MIME type of a type is the one we offer.
const std::vector<std::pair<std::string, std::string>>& typeMimePairs() {
    static const std::vector<std::pair<std::string, std::string>> pairs{
        {types::kPNG, "image/png"},
        {types::kJPEG, "image/jpeg"},
        {types::kTIFF, "image/tiff"},
        {types::kPSD, "image/vnd.adobe.photoshop"},
        {types::kZipArchive, "application/zip"},
        {types::kPlainText, "text/plain"},
        {"public.utf8-plain-text", "text/plain;charset=utf-8"},
        {"com.compuserve.gif", "image/gif"},
        {"com.microsoft.bmp", "image/bmp"},
        {"org.webmproject.webp", "image/webp"},
    };
    return pairs;
}

Data bytesOf(const QByteArray& a) { return Data(a.begin(), a.end()); }

std::shared_ptr<ItemProvider> providerWithData(const std::string& type, Data data) {
    auto provider = ItemProvider::make();
    // Shared and const, so copies of the loader can hold the same bytes; each load hands out its
    // own copy of them.
    auto shared = std::make_shared<const Data>(std::move(data));
    provider->registerDataRepresentation(type, ItemVisibility::all,
                                         [shared](Progress&) { return ItemProvider::LoadedData{*shared, nullptr}; });
    return provider;
}

// A file's type: by its extension, else by its content.
std::string typeOfFile(const std::filesystem::path& path) {
    auto type = types::typeForExtension(path.extension().string());
    if (!type.empty()) return type;
    const auto mime = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path.string()));
    // Only MIME types in the table count: content recognised as image/png gives the PNG type,
    // while a format without a row ends as kData.
    if (auto t = typeIdentifierForMimeType(mime.name().toStdString())) return *t;
    return types::kData;
}

// Loads representations when the receiving application reads them. Qt asks on the
// main thread while the drag runs; the provider answers on the main queue, so the
// wait keeps the main run loop turning.
class ProviderMimeData : public QMimeData {
public:
    // An item backed by a file is offered both as a URL and under the MIME types of its registered
    // types. try_emplace keeps the first provider for a MIME type, so of two PNG items only the
    // first supplies image/png, though both can appear in the URL list. Types without a row in the
    // table are not offered.
    ProviderMimeData(const DragItems& items, double timeout) : timeout_(timeout) {
        QList<QUrl> urls;
        for (auto& item : items) {
            auto& provider = item->itemProvider();
            if (auto file = provider->fileURL()) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file->string())));
            for (auto& type : provider->registeredTypeIdentifiers(ItemVisibility::all)) {
                if (auto mime = mimeTypeForTypeIdentifier(type))
                    entries_.try_emplace(QString::fromStdString(*mime), Entry{provider, type});
            }
        }
        if (!urls.isEmpty()) setUrls(urls);
    }

    QStringList formats() const override {
        // The base class contributes what was set directly, here the file URLs; the lazy entries
        // are added without repeating a name.
        auto list = QMimeData::formats();
        for (auto& [mime, entry] : entries_)
            if (!list.contains(mime)) list.push_back(mime);
        return list;
    }
    bool hasFormat(const QString& mime) const override { return entries_.count(mime) || QMimeData::hasFormat(mime); }

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override {
        auto it = entries_.find(mime);
        // Formats without a lazy entry, such as the URL list, are answered by the base class.
        if (it == entries_.end()) return QMimeData::retrieveData(mime, type);
        if (auto cached = cache_.find(mime); cached != cache_.end()) return cached->second;
        struct Result {
            bool done = false;
            QByteArray bytes;
        };
        // Shared with the callback because the provider may answer after the wait has timed out,
        // when this call has already returned; the late answer then writes to memory that is still
        // alive.
        auto result = std::make_shared<Result>();
        it->second.provider->loadData(it->second.type, [result](const Data& data, const ErrorPtr& error) {
            if (!error) result->bytes = QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
            result->done = true;
        });
        // Ends at the answer or at the timeout. A failed load also counts as done, so its empty
        // result is cached and not tried again, whereas a timeout caches nothing and the next
        // request loads afresh.
        RunLoop::main().runUntil([result] { return result->done; }, timeout_);
        // A load that failed or did not answer in time gives the receiver nothing.
        if (result->done) cache_[mime] = result->bytes;
        return result->bytes;
    }

private:
    struct Entry {
        std::shared_ptr<ItemProvider> provider;
        std::string type;
    };
    std::map<QString, Entry> entries_;
    mutable std::map<QString, QByteArray> cache_;
    double timeout_;
};

}  // namespace

std::optional<std::string> typeIdentifierForMimeType(const std::string& mimeType) {
    // The match is exact and the first row wins, so "text/plain" and "text/plain;charset=utf-8"
    // lead to different types.
    for (auto& [type, mime] : typeMimePairs())
        if (mime == mimeType) return type;
    return std::nullopt;
}

std::optional<std::string> mimeTypeForTypeIdentifier(const std::string& typeIdentifier) {
    for (auto& [type, mime] : typeMimePairs())
        if (type == typeIdentifier) return mime;
    return std::nullopt;
}

DragItems dragItemsFromMimeData(const QMimeData& mime) {
    DragItems items;
    // Local files take precedence: if there is at least one, image and text data are ignored, and
    // each file becomes its own item. Remote URLs are skipped, so data holding only those goes on
    // to the image and text checks below.
    for (const auto& url : mime.urls()) {
        if (!url.isLocalFile()) continue;
        const std::filesystem::path path = url.toLocalFile().toStdString();
        items.push_back(DragItem::create(ItemProvider::withContentsOfFile(path, typeOfFile(path))));
    }
    if (!items.empty()) return items;
    // Image data: the encoded bytes as they came when we know their type, else the
    // image re-encoded as PNG.
    for (const auto& format : mime.formats()) {
        // The first format that maps to an image type wins and gives a single item; text formats
        // in the table are passed over here.
        auto type = typeIdentifierForMimeType(format.toStdString());
        if (type && types::conformsTo(*type, types::kImage))
            return {DragItem::create(providerWithData(*type, bytesOf(mime.data(format))))};
    }
    if (mime.hasImage()) {
        const auto image = qvariant_cast<QImage>(mime.imageData());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.isNull() && image.save(&buffer, "PNG")) return {DragItem::create(providerWithData(types::kPNG, bytesOf(png)))};
    }
    if (mime.hasText()) return {DragItem::create(providerWithData(types::kPlainText, bytesOf(mime.text().toUtf8())))};
    // Reached with an empty list, which makes the enter handler refuse the drag.
    return items;
}

Qt::DropAction qtDropAction(DropOperation operation) {
    switch (operation) {
        case DropOperation::Copy: return Qt::CopyAction;
        case DropOperation::Move: return Qt::MoveAction;
        // Cancel and Forbidden both become IgnoreAction, so the difference is lost; the way back
        // gives Cancel for anything but copy or move.
        default: return Qt::IgnoreAction;
    }
}

DropOperation dropOperationFromQt(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction: return DropOperation::Copy;
        case Qt::MoveAction: return DropOperation::Move;
        default: return DropOperation::Cancel;
    }
}

bool handleWindowDragEvent(const std::shared_ptr<Window>& window, QEvent* event) {
    auto& controller = DragDropController::shared();
    // Answers the target's operation to the other application.
    auto answer = [](QDropEvent* e, DropOperation op) {
        const auto action = qtDropAction(op);
        // The operation must be one the source offers. A target that proposes Move to a copy-only
        // source is refused, not turned into a copy.
        if (action != Qt::IgnoreAction && (e->possibleActions() & action)) {
            e->setDropAction(action);
            e->accept();
        } else {
            e->setDropAction(Qt::IgnoreAction);
            e->ignore();
        }
    };
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto e = static_cast<QDragEnterEvent*>(event);
            auto items = dragItemsFromMimeData(*e->mimeData());
            if (items.empty()) {
                // The controller is not told of a drag that carries nothing usable, so no session
                // starts for it.
                e->ignore();
                return true;
            }
            const Point at{e->position().x(), e->position().y()};
            // The items are read from the MIME data only here; later events pass just the
            // position, and the controller keeps the session between them.
            const auto op = controller.externalEnter(window, std::move(items), e->possibleActions() & Qt::MoveAction, at);
            answer(e, op);
            // Accepting the enter keeps the move events coming, so targets elsewhere in
            // the window still see the drag.
            e->accept();
            return true;
        }
        case QEvent::DragMove: {
            auto e = static_cast<QDragMoveEvent*>(event);
            answer(e, controller.externalMove({e->position().x(), e->position().y()}));
            return true;
        }
        case QEvent::DragLeave:
            controller.externalLeave();
            event->accept();
            return true;
        case QEvent::Drop: {
            auto e = static_cast<QDropEvent*>(event);
            answer(e, controller.externalDrop({e->position().x(), e->position().y()}));
            return true;
        }
        default:
            // Tells the caller that this was not a drag event and is still unhandled.
            return false;
    }
}

std::unique_ptr<QMimeData> mimeDataForDragItems(const DragItems& items, double timeout) {
    // The entries share ownership of the providers, so the MIME data can outlive the list of items
    // passed in.
    return std::make_unique<ProviderMimeData>(items, timeout);
}

DropOperation runSystemDrag(QWindow* source, DragSession& session) {
    auto drag = new QDrag(source);  // owned by the window, as Qt asks of drags
    // QDrag takes ownership of the MIME data, hence the release.
    drag->setMimeData(mimeDataForDragItems(session.items()).release());
    const Qt::DropActions actions = session.allowsMoveOperation ? (Qt::CopyAction | Qt::MoveAction) : Qt::CopyAction;
    // exec returns when the drag is over, with the action the receiver took; copy is the default
    // even where a move is allowed. An ignored drop comes back as Cancel.
    return dropOperationFromQt(drag->exec(actions, Qt::CopyAction));
}

}  // namespace lumigra::platform
