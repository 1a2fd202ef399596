#pragma once

#include "documents/psd/PSDReader.h"
#include "documents/psd/PSDWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumigra {

// A drawing as the PSD import and export see it: document-sized layers, bottom first.
struct PSDDrawingLayer {
    std::string name;
    // Straight RGBA, width × height × 4; empty when the layer has no contents.
    std::vector<uint8_t> pixels;
    int compositingMode = 0;
    float opacity = 100;  // 0–100
    bool hidden = false;
    bool alphaLocked = false;
    bool grouped = false;  // clipped to the layer below
};

struct PSDDrawing {
    int width = 0;
    int height = 0;
    std::vector<PSDDrawingLayer> layers;

    // The selected layer after an import: the top one.
    int layerIndex() const { return int(layers.size()) - 1; }
};

// The drawing an imported PSD becomes: its pixel layers placed into the canvas, with
// compositing modes, opacity and flags mapped; group markers and adjustment layers are
// skipped. A file without pixel layers becomes one layer made from its merged image.
PSDDrawing psdDrawingFromDocument(PSDReadDocument document);

// Fills a writer with the drawing's layers as an export does: blend keys from the
// compositing modes, opacity and visibility; layers without contents are written empty.
// The layers' pixels move into the writer (pass a copy to keep them).
PSDWriteResult psdAddDrawingLayers(PSDWriter& writer, PSDDrawing drawing);

} // namespace lumigra
