#pragma once

// A drawing written as a layered PSD: every layer, bottom first, named "Layer <n>" from 1, with
// its compositing mode, opacity and visibility. Each export has a writer of its own, so
// exports may run side by side.

#include "documents/psd/PSDDrawing.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lumigra {

class Document;

// The drawing's layers as the PSD writer takes them; nothing (with the reason) when a
// layer's contents cannot be read. A shown drawing's pixels are taken from the canvas
// first (main thread).
std::optional<PSDDrawing> psdDrawingForDocument(Document& document, std::string* reason = nullptr);

// The same for a drawing file that is not open (package or zipped), read layer by layer.
// Layers without a file are written empty; an unreadable layer, missing properties or
// a drawing without a size give nothing, with the reason.
std::optional<PSDDrawing> psdDrawingForDocumentAtURL(const std::filesystem::path& url, std::string* reason = nullptr);

// Writes the PSD file; a failed or cancelled write leaves `path` as it was. `writer` may
// be handed in to cancel or pause the write from another thread.
PSDWriteResult createPSDFile(const PSDDrawing& drawing, const std::filesystem::path& path, PSDWriter* writer = nullptr);

}  // namespace lumigra
