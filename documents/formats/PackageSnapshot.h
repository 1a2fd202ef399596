#pragma once

// One save of a drawing's package, in two steps. Taking it (main thread) is quick: the
// properties, the contents of each layer (or the encoding under way of a layer changed
// since the last save, whose pixels were copied under the engine lock at the same moment
// as every other layer's), and the canvas's flattened picture (or its read-back under way).
// Finishing it (file-access queue) waits for those encodings and that picture, names the layer files in the
// properties, writes the property list and makes the preview: nothing of that holds up
// a frame, and every layer is saved as it was when the snapshot was taken.

#include "documents/codec/EngineReadBack.h"
#include "documents/formats/DrawingPreview.h"
#include "documents/model/SharedBytes.h"
#include "platform/files/FileWrapper.h"
#include "platform/foundation/Value.h"

#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra {

struct PackageSnapshot {
    struct LayerEntry {
        std::shared_future<SharedBytes> contents;
        bool hidden = false;
        int compositingMode = 0;
        float opacity = 100;
    };
    // The package as far as the main thread makes it (extra entries of the document).
    std::shared_ptr<platform::FileWrapper> package;
    // Every key; the "Layers" entries get their "File" when finished.
    platform::Dictionary properties;
    std::vector<LayerEntry> layers;
    // The canvas's flattened picture to make the preview from (read back now or being
    // read by a worker), or the preview to store.
    std::optional<EngineReadBack::Pixels> canvasPicture;
    DrawingPreview preview;

    struct Finished {
        std::shared_ptr<platform::FileWrapper> package;
        // Made from the canvas's picture; none when the snapshot had no picture.
        std::optional<DrawingPreview> madePreview;
        std::size_t layersSignature = 0;
    };
    // Waits for the layers' encodings and completes the package; nothing, with the
    // error, when a layer could not be encoded or the properties not written.
    std::optional<Finished> finish(platform::ErrorPtr* error);

    static std::string layerFileName(std::size_t index);
    // Tells apart the layers' contents and looks, so that a preview made from other
    // layers is seen to be out of date.
    static std::size_t signatureOf(const std::vector<LayerEntry>& layers);
};

}  // namespace lumigra
