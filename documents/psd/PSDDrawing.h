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
    // Pixels per inch: the paper's on export, the file's resolution on import.
    int dpi = 240;
    // What an import could not carry over as it was (a blend mode the drawing has none
    // for, a group's mode), in sentences for the person who opened the file.
    std::vector<std::string> warnings;

    // The selected layer after an import: the top one.
    int layerIndex() const { return int(layers.size()) - 1; }
};

// The drawing an imported PSD becomes: its pixel layers placed into the canvas, with
// compositing modes, opacity and flags mapped; group markers and adjustment layers are
// skipped, but a group's visibility and opacity pass to its layers and its blend mode to
// those of them in normal mode (with a warning). A key the drawing has no mode for
// imports as the nearest mode with a warning. A file without pixel layers becomes one
// layer made from its merged image.
PSDDrawing psdDrawingFromDocument(PSDReadDocument document);

// Fills a writer with the drawing's layers and resolution as an export does: blend keys
// from the compositing modes, opacity and visibility; layers without contents are written empty.
// The layers' pixels move into the writer (pass a copy to keep them).
PSDWriteResult psdAddDrawingLayers(PSDWriter& writer, PSDDrawing drawing);

} // namespace lumigra
