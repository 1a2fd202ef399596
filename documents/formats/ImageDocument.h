#pragma once

// A plain image (PNG, JPEG, TIFF) opened as a drawing: a hidden white paper of the
// image's size and the image as the drawing layer above it. The first save writes a
// zipped drawing beside the image.

#include "documents/formats/ImportedDocument.h"

namespace lumigra {

class ImageDocument : public ImportedDocument {
public:
    static std::shared_ptr<ImageDocument> make(const std::filesystem::path& url);
    static std::vector<std::string> pathExtensions() { return {"png", "jpeg", "jpg", "tiff", "tif"}; }

    // The drawing an image becomes.
    static ImportedDrawing importedDrawing(const RasterImage& image);

protected:
    explicit ImageDocument(std::filesystem::path url) : ImportedDocument(std::move(url)) {}
    bool performReadFromURL(const std::filesystem::path& url, platform::ErrorPtr* error) override;
};

}  // namespace lumigra
