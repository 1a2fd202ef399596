/*
 * Passes pictures, text and file URLs to and from the system clipboard. The object keeps no state:
 * its methods fetch the clipboard anew, so they see what other programs have put there meanwhile.
 * Without a clipboard, reads come back empty and writes return false.
 */
#include "platform/pasteboard/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace lumigra::platform {

namespace {
QClipboard* clipboard() {
    // The cast gives null both without an application object and with a non-GUI one, so
    // QGuiApplication::clipboard() is reached only when a GUI application exists.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
}  // namespace

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard pasteboard;
    return pasteboard;
}

namespace {
// The encoded forms we read ourselves, most common first.
const char* const kEncodedImageTypes[] = {"image/png", "image/jpeg", "image/tiff"};
}  // namespace

bool Pasteboard::hasImages() const {
    auto board = clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data) return false;
    if (data->hasImage()) return true;
    for (const char* type : kEncodedImageTypes)
        if (data->hasFormat(type)) return true;
    return false;
}

std::optional<std::vector<std::uint8_t>> Pasteboard::encodedImage() const {
    auto board = clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data) return std::nullopt;
    for (const char* type : kEncodedImageTypes) {
        if (!data->hasFormat(type)) continue;
        const QByteArray bytes = data->data(type);
        // An offered format can still deliver no bytes; the next type is then tried.
        if (!bytes.isEmpty()) return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
    return std::nullopt;
}

std::optional<QImage> Pasteboard::image() const {
    if (!hasImages()) return std::nullopt;
    // hasImages() has just found a clipboard, so the pointer is not null here. The image can still
    // be null when Qt cannot decode what was offered.
    QImage image = clipboard()->image();
    if (image.isNull()) return std::nullopt;
    return image;
}

bool Pasteboard::setImage(const QImage& image) {
    auto board = clipboard();
    // A null image is turned down before the clipboard is touched, so its present contents stay.
    if (!board || image.isNull()) return false;
    board->setImage(image);
    return true;
}

QString Pasteboard::string() const {
    auto board = clipboard();
    return board ? board->text() : QString();
}

bool Pasteboard::setString(const QString& text) {
    auto board = clipboard();
    if (!board) return false;
    board->setText(text);
    return true;
}

bool Pasteboard::setFileURL(const std::filesystem::path& file) {
    auto board = clipboard();
    if (!board) return false;
    auto* mime = new QMimeData();
    mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    board->setMimeData(mime);  // the clipboard owns it
    return true;
}

}  // namespace lumigra::platform
