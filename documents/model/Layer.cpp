/*
 * Moves a layer's pixels and fields between PNG bytes and an engine layer, and carries out edits
 * on the bound layer. Loading pushes the fields, draws the decoded contents and marks the engine
 * layer unchanged. Saving copies the pixels at once under the engine lock and leaves the encoding
 * to a scheduled job, which stores its result in the layer and publishes it through a promise;
 * download numbers and a failure flag tie that job to the layer. Edits go through the document's
 * canvas for undo and then notify the document, whose layer order also decides the clipping
 * groups.
 */
#include "documents/model/Layer.h"

#include "documents/Document.h"
#include "documents/codec/EnginePixels.h"
#include "documents/codec/EngineReadBack.h"
#include "documents/compression/Compression.h"
#include "documents/model/LayerEdits.h"
#include "engine/undo/EngineUndo.h"
#include "engine/canvas/EngineCanvas.h"
#include "documents/model/PaperSettings.h"
#include "engine/layers/EngineLayer.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace lumigra {

std::shared_ptr<Layer> Layer::layer() { return std::make_shared<Layer>(); }

bool Layer::isDirty() const {
    // The failure flag is needed because the engine's own dirty flag is cleared before the
    // encoding runs, so a failed encoding would otherwise look saved.
    return engineLayer && (!fileContents || layerIsDirty(engineLayer) || encodingFailed_.load());
}

void Layer::initializeLayerWithImage(const RasterImage* image, const PaperSettings* paperOfPaperLayer) {
    initializeLayerWithImage(image ? std::optional<RasterImage>(*image) : std::nullopt, paperOfPaperLayer);
}

// Needs a bound engine layer, which both callers check first. Opacity is 0-100 here and 0-1 in the
// engine, so 40 goes over as 0.4.
void Layer::pushFieldsIntoEngine(const PaperSettings* paperOfPaperLayer) {
    if (paperOfPaperLayer) paperOfPaperLayer->applyToLayer(engineLayer);
    layerSetAlphaLocked(engineLayer, alphaLocked);
    layerSetGrouped(engineLayer, grouped);
    layerSetHidden(engineLayer, hidden);
    layerSetCompositingMode(engineLayer, static_cast<std::uint32_t>(compositingMode));
    layerSetOpacity(engineLayer, opacity / 100.0f);
}

void Layer::initializeLayerWithFileContents(const PaperSettings* paperOfPaperLayer) {
    if (!engineLayer) return;
    if (!fileContents) {
        initializeLayerWithImage(std::optional<RasterImage>{}, paperOfPaperLayer);
        return;
    }
    pushFieldsIntoEngine(paperOfPaperLayer);
    if (drawPNGIntoEngineLayer(engineLayer, *fileContents)) {
        // This path returns before the shared ending in initializeLayerWithImage, so it has to
        // reset the dirty flag itself.
        layerSetDirty(engineLayer, false);
        return;
    }
    // Not readable in bands (or damaged part way): decoded whole, as any other file is.
    std::optional<RasterImage> image;
    try {
        image = decodePNG(*fileContents);
    } catch (const std::bad_alloc&) {
        platform::logWarning("Not enough memory to decode a layer");
        // With no image the engine layer is cleared below, yet fileContents keeps its bytes, and
        // the reset dirty flag keeps the cleared pixels from counting as a change.
        image.reset();
    }
    initializeLayerWithImage(std::move(image), paperOfPaperLayer);
}

void Layer::initializeLayerWithImage(std::optional<RasterImage> image, const PaperSettings* paperOfPaperLayer) {
    if (!engineLayer) return;
    pushFieldsIntoEngine(paperOfPaperLayer);
    if (image && !image->isEmpty()) {
        drawImageIntoEngineLayer(engineLayer, std::move(*image));
    } else {
        layerClear(engineLayer);
        layerSetEmpty(engineLayer, true);
    }
    // What was just loaded matches the file contents: nothing to write back yet.
    layerSetDirty(engineLayer, false);
}

void Layer::downloadFileContents(const Scheduler& schedule, EngineReadBack* readBack) {
    // When nothing changed, pendingContents_ stays that of the previous download, which
    // contentsForSave can still hand out.
    if (!isDirty()) return;
    // The pixels are copied while the engine lock is held, so the engine layer may go
    // away (or be painted on) before the encoding runs; the copy is all that runs here.
    const bool empty = layerIsEmpty(engineLayer);
    EngineReadBack::Pixels pixels;
    // The direct copy is wrapped in a future that is already ready, so the job below handles both
    // sources alike. An empty layer gets a blank copy and its pixels are not read.
    if (empty || !readBack) {
        std::promise<std::shared_ptr<EnginePixelCopy>> now;
        now.set_value(std::make_shared<EnginePixelCopy>(empty ? EnginePixelCopy{} : copyEngineLayerPixels(engineLayer)));
        pixels = now.get_future().share();
    } else {
        pixels = readBack->copyLayer(engineLayer);
    }
    // Cleared now and not after the encoding: a stroke painted while the job waits marks the layer
    // dirty again, and a later reset would lose that.
    layerSetDirty(engineLayer, false);
    encodingFailed_ = false;
    // If downloads 1 and 2 overlap and 2 ends first, downloadHeld_ becomes 2 and the result of 1
    // is not stored, since 1 is not greater than 2.
    const std::uint64_t download = ++downloadsAsked_;
    auto done = std::make_shared<std::promise<SharedBytes>>();
    pendingContents_ = done->get_future().share();
    // The queued job does not keep the layer alive. If the layer is gone by then, the promise
    // still delivers the bytes to a save holding the future.
    std::weak_ptr<Layer> weak = weak_from_this();
    schedule([weak, pixels = std::move(pixels), empty, download, done]() mutable {
        SharedBytes contents;
        try {
            // get() blocks the job until a read-back has delivered; the pixels are then moved out
            // of the shared copy, which therefore serves this one reader.
            RasterImage image = imageWithEnginePixels(std::move(*pixels.get()));
            pixels = {};
            // A layer erased down to full transparency is stored without contents, just like one
            // the engine reports empty.
            if (!empty && !image.isFullyTransparent()) {
                auto png = encodePNG(image);
                if (!png.empty()) contents = std::move(png);
            }
        } catch (const std::exception& failure) {
            // The layer keeps what it had and counts as changed, so the next save tries again.
            const bool memory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
            platform::logWarning(memory ? "Not enough memory to encode a layer"
                                        : std::string("Cannot save a layer: ") + failure.what());
            // Raised before the promise fails, so whoever is woken by the future already finds the
            // flag set.
            if (auto self = weak.lock()) self->encodingFailed_ = true;
            done->set_exception(std::current_exception());
            return;
        }
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->contentsMutex_);
            if (download > self->downloadHeld_) {
                self->downloadHeld_ = download;
                self->fileContents = contents;
                // The decoded image belonged to the bytes just replaced.
                self->decodedContents.reset();
            }
        }
        // Fulfilled after the contents are stored, because contentsForSave takes a ready future to
        // mean that fileContents is up to date.
        done->set_value(std::move(contents));
    });
}

// While the encoding runs, the caller shares its future and receives its exception if it fails. A
// download that has already failed counts as ready, so the contents the layer kept are returned
// instead.
std::shared_future<SharedBytes> Layer::contentsForSave() const {
    if (pendingContents_.valid() && pendingContents_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return pendingContents_;
    // Ready: the encoding has stored what it made (or a later write on this thread has
    // replaced it), and the layer's contents are the ones to save.
    std::promise<SharedBytes> now;
    now.set_value(fileContents);
    return now.get_future().share();
}

void Layer::destroyLayer(const Scheduler& schedule) {
    // No read-back is passed, so the pixels are copied before the engine pointer is dropped and
    // the scheduled job does not need the engine layer.
    downloadFileContents(schedule);
    engineLayer = nullptr;
}

void Layer::keepDecodedContents(RasterImage image) {
    if (!fileContents) return;
    // The size and CRC-32 identify the bytes this image came from, so takeDecodedContents can tell
    // whether they have since changed.
    decodedContents = std::make_shared<DecodedContents>(DecodedContents{std::move(image), fileContents->size(), crc32(*fileContents)});
}

std::shared_ptr<const RasterImage> Layer::takeDecodedContents() {
    auto kept = std::move(decodedContents);
    decodedContents.reset();
    // The contents may have been replaced since they were read.
    if (!kept || !fileContents || fileContents->size() != kept->size || crc32(*fileContents) != kept->crc)
        return nullptr;
    // This pointer addresses the image but shares ownership of the whole DecodedContents, so
    // nothing is copied and the image outlives the dropped cache.
    return std::shared_ptr<const RasterImage>(kept, &kept->image);
}

void Layer::updateAllFields() {
    for (int field : {CompositingMode, Opacity, Hidden, AlphaLocked, Grouped}) updateField(field);
}

// Copies engine to layer without undo or notification, the reverse of setEngineField. An engine
// opacity of 0.4 becomes 40, and other field numbers are ignored.
void Layer::updateField(int field) {
    if (!engineLayer) return;
    switch (field) {
    case CompositingMode: compositingMode = static_cast<int>(layerGetCompositingMode(engineLayer)); break;
    case Opacity: opacity = layerGetOpacity(engineLayer) * 100.0f; break;
    case Hidden: hidden = layerIsHidden(engineLayer); break;
    case AlphaLocked: alphaLocked = layerIsAlphaLocked(engineLayer); break;
    case Grouped: grouped = layerIsGrouped(engineLayer); break;
    default: break;
    }
}

// With grouped flags no, no, yes, yes, no, index 3 walks down to base 1 and returns layers 1 to 3.
// This reads the raw flag, so unlike Layer::group() a flagged layer 1 joins the paper.
std::vector<std::shared_ptr<Layer>> layerGroup(const std::vector<std::shared_ptr<Layer>>& layers, std::size_t index) {
    if (index >= layers.size()) return {};
    std::size_t base = index;
    while (base > 0 && layers[base]->grouped) --base;
    std::vector<std::shared_ptr<Layer>> group{layers[base]};
    for (std::size_t i = base + 1; i < layers.size() && layers[i]->grouped; ++i) group.push_back(layers[i]);
    return group;
}

// ---- place in the document and edits

int Layer::indexInCanvas() const {
    auto owner = document.lock();
    if (!owner) return -1;
    const auto& all = owner->layers();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == this) return static_cast<int>(i);
    return -1;
}

// The stored flag may be set on the paper or the first layer above it, but it takes effect from
// index 2 up. A layer outside its document has index -1 and is not clipped either.
bool Layer::isGrouped() const { return grouped && indexInCanvas() >= 2; }

bool Layer::isClipping() const {
    auto owner = document.lock();
    int index = indexInCanvas();
    if (!owner || index < 0 || std::size_t(index) + 1 >= owner->layers().size()) return false;
    return owner->layers()[std::size_t(index) + 1]->isGrouped();
}

std::vector<std::shared_ptr<Layer>> Layer::groupAtop() const {
    // shared_from_this requires that a shared_ptr already owns the layer, as one made by layer()
    // is.
    std::vector<std::shared_ptr<Layer>> run{std::const_pointer_cast<Layer>(shared_from_this())};
    auto owner = document.lock();
    int index = indexInCanvas();
    if (!owner || index < 0) return run;
    const auto& all = owner->layers();
    for (std::size_t i = std::size_t(index) + 1; i < all.size() && all[i]->isGrouped(); ++i) run.push_back(all[i]);
    return run;
}

std::vector<std::shared_ptr<Layer>> Layer::group() const {
    int index = indexInCanvas();
    auto owner = document.lock();
    // Each clipped layer passes the question to the one below. The recursion ends at index 1 at
    // the latest, where isGrouped is false, and groupAtop collects the run from there.
    if (isGrouped() && index > 0 && owner) return owner->layers()[std::size_t(index) - 1]->group();
    return groupAtop();
}

bool Layer::isEmpty() const {
    if (!engineLayer) return true;
    return !isPaper() && layerIsEmpty(engineLayer);
}

std::optional<Layer::PixelRect> Layer::focusedRect() const {
    if (!engineLayer) return std::nullopt;
    const uint8_t* pixels = layerLockPixels(engineLayer, true);
    if (!pixels) return std::nullopt;
    const int w = int(layerGetPixelWidth(engineLayer)), h = int(layerGetPixelHeight(engineLayer));
    const std::size_t bpp = layerGetBytesPerPixel(engineLayer), stride = layerGetBytesPerRow(engineLayer);
    // The box starts inside out, so the first covered pixel sets all four sides and maxX stays -1
    // if there is none. A lone pixel at (3, 5) gives x 3, y 5, width 1, height 1.
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = pixels + std::size_t(y) * stride;
        for (int x = 0; x < w; ++x) {
            // Coverage is read from a pixel's last byte, which is byte 3 of four.
            if (!row[std::size_t(x) * bpp + bpp - 1]) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    layerUnlockPixels(engineLayer);
    if (maxX < 0) return std::nullopt;
    return PixelRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

EngineCanvas* Layer::documentCanvas() const {
    auto owner = document.lock();
    if (!owner || !owner->engineHost()) return nullptr;
    return owner->engineHost()->canvas();
}

// Takes the value in engine units. Setters store their field first, so leaving early here still
// keeps the new value in the layer.
void Layer::setEngineField(int field, float value) {
    if (!engineLayer) return;
    EngineCanvas* canvas = documentCanvas();
    int index = indexInCanvas();
    if (!canvas || index < 0) return;
    canvasSetLayerFieldWithUndo(canvas, uint32_t(index), field, value);
    auto owner = document.lock();
    auto self = shared_from_this();
    owner->layerWasUpdated(self);
    // The layer below starts or stops carrying a clipping group.
    if (field == Grouped && index > 0) owner->layerWasUpdated(owner->layers()[std::size_t(index) - 1]);
}

void Layer::setAlphaLocked(bool locked) {
    alphaLocked = locked;
    setEngineField(AlphaLocked, locked ? 1 : 0);
}

void Layer::setGrouped(bool value) {
    grouped = value;
    setEngineField(Grouped, value ? 1 : 0);
}

void Layer::setHidden(bool value) {
    hidden = value;
    setEngineField(Hidden, value ? 1 : 0);
}

void Layer::setCompositingMode(int mode) {
    compositingMode = mode;
    setEngineField(CompositingMode, float(mode));
}

void Layer::setOpacity(float percent) {
    opacity = percent;
    setEngineField(Opacity, percent / 100.0f);
}

// The block runs inside the engine's synchronizeBlock, and the document is told after that has
// returned, and only if the write succeeded.
bool Layer::writeToPixelBufferWithBlock(const PixelBlock& block) {
    EngineCanvas* canvas = engineLayer ? documentCanvas() : nullptr;
    int index = indexInCanvas();
    if (!canvas || index < 0) return false;
    auto owner = document.lock();
    bool written = false;
    owner->engineHost()->synchronizeBlock([&] {
        // Undo is registered for the full layer, since the block may touch any pixel, and before
        // the block changes one.
        const int w = int(layerGetPixelWidth(engineLayer)), h = int(layerGetPixelHeight(engineLayer));
        ::canvasRegisterLayerPixelsUndo(canvas, index, 0, 0, w, h);
        uint8_t* pixels = layerLockPixels(engineLayer, false);
        // Pixels that cannot be had (no memory, or held by another reader) are not edited,
        // and the caller must not say they were.
        if (!pixels) return;
        // Row length is bytes per row divided by 4 and can exceed the width, so blocks must step
        // rows by it and not by the width.
        block(reinterpret_cast<uint32_t*>(pixels), w, h, int(layerGetBytesPerRow(engineLayer) / 4));
        written = layerUnlockPixels(engineLayer);
        canvasSetNeedsDisplayInRect(canvas, 0, 0, canvasGetWidth(canvas), canvasGetHeight(canvas));
    });
    if (!written) return false;
    owner->layerWasUpdated(shared_from_this());
    return true;
}

bool Layer::flipHorizontally() {
    return writeToPixelBufferWithBlock([](uint32_t* pixels, int width, int height, int rowLength) {
        // Reversing stops at the width; taking the full row length would pull padding into the
        // picture.
        for (int r = 0; r < height; ++r) std::reverse(pixels + std::size_t(r) * rowLength, pixels + std::size_t(r) * rowLength + width);
    });
}

bool Layer::flipVertically() {
    return writeToPixelBufferWithBlock([](uint32_t* pixels, int width, int height, int rowLength) {
        // Half the height is enough: with 5 rows, 0 swaps with 4 and 1 with 3, and the middle row
        // stays.
        for (int i = 0; i < height / 2; ++i)
            std::swap_ranges(pixels + std::size_t(i) * rowLength, pixels + std::size_t(i) * rowLength + rowLength,
                             pixels + std::size_t(height - 1 - i) * rowLength);
    });
}

// Opaque red at alpha 0.5 becomes the bytes 128, 0, 0, 128, as 127.5 rounds up.
bool Layer::fillWithColor(double red, double green, double blue, double alpha) {
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    const uint32_t a = byte(alpha);
    // Engine buffers hold premultiplied RGBA bytes in memory order.
    const uint8_t bytes[4] = {uint8_t(byte(red * alpha)), uint8_t(byte(green * alpha)), uint8_t(byte(blue * alpha)),
                              uint8_t(a)};
    uint32_t word;
    // Copying the bytes keeps their memory order whatever the processor's endianness, which
    // shifting them into a word would not.
    std::memcpy(&word, bytes, 4);
    // Tested after rounding, so an alpha of 0.001 with colours in 0-1 also clears the layer.
    if (a == 0 && word == 0) {
        // Clearing keeps its undo and leaves the layer dirty, so the next save writes the
        // cleared pixels rather than the contents last read from the file.
        EngineCanvas* canvas = engineLayer ? documentCanvas() : nullptr;
        int index = indexInCanvas();
        if (!canvas || index < 0) return false;
        document.lock()->engineHost()->synchronizeBlock([&] {
            ::canvasClearLayerWithUndo(canvas, uint32_t(index));
            layerSetDirty(engineLayer, true);
            canvasSetNeedsDisplayInRect(canvas, 0, 0, canvasGetWidth(canvas), canvasGetHeight(canvas));
        });
        document.lock()->layerWasUpdated(shared_from_this());
        return true;
    }
    return writeToPixelBufferWithBlock([word](uint32_t* pixels, int width, int height, int rowLength) {
        for (int r = 0; r < height; ++r) std::fill_n(pixels + std::size_t(r) * rowLength, width, word);
    });
}

}  // namespace lumigra
