#pragma once

#include "documents/codec/DrawingLimits.h"
#include "documents/psd/PSDBlendModes.h"
#include "documents/psd/PSDError.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

enum class PSDLayerKind {
    pixel,       // a plain pixel layer (text and smart objects count, by their pixels)
    groupStart,  // the record that opens a group (it lies above the group's layers)
    groupEnd,    // the hidden divider below a group's layers
    other,       // adjustment and fill layers: nothing the import can use
};

struct PSDReadLayer {
    PSDLayerKind kind = PSDLayerKind::pixel;
    std::string name;                 // the Unicode name when the file has one
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    // The record's key; a group's is the one its group marker names when it names one.
    PSDBlendKey blendKey{'n', 'o', 'r', 'm'};
    int blendValue = 0;               // the reader's blend value, -1 for a key it does not know
    uint8_t opacity = 255;
    bool clipping = false;
    bool transparencyProtected = false;
    bool visible = true;
    // The layer's pixels inside the canvas, straight RGBA: the rectangle (pixelsLeft,
    // pixelsTop, pixelsWidth, pixelsHeight) of the document. Empty when the layer has none.
    int pixelsLeft = 0, pixelsTop = 0, pixelsWidth = 0, pixelsHeight = 0;
    std::vector<uint8_t> pixels;

    bool hasPixels() const { return !pixels.empty(); }
};

struct PSDReadDocument {
    int width = 0;
    int height = 0;
    // Pixels per inch from the resolution resource; nothing when the file has none.
    std::optional<double> resolution;
    std::vector<PSDReadLayer> layers;  // bottom first
    std::vector<uint8_t> composite;    // the merged image, straight RGBA, width × height
};

struct PSDReadResult {
    std::optional<PSDReadDocument> document;
    std::optional<PSDError> error;
};

// The app's limits for a drawing: 8000 pixels a side and 16,777,216 pixels.
constexpr int psdMaximumSide = kMaximumDrawingSide;
constexpr int64_t psdMaximumPixels = kMaximumDrawingPixels;
// Decoded layer pixels one file may ask for, so that a small file cannot demand more
// memory than a large drawing needs. The pixel layers, each placed into a canvas-sized
// layer on import, must also fit a drawing's layer limits.
constexpr int64_t psdMaximumLayerBytes = int64_t(kMaximumDrawingLayerBytes);

// Reads an 8-bit RGB PSD with its layers (raw, PackBits, zip and zip-with-prediction
// channels); a layer's user mask (with its density and default colour) is applied to its
// alpha. Anything else, and any damaged or oversized file, gives an error; nothing is
// allocated for sizes beyond the limits above.
PSDReadResult readPSDData(const uint8_t* bytes, size_t count);
PSDReadResult readPSDFile(const std::string& path);

} // namespace lumigra
