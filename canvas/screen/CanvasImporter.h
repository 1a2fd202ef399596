#pragma once

// Pictures and drawings brought onto the open drawing: image files, PSD layers, the
// pasteboard and drops from other applications, each added above the current layer as
// one undo step. Pictures float there as a sticker until the sticker bar puts them
// down; PSD layers land as layers. Anything that cannot be read is refused before the
// drawing changes, and the user is told why.

#include "platform/graphics/Geometry.h"
#include "platform/view/dragdrop/DragSession.h"

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class CanvasViewController;
struct ImportedLayer;

// One item dropped onto the canvas: a file, or image data. A shape dragged from the
// fill tools carries the size it takes where it is dropped (points).
struct CanvasDropItem {
    std::optional<std::filesystem::path> file = std::nullopt;
    std::optional<QImage> image = std::nullopt;
    std::optional<platform::Size> shapeSizeAtDrop = std::nullopt;
};

class CanvasImporter {
public:
    explicit CanvasImporter(CanvasViewController& screen) : screen_(screen) {}

    // Each import is one undo step and makes what it adds the current layer; a failure
    // is told to the user and changes nothing.
    // A picture as a floating sticker over a new layer above the current one, fitted to
    // the paper; the sticker bar puts it down or throws it away.
    bool importImage(const QImage& image);
    // A PNG, JPEG or TIFF file as importImage; a PSD file's layers above the current one.
    bool importFileAtURL(const std::filesystem::path& url);
    // The same from a file's bytes; `name` is the file's name for messages.
    bool importData(const std::vector<std::uint8_t>& bytes, const std::string& name);
    // What the image pickers hand over: a PSD file asks whether it becomes a new drawing
    // or one flat picture; any other picture is imported as importImage.
    void imagePickerDidSelectImage(const std::optional<QImage>& image, const std::optional<std::filesystem::path>& url);
    // A copy of the PSD beside the open drawing, opened as a new drawing and shown.
    void importPSDDocumentAtURL(const std::filesystem::path& url);

    // The pasteboard: the current layer's picture out, a picture in as importImage.
    bool copyCurrentLayer();
    bool cutCurrentLayer();
    bool canPaste() const;
    bool paste();

    // Drops (files or image data), locations in the screen's view; the screen's drop
    // interaction calls them. A dropped shape floats coloured at the drop location.
    bool canHandleDrop(const std::vector<CanvasDropItem>& items) const;
    platform::DropOperation dropSessionDidUpdate(platform::Point location);
    bool performDrop(const std::vector<CanvasDropItem>& items, platform::Point location = {});
    void addDropInteraction();

    // Logged and told to the user.
    void reportImportFailure(const std::string& message);

private:
    // Adds the layers (bottom first) above the current one in one undo step.
    bool importLayers(const std::vector<ImportedLayer>& layers);
    // A decoded picture as a sticker on its own layer.
    bool importPicture(const QImage& image, platform::Point center = {}, platform::Size size = {},
                       bool colored = false);

    CanvasViewController& screen_;
};

}  // namespace lumigra
