#include "documents/formats/PackageSnapshot.h"

#include "documents/DocumentError.h"
#include "documents/formats/LMTDocument.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"

#include <functional>
#include <new>
#include <string_view>

namespace lumigra {

using platform::Array;
using platform::Dictionary;
using platform::ErrorPtr;
using platform::FileWrapper;
using platform::Value;

std::string PackageSnapshot::layerFileName(std::size_t index) { return "Layer~" + std::to_string(index) + ".png"; }

std::size_t PackageSnapshot::signatureOf(const std::vector<LayerEntry>& layers) {
    std::size_t seed = layers.size();
    auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    for (const auto& layer : layers) {
        const SharedBytes contents = layer.contents.get();
        mix(contents ? std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(contents->data()),
                                                                      contents->size()))
                     : 0);
        mix(static_cast<std::size_t>(layer.hidden));
        mix(static_cast<std::size_t>(layer.compositingMode));
        mix(std::hash<float>{}(layer.opacity));
    }
    return seed;
}

std::optional<PackageSnapshot::Finished> PackageSnapshot::finish(ErrorPtr* error) {
    Finished finished;
    finished.package = package ? package : FileWrapper::directory();
    Array* layerList = properties["Layers"].asArray();
    try {
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const SharedBytes contents = layers[i].contents.get();
            if (!contents) continue;
            // Shared with the layer, not copied: a large drawing's layer files are tens
            // of megabytes, and the layer keeps them for the saves after this one.
            finished.package->addRegularFileSharing(contents.shared(), layerFileName(i));
            if (layerList && i < layerList->size())
                if (Dictionary* entry = (*layerList)[i].asDictionary()) (*entry)["File"] = layerFileName(i);
        }
        if (canvasPicture) {
            std::shared_ptr<EnginePixelCopy> picture;
            try {
                picture = canvasPicture->get();
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& failure) {
                // As when no picture could be made: the stored preview stays.
                platform::logWarning(std::string("No new preview of the drawing: ") + failure.what());
            }
            canvasPicture.reset();
            if (picture) {
                finished.madePreview = DrawingPreview::withImage(imageWithEnginePixels(std::move(*picture)));
                preview = *finished.madePreview;
            }
        }
        finished.layersSignature = signatureOf(layers);
    } catch (const std::bad_alloc&) {
        // A layer whose encoding ran out of memory (it stays changed for the next save),
        // or no memory to put the package together: this save fails and the file stays.
        platform::logWarning("Not enough memory to save the drawing");
        if (error) *error = documentError(DocumentErrorCode::EmptyFile);
        return std::nullopt;
    } catch (const std::exception& failure) {
        // A layer or the picture that could not be read back: this save fails the same way.
        platform::logWarning(std::string("Cannot save the drawing: ") + failure.what());
        if (error) *error = documentError(DocumentErrorCode::EmptyFile);
        return std::nullopt;
    }

    ErrorPtr serialiseError;
    std::string xml = platform::serializePropertyList(Value(properties), platform::PropertyListFormat::Xml, &serialiseError);
    if (xml.empty()) {
        if (error) *error = serialiseError ? serialiseError : documentError(DocumentErrorCode::EmptyFile);
        return std::nullopt;
    }
    finished.package->addRegularFile(std::vector<std::uint8_t>(xml.begin(), xml.end()), LMTDocument::kPropertiesEntry);

    auto quickLook = FileWrapper::directory();
    if (preview.preview) quickLook->addRegularFile(*preview.preview, LMTDocument::kPreviewEntry);
    if (preview.thumbnail) quickLook->addRegularFile(*preview.thumbnail, LMTDocument::kThumbnailEntry);
    quickLook->setPreferredFilename(LMTDocument::kQuickLookEntry);
    finished.package->addFileWrapper(quickLook);
    return finished;
}

}  // namespace lumigra
