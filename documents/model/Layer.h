#pragma once

// One layer of a document. Between the hand-over to an engine canvas and the canvas's
// end the engine holds the layer's pixels and fields and the layer mirrors them; at
// other times the layer holds its pixels as PNG bytes (its file contents).

#include "documents/codec/RasterImage.h"
#include "documents/model/SharedBytes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct EngineLayer;
struct EngineCanvas;

namespace lumigra {

class Document;
class EngineReadBack;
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
    // PNG bytes, or none for a layer without contents. Written by the encoding that
    // downloadFileContents schedules: read it once the document's queue has finished, or
    // take contentsForSave() instead.
    SharedBytes fileContents;
    // The file contents already decoded while the drawing was read, kept for the hand-over
    // to the canvas so that no layer is decoded twice; dropped once used. Layers with the
    // same file contents may share one.
    struct DecodedContents {
        RasterImage image;
        std::size_t size = 0;     // of the file contents it was decoded from
        std::uint32_t crc = 0;    // their CRC-32
    };
    std::shared_ptr<DecodedContents> decodedContents;
    // Keeps `image` as the decoded form of the current file contents.
    void keepDecodedContents(RasterImage image);
    // The kept image when it still matches the file contents (shared, not copied, with
    // other layers holding it); the cache is dropped.
    std::shared_ptr<const RasterImage> takeDecodedContents();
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
    // The same with an image whose pixels are used up by the upload (none stay behind).
    void initializeLayerWithImage(std::optional<RasterImage> image, const PaperSettings* paperOfPaperLayer);
    // The same with the layer's own file contents, drawn in a band of rows at a time when
    // they allow it (the whole image is never held decoded), else decoded whole.
    void initializeLayerWithFileContents(const PaperSettings* paperOfPaperLayer);

    // When dirty: copies the engine pixels now (the caller holds the engine lock) and
    // hands their conversion and PNG encoding to `schedule`, which runs it later (the
    // document's queue). An empty layer ends up without contents. Of several encodings
    // under way the last one asked for is the one the layer keeps, whichever ends last.
    // With a read-back the pixels are only copied on the GPU now, and the worker reads
    // them into memory before the encoding starts.
    using Scheduler = std::function<void(std::function<void()>)>;
    void downloadFileContents(const Scheduler& schedule, EngineReadBack* readBack = nullptr);
    // The contents as of the last download (main thread): ready at once, or ready when
    // the encoding of that download has finished. A save holds it instead of waiting.
    std::shared_future<SharedBytes> contentsForSave() const;
    // downloadFileContents, then lets go of the engine layer.
    void destroyLayer(const Scheduler& schedule);

    void updateAllFields();
    void updateField(int field);

    // Place in the document: the position in its layers, -1 outside them. Index 0 is
    // the paper, which (with the first layer above it) is never clipped.
    int indexInCanvas() const;
    bool isPaper() const { return indexInCanvas() == 0; }
    bool isGrouped() const;
    // The layer directly above is clipped to this one.
    bool isClipping() const;
    // This layer and the run of clipped layers resting on it.
    std::vector<std::shared_ptr<Layer>> groupAtop() const;
    // The whole clipping group, its base first; a layer outside any group alone.
    std::vector<std::shared_ptr<Layer>> group() const;
    // Unbound, or a drawing layer the engine reports empty.
    bool isEmpty() const;
    // Box of the pixels with coverage, in buffer pixels (rows in memory order); none
    // when unbound or nothing is covered.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
        friend bool operator==(const PixelRect&, const PixelRect&) = default;
    };
    std::optional<PixelRect> focusedRect() const;

    // Edits. A setter stores the value; on a bound layer of a document whose canvas
    // exists it also sets the engine with undo and tells the document.
    void setAlphaLocked(bool locked);
    void setGrouped(bool grouped);
    void setHidden(bool hidden);
    void setCompositingMode(int mode);
    void setOpacity(float percent);
    // Runs the block on the layer's pixels (pixels, width, height, row length in
    // pixels) with a "Set layer" undo; false when unbound or without a canvas.
    using PixelBlock = std::function<void(std::uint32_t* pixels, int width, int height, int rowLength)>;
    bool writeToPixelBufferWithBlock(const PixelBlock& block);
    bool flipHorizontally();
    bool flipVertically();
    // Fills every pixel with the colour; a fully transparent colour clears the layer.
    // Both are undoable and reach the next save; false when unbound or without canvas.
    bool fillWithColor(double red, double green, double blue, double alpha);
    bool applyMask() { return true; }

private:
    EngineCanvas* documentCanvas() const;
    // The encoding of the last download (main thread) and, guarded by the mutex, the
    // number of the download whose contents the layer holds.
    std::shared_future<SharedBytes> pendingContents_;
    std::uint64_t downloadsAsked_ = 0;
    std::mutex contentsMutex_;
    std::uint64_t downloadHeld_ = 0;
    std::atomic<bool> encodingFailed_{false};
    void pushFieldsIntoEngine(const PaperSettings* paperOfPaperLayer);
    void setEngineField(int field, float value);
};

// The layers of the clipping group of the layer at `index`, the base first.
std::vector<std::shared_ptr<Layer>> layerGroup(const std::vector<std::shared_ptr<Layer>>& layers, std::size_t index);

}  // namespace lumigra
