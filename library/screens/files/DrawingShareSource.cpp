/*
 * Turns a drawing's path into whatever an export asks for, at the moment it asks. The path is
 * resolved through syncURL on each request, then either the file itself is handed over or a
 * preview is read and encoded. A missing preview and an encoder that returns nothing both end in
 * the question mark, encoded in the format that was requested.
 */
#include "library/screens/files/DrawingShareSource.h"

#include "documents/codec/RasterImage.h"
#include "documents/formats/UnopenedDocument.h"
#include "documents/share/ActivityTypes.h"
#include "platform/view/controls/SystemSymbols.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace lumigra::library {

namespace {
constexpr double kJPEGQuality = 0.92;
}  // namespace

platform::Data DrawingShareSource::questionMark(bool jpeg) {
    QImage image = platform::systemSymbolImage("questionmark", 64).pixels;
    // Without the symbol there is nothing to draw, and the caller then shares empty data.
    if (image.isNull()) return {};
    if (jpeg) {
        // JPEG has no transparency: the mark stands on white.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        // Both images need the same ratio. At ratio 2 a 128-pixel mark is drawn 64 units wide,
        // which would fill only a quarter of a flat image left at ratio 1.
        flat.setDevicePixelRatio(image.devicePixelRatio());
        // The painter is a temporary, so it has finished with `flat` before the next statement
        // copies it.
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // For PNG, -1 selects Qt's default setting.
    image.save(&buffer, jpeg ? "JPEG" : "PNG", jpeg ? int(kJPEGQuality * 100) : -1);
    return platform::Data(bytes.begin(), bytes.end());
}

platform::ActivityItem DrawingShareSource::placeholderItem() { return platform::ActivityItem::ofData({}); }

platform::ActivityItem DrawingShareSource::itemForActivityType(const std::string& type) {
    const Path file = syncURL(drawing_);
    if (type == kExportLMZActivityType || type == kExportPSDActivityType) return platform::ActivityItem::ofFile(file);
    if (type == kExportTransparentPNGActivityType) {
        auto image = previewImageWithTransparentBackgroundForDocumentAtURL(file);
        auto png = image ? encodePNG(*image) : std::vector<std::uint8_t>();
        return platform::ActivityItem::ofData(png.empty() ? questionMark(false) : platform::Data(png.begin(), png.end()));
    }
    // Any type not handled above gets the ordinary preview as PNG.
    const bool jpeg = type == kExportJPEGActivityType;
    auto image = previewImageForDocumentAtURL(file);
    auto encoded = image ? (jpeg ? encodeJPEG(*image, kJPEGQuality) : encodePNG(*image)) : std::vector<std::uint8_t>();
    return platform::ActivityItem::ofData(encoded.empty() ? questionMark(jpeg)
                                                          : platform::Data(encoded.begin(), encoded.end()));
}

std::string DrawingShareSource::dataTypeIdentifierForActivityType(const std::string&) { return "public.png"; }

// Only the last extension is dropped: a file named "Boat.v2.xyz" gives "Boat.v2".
std::string DrawingShareSource::subjectForActivityType(const std::string&) { return syncURL(drawing_).stem().string(); }

}  // namespace lumigra::library
