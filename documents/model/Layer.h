#pragma once

// One layer of a document. Between the hand-over to an engine canvas and the canvas's
// end the engine holds the layer's pixels and fields and the layer mirrors them; at
// other times the layer holds its pixels as PNG bytes (its file contents).

#include "documents/codec/RasterImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct EngineLayer;

namespace lumigra {

class Document;
class PaperSettings;

class Layer : public std::enable_shared_from_this<Layer> {
public:
    // Layer field numbers of the engine's callbacks.
    enum Field { CompositingMode = 1, Opacity = 4, Hidden = 5, AlphaLocked = 7, Grouped = 8 };

    // A new unbound layer: visible, not locked, not grouped, mode 0, opacity 100.
    static std::shared_ptr<Layer> layer();

    std::weak_ptr<Document> document;
    int width = 0;
    int height = 0;
    // PNG bytes, or none for a layer without contents.
    std::optional<std::vector<std::uint8_t>> fileContents;
    // The file contents already decoded while the drawing was read, kept for the hand-over
    // to the canvas so that no layer is decoded twice; dropped once used.
    struct DecodedContents {
        RasterImage image;
        std::size_t size = 0;     // of the file contents it was decoded from
        std::uint32_t crc = 0;    // their CRC-32
    };
    std::shared_ptr<DecodedContents> decodedContents;
    // Keeps `image` as the decoded form of the current file contents.
    void keepDecodedContents(RasterImage image);
    // The kept image when it still matches the file contents; the cache is dropped.
    std::optional<RasterImage> takeDecodedContents();
    EngineLayer* engineLayer = nullptr;
    bool alphaLocked = false;
    bool grouped = false;
    bool hidden = false;
    int compositingMode = 0;
    float opacity = 100;

    // Bound to an engine layer, and either without contents or changed in the engine.
    bool isDirty() const;

    // Pushes the fields into the engine layer and draws the image into it, or clears it
    // without one. The paper layer gets the paper first. Call under the engine lock.
    void initializeLayerWithImage(const RasterImage* image, const PaperSettings* paperOfPaperLayer);

    // When dirty: copies the engine pixels now (the caller holds the engine lock) and
    // hands the PNG encoding to `schedule`, which runs it later (the document's queue).
    // An empty layer ends up without contents.
    using Scheduler = std::function<void(std::function<void()>)>;
    void downloadFileContents(const Scheduler& schedule);
    // downloadFileContents, then lets go of the engine layer.
    void destroyLayer(const Scheduler& schedule);

    void updateAllFields();
    void updateField(int field);

};

// The layers of the clipping group of the layer at `index`, the base first.
std::vector<std::shared_ptr<Layer>> layerGroup(const std::vector<std::shared_ptr<Layer>>& layers, std::size_t index);

}  // namespace lumigra
