#include "platform/pasteboard/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace lumigra::platform {

namespace {
QClipboard* clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
}  // namespace

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard pasteboard;
    return pasteboard;
}

bool Pasteboard::hasImages() const {
    auto board = clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    return data && data->hasImage();
}

std::optional<QImage> Pasteboard::image() const {
    if (!hasImages()) return std::nullopt;
    QImage image = clipboard()->image();
    if (image.isNull()) return std::nullopt;
    return image;
}

bool Pasteboard::setImage(const QImage& image) {
    auto board = clipboard();
    if (!board || image.isNull()) return false;
    board->setImage(image);
    return true;
}

}  // namespace lumigra::platform
