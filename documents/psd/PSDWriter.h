#pragma once

#include <functional>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class PSDSink;

// One layer handed to the writer.
struct PSDLayer {
    std::string name;
    // 8-bit RGBA, rows top to bottom, rect.width × rect.height pixels.
    std::vector<uint8_t> imageData;
    float opacity = 1;       // 0–1
    bool visible = true;
    int32_t blendMode = 1;   // index into the writer's blend-key table; "norm" outside it
    bool grouped = false;    // clipped to the layer below
    bool alphaLocked = false;
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    } rect;                  // in document pixels, always inside the document
};

// An image to add as a layer: 8-bit RGBA, rows top to bottom.
struct PSDLayerImage {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

struct PSDLayerSettings {
    std::string name;
    float opacity = 1;
    bool visible = true;
    int32_t blendMode = 1;
    int offsetX = 0;
    int offsetY = 0;
    bool grouped = false;
    bool alphaLocked = false;
};

struct PSDWriteResult {
    enum class Status { written, cancelled, failed };
    Status status = Status::failed;
    std::string reason;

    bool written() const { return status == Status::written; }
};

// Writes a layered 8-bit RGB PSD with transparency: one record per layer with
// zlib-compressed channels and a PackBits merged image. A writer serves one export: it is
// filled with layers bottom to top and consumes them when it writes. `cancelled` and
// `paused` may be set from another thread while a write runs.
class PSDWriter {
public:
    PSDWriter() = default;
    PSDWriter(double width, double height);

    // Clips the image, placed at the offset, to the document and appends it as a layer.
    // Fails, adding nothing, when the document size is zero or the pixel count does not
    // match the image size.
    PSDWriteResult addLayer(PSDLayerImage image, PSDLayerSettings settings);

    // Builds the merged image when none was given and converts the layers' pixels as asked.
    void preprocess();

    // Writes the file through a unique temporary file beside `path`, renamed over it only
    // once every byte is on disk. A cancelled or failed write leaves `path` untouched.
    PSDWriteResult createPSDFile(const std::string& path);
    // The same bytes in memory.
    PSDWriteResult createPSDData(std::vector<uint8_t>& data);

    // True when the write must stop: at once when cancelled; while paused it waits.
    bool shouldReturn() const;

    double documentWidth = 0;
    double documentHeight = 0;
    std::vector<PSDLayer> layers;         // bottom to top
    int32_t layerChannelCount = 4;
    // Pixels per inch, written as the file's resolution.
    double resolution = 72;
    // RGBA of the merged image (width × height × 4); made from the visible layers over
    // opaque white when not set.
    std::optional<std::vector<uint8_t>> flattenedData;
    bool shouldFlipLayerData = false;
    bool shouldUnpremultiplyLayerData = false;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> processing{false};
    // Told on the writing thread after each layer's pixels are written (layers written,
    // layer count), so a screen can show how far a long write has come.
    std::function<void(std::size_t written, std::size_t count)> layerWritten;

private:
    PSDWriteResult checkReady() const;
    PSDWriteResult write(PSDSink& sink);
    bool writeHeader(PSDSink& sink) const;
    bool writeLayerRecord(PSDSink& sink, const PSDLayer& layer, std::vector<uint64_t>& lengthFields) const;
    PSDWriteResult writeChannels(PSDSink& sink, const PSDLayer& layer, const uint64_t* lengthFields) const;
    bool writeMergedImage(PSDSink& sink) const;
    int width() const { return int(documentWidth); }
    int height() const { return int(documentHeight); }
};

} // namespace lumigra
