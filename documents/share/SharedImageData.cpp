/*
 * Encodes a raster image or a platform symbol into bytes in memory, with an empty vector standing
 * for no result.
 */
#include "documents/share/SharedImageData.h"

#include "platform/view/controls/SystemSymbols.h"

#include <QBuffer>

namespace lumigra {

std::vector<std::uint8_t> sharedImageData(const RasterImage& image, SharedImageFormat format) {
    if (image.isEmpty()) return {};
    return format == SharedImageFormat::jpeg ? encodeJPEG(image, kSharedJPEGQuality) : encodePNG(image);
}

std::vector<std::uint8_t> questionMarkImageData() {
    auto symbol = platform::systemSymbolImage("questionmark");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The null test comes first, so a symbol that was not found is not saved.
    if (symbol.isNull() || !symbol.pixels.save(&buffer, "PNG")) return {};
    return {bytes.begin(), bytes.end()};
}

}  // namespace lumigra
