/*
 * Reads drawings straight from disk, without creating a document. UnopenedPackage hides whether
 * the package is a folder or a zipped file behind one read function, and checks the declared layer
 * count and paper size before handing out a package. The preview and the layer walk both start
 * from its properties, decode the image each layer entry names, and take the size from the paper
 * or, failing that, from the first image that decodes. Thumbnails prefer an open document and then
 * the stored picture.
 */
#include "documents/formats/UnopenedDocument.h"

#include "documents/Document.h"
#include "documents/codec/DrawingLimits.h"
#include "documents/formats/LMTDocument.h"
#include "documents/formats/LMZDocument.h"
#include "documents/formats/LayerComposite.h"
#include "platform/files/FileWrapper.h"
#include "platform/foundation/PropertyListFile.h"

#include <sstream>

namespace lumigra {

using platform::Dictionary;
using platform::FileWrapper;
using platform::Value;

namespace {

// Splits at slashes, so "QuickLook/Thumbnail.png" gives two parts. An empty path gives none, and a
// doubled or leading slash gives an empty part, which entry then puts through its name check.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream stream(path);
    std::string part;
    while (std::getline(stream, part, '/')) parts.push_back(part);
    return parts;
}

std::optional<Dictionary> parseProperties(const std::optional<std::vector<std::uint8_t>>& bytes) {
    if (!bytes) return std::nullopt;
    auto list = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!list || !list->asDictionary()) return std::nullopt;
    return *list->asDictionary();
}

// A missing version counts as 0.0 and so as the old form, for which paperOf gives no size and
// callers must find it in the images.
bool isNewForm(const Value& root) {
    std::string version = root["Version"].asString() ? *root["Version"].asString() : "0.0";
    return LMTDocument::compareVersions(version, "2.1") >= 0;
}

// The paper size of the new form; nothing when the file does not say.
std::optional<PaperSettings> paperOf(const Value& root) {
    if (!isNewForm(root)) return std::nullopt;
    auto size = root["Paper"]["Size"].asString();
    if (!size) return std::nullopt;
    return PaperSettings::settingsWithSize(*size);
}

}  // namespace

// Picks how entries are read, then loads the properties through that same reader, so a package
// without a readable property list is never returned.
std::optional<UnopenedPackage> UnopenedPackage::read(const std::filesystem::path& url) {
    const DocumentClass* format = documentClassForURL(url);
    if (!format) return std::nullopt;
    UnopenedPackage package;
    std::error_code ec;
    if (std::filesystem::is_directory(url, ec)) {
        // Captured by value, because the reader is kept in the package and outlives this call.
        const auto root = url;
        package.read_ = [root](const std::vector<std::string>& parts) -> std::optional<std::vector<std::uint8_t>> {
            auto path = root;
            for (const auto& part : parts) path /= part;
            auto text = platform::readWholeFile(path.string());
            if (!text) return std::nullopt;
            return std::vector<std::uint8_t>(text->begin(), text->end());
        };
    } else if (format->typeIdentifier == kLMZType) {
        auto text = platform::readWholeFile(url.string());
        if (!text) return std::nullopt;
        std::vector<std::uint8_t> bytes(text->begin(), text->end());
        // The reader holds on to this tree, so later entries come from memory and the file is not
        // read again.
        std::shared_ptr<FileWrapper> tree = LMZDocument::packageForFileData(bytes, nullptr);
        if (!tree) return std::nullopt;
        package.read_ = [tree](const std::vector<std::string>& parts) -> std::optional<std::vector<std::uint8_t>> {
            std::shared_ptr<FileWrapper> node = tree;
            for (const auto& part : parts) {
                // A path that goes on below a regular file finds nothing, just like a missing
                // name.
                node = node->isDirectory() ? node->childNamed(part) : nullptr;
                if (!node) return std::nullopt;
            }
            if (!node->isRegularFile()) return std::nullopt;
            return node->regularFileContents();
        };
    } else {
        return std::nullopt;
    }
    auto properties = parseProperties(package.read_({"Properties.plist"}));
    if (!properties) return std::nullopt;
    package.properties_ = std::move(*properties);
    // A drawing beyond the limits the app opens is none of ours: no preview, layer walk
    // or export allocates for what it declares.
    const Value root(package.properties_);
    const auto* layers = root["Layers"].asArray();
    const std::size_t layerCount = layers ? layers->size() : 0;
    if (layerCount > kMaximumDrawingLayers) return std::nullopt;
    // Without a paper size only the layer count can be checked here; the dimensions are then known
    // only once an image is decoded.
    if (auto paper = paperOf(root)) {
        auto size = paper->size();
        const auto width = static_cast<long long>(size.width), height = static_cast<long long>(size.height);
        if (!isWithinDrawingLimits(width, height) || !isWithinDrawingLayerLimits(layerCount, width, height))
            return std::nullopt;
    }
    return package;
}

// Every part has to pass the plain-name check before the reader sees it. Layer file names come
// from the property list, and the folder reader simply appends the parts to the root path.
std::optional<std::vector<std::uint8_t>> UnopenedPackage::entry(const std::string& path) const {
    auto parts = components(path);
    if (parts.empty()) return std::nullopt;
    for (const auto& part : parts)
        if (!platform::isPlainFileName(part)) return std::nullopt;
    return read_(parts);
}

std::optional<RasterImage> UnopenedPackage::image(const std::string& path) const {
    auto bytes = entry(path);
    if (!bytes) return std::nullopt;
    return decodeImage(*bytes);
}

// Draws from the bottom up into a LayerComposite. The result is also nothing when the layers that
// could be read are all hidden, since the composite reports only what it drew.
std::optional<RasterImage> previewImageForDocumentAtURL(const std::filesystem::path& url, bool hideFirstLayer) {
    auto package = UnopenedPackage::read(url);
    if (!package) return std::nullopt;
    const Value root(package->properties());
    const auto* layers = root["Layers"].asArray();
    if (!layers) return std::nullopt;
    LayerComposite composite;
    if (auto paper = paperOf(root)) {
        auto size = paper->size();
        composite = LayerComposite(static_cast<int>(size.width), static_cast<int>(size.height));
    }
    // A missing opacity counts as 100, which becomes 1; missing flags count as off and a missing
    // mode as 0.
    auto lookOf = [](const Value& layer) {
        return CompositeLayerLook{layer["Hidden"].numberAsInteger().value_or(0) != 0,
                                  layer["Grouped"].numberAsInteger().value_or(0) != 0,
                                  static_cast<int>(layer["CompositingMode"].numberAsInteger().value_or(0)),
                                  static_cast<float>(layer["Opacity"].numberAsDouble().value_or(100) / 100.0)};
    };
    // Starting at 1 leaves out the paper but keeps the stored positions. Layer 1 is therefore
    // still passed as position 1, which never clips, even when it is the first one added.
    for (std::size_t i = hideFirstLayer ? 1 : 0; i < layers->size(); ++i) {
        const Value& layer = (*layers)[i];
        const CompositeLayerLook look = lookOf(layer);
        const bool nextIsGrouped = i + 1 < layers->size() && lookOf((*layers)[i + 1]).grouped;
        std::optional<RasterImage> image;
        if (auto file = layer["File"].asString(); file && LayerComposite::isNeeded(i, look, nextIsGrouped))
            image = package->image(*file);
        // Called even without an image, so that an unclipped layer with no contents still takes
        // over as the base for the grouped layers above it.
        composite.add(i, image ? &*image : nullptr, look);
    }
    return std::move(composite).image();
}

std::optional<RasterImage> previewImageWithTransparentBackgroundForDocumentAtURL(const std::filesystem::path& url) {
    return previewImageForDocumentAtURL(url, true);
}

std::optional<RasterImage> thumbnailImageForDocumentAtURL(const std::filesystem::path& url) {
    if (auto open = Document::documentForURL(url)) return open->thumbnailImage();
    std::error_code ec;
    const DocumentClass* format = documentClassForURL(url);
    // A zipped file answers from its header, which avoids reading and unpacking the whole archive.
    // A folder goes on to the entry stored in the package.
    if (format && format->typeIdentifier == kLMZType && !std::filesystem::is_directory(url, ec))
        return LMZDocument::thumbnailImageForDocumentAtURL(url);
    auto package = UnopenedPackage::read(url);
    if (!package) return std::nullopt;
    return package->image("QuickLook/Thumbnail.png");
}

// Calls begin once, then the handler for each layer, hidden ones included, then end. The image
// pointer refers to a local of the loop, so a handler that needs the pixels later must copy them.
bool enumerateLayersForDocumentAtURL(const std::filesystem::path& url, const UnopenedBeginHandler& begin,
                                     const UnopenedLayerHandler& handler, const std::function<void()>& end) {
    if (!handler) return false;
    auto package = UnopenedPackage::read(url);
    if (!package) return false;
    const Value root(package->properties());
    const auto* layers = root["Layers"].asArray();
    UnopenedLayerBegin start;
    start.layerCount = layers ? static_cast<unsigned>(layers->size()) : 0;
    start.layerIndex = static_cast<unsigned>(std::max<std::int64_t>(0, root["LayerIndex"].numberAsInteger().value_or(0)));
    bool sized = false;
    if (auto paper = paperOf(root)) {
        auto size = paper->size();
        start.width = size.width;
        start.height = size.height;
        start.dpi = paper->dpi();
        sized = true;
    }
    auto callBegin = [&] { if (begin) begin(start); };
    if (sized) callBegin();
    struct Pending { bool hidden; int mode; float opacity; };
    // Layers met before the size is known wait here, because begin has to come before any layer.
    // If layers 0 and 1 have no image and layer 2 is 100 by 80, begin gets 100 by 80, then the
    // handler gets two layers without images, then layer 2.
    std::vector<Pending> pending;
    auto flushPending = [&] {
        for (const auto& p : pending) handler(nullptr, p.hidden, p.mode, p.opacity);
        pending.clear();
    };
    if (layers) {
        for (const Value& layer : *layers) {
            std::optional<RasterImage> image;
            if (auto file = layer["File"].asString()) image = package->image(*file);
            const bool hidden = layer["Hidden"].numberAsInteger().value_or(0) != 0;
            const int mode = static_cast<int>(layer["CompositingMode"].numberAsInteger().value_or(0));
            const float opacity = static_cast<float>(layer["Opacity"].numberAsDouble().value_or(100) / 100.0);
            if (!sized) {
                if (!image) {
                    pending.push_back({hidden, mode, opacity});
                    continue;
                }
                start.width = image->width;
                start.height = image->height;
                sized = true;
                callBegin();
                flushPending();
            }
            handler(image ? &*image : nullptr, hidden, mode, opacity);
        }
    }
    // No paper size and no readable image: begin still runs, with width and height 0, and the
    // waiting layers follow in their stored order.
    if (!sized) {
        callBegin();
        flushPending();
    }
    if (end) end();
    return true;
}

}  // namespace lumigra
