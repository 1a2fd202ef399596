/*
 * Turns files and bytes in memory into images. A path ending in .xml is read as a descriptor,
 * whose file name is checked before it is joined to the assets folder and whose size decides
 * whether the picture is redrawn; other paths are loaded directly. The multi-frame loaders meet in
 * imagesWithData, which keeps "no data" (nullopt) apart from "no frames" (an empty vector). Raw
 * pixels and single colours are made into images without any decoding.
 */
#include "ui/graphics/ImageUtils.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/XMLTree.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ResourceRoot.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cstring>

namespace lumigra {

namespace {

// Absent attributes leave the defaults: an empty file name, which isAssetName then refuses, and
// zero sizes.
struct Descriptor {
    std::string file;
    double width = 0, height = 0;
};

std::optional<Descriptor> readDescriptor(const std::filesystem::path& path) {
    QFile f(QString::fromStdString(path.string()));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = f.readAll();
    // The root element names the image; a file that is not well-formed names none.
    auto root = platform::NSXMLSerialization::XMLObjectWithData(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!root) return std::nullopt;
    auto number = [&](std::string_view name) {
        const std::string* value = root->attribute(name);
        return value ? QString::fromStdString(*value).toDouble() : 0.0;
    };
    Descriptor d;
    if (const std::string* file = root->attribute("file")) d.file = *file;
    d.width = number("width");
    d.height = number("height");
    return d;
}

// A name inside the assets folder: relative, and never climbing out of it.
bool isAssetName(const std::string& name) {
    if (name.empty()) return false;
    std::filesystem::path p(name);
    // The root checks go beyond is_absolute because on Windows "C:x" and "\x" are not absolute,
    // yet they would replace part of the folder they are joined to.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Compares whole path components, so "a..b.png" passes while "icons/../b.png" is refused even
    // though it would stay inside.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

Image ImageUtils::imageWithContentsOfFileOrXML(const std::filesystem::path& path) {
    if (path.extension() != ".xml") return Image::fromFile(path);
    auto descriptor = readDescriptor(path);
    if (!descriptor) return {};
    if (!isAssetName(descriptor->file)) {
        platform::logError("Image descriptor " + path.string() + " names a file outside the assets: \"" +
                           descriptor->file + "\"");
        return {};
    }
    Image image = Image::fromFile(platform::graphicsResourceRoot() / "assets" / descriptor->file);
    if (image.isNull()) return {};
    Size wanted{descriptor->width, descriptor->height};
    // A picture that already has the wanted size is handed back without redrawing.
    if (image.size() == wanted) return image;
    // Shown at the descriptor's pixel size: width x height pixels at scale 2.
    platform::ImageRenderer renderer({wanted.width / 2, wanted.height / 2}, 2);
    // The picture is stretched to the full area, so its proportions follow the descriptor. A size
    // of 200 x 100 is drawn as 100 x 50 points, which is 200 x 100 pixels again.
    renderer.context().drawImage(image, {0, 0, wanted.width / 2, wanted.height / 2});
    return renderer.makeImage();
}

std::optional<std::vector<Image>> ImageUtils::imagesWithData(std::optional<std::span<const uint8_t>> data, double scale) {
    if (!data) return std::nullopt;
    QByteArray bytes(reinterpret_cast<const char*>(data->data()), static_cast<qsizetype>(data->size()));
    // QBuffer refers to bytes and the reader to the buffer, so both must outlive the reading loop.
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    // Frames keep their stored pixel layout; orientation metadata is not applied.
    reader.setAutoTransform(false);
    std::vector<Image> frames;
    while (reader.canRead()) {
        QImage frame = reader.read();
        // A frame that fails to decode ends the loop, and the frames before it are still returned.
        if (frame.isNull()) break;
        frames.emplace_back(std::move(frame), scale);
        // Stops at the announced count even if the reader claims it can go on. A count of 0 means
        // the format does not tell, and then canRead alone decides.
        if (reader.imageCount() > 0 && static_cast<int>(frames.size()) >= reader.imageCount()) break;
    }
    return frames;
}

std::optional<std::vector<Image>> ImageUtils::imagesWithContentsOfFile(const std::filesystem::path& path) {
    QFile f(QString::fromStdString(path.string()));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    // The span points into bytes, which lives until the call returns. The scale is left at its
    // default of 1.
    return imagesWithData(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                   static_cast<size_t>(bytes.size())));
}

Image ImageUtils::imageWithPixels(std::span<const uint8_t> rgba, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    auto buffer = std::make_shared<platform::AsyncPixelBuffer>(width, height);
    // Copies the shorter of the two lengths, so neither the span nor the buffer is overrun. The
    // buffer is marked ready after this, once the pixels are in place.
    std::memcpy(buffer->data(), rgba.data(), std::min(rgba.size(), buffer->length()));
    buffer->markReady();
    return Image::withBuffer(buffer, platform::mainScreenScale());
}

Image ImageUtils::imageWithColor(const std::optional<Color>& color) {
    platform::ImageRenderer renderer({1, 1}, 1);
    // No colour gives black.
    renderer.context().setFillColor(color.value_or(Color::black()));
    renderer.context().fillRect({0, 0, 1, 1});
    return renderer.makeImage();
}

}  // namespace lumigra
