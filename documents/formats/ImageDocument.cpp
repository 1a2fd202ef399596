/*
 * Turns an image file into a two-layer drawing. The read checks the type, loads the whole file,
 * decodes it, hands the pixels to importedDrawing, and passes the result to loadImportedDrawing,
 * which packs and loads it. Each failing step returns false before anything of the document is
 * replaced.
 */
#include "documents/formats/ImageDocument.h"

#include "documents/codec/ImageFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"

#include <algorithm>

namespace lumigra {

using platform::ErrorPtr;

std::shared_ptr<ImageDocument> ImageDocument::make(const std::filesystem::path& url) {
    auto document = std::shared_ptr<ImageDocument>(new ImageDocument(url));
    // The generic type only labels the document; performReadFromURL looks the type up again and
    // refuses a file that has none.
    if (auto type = typeIdentifierForURL(url)) document->setFileType(*type);
    else document->setFileType(kImageType);
    return document;
}

ImportedDrawing ImageDocument::importedDrawing(const RasterImage& image) {
    ImportedDrawing drawing;
    drawing.width = image.width;
    drawing.height = image.height;
    drawing.colors = lastColors();
    // Index 0 is the hidden paper, so 1 selects the picture.
    drawing.layerIndex = 1;
    // The paper is hidden so the drawing shows the image's own transparency.
    ImportedLayer paper;
    paper.image = PaperSettings::settingsWith(PaperSettings::paperSizeString(image.width, image.height, 240),
                                              "#ffffff", PaperSettings::kNoGrain)
                      .layerImage();
    paper.hidden = true;
    ImportedLayer picture;
    picture.image = image;
    drawing.layers = {std::move(paper), std::move(picture)};
    // Halving rounds down, so a side of 1 would become 0 without the lower bound.
    drawing.preview = scaleImage(image, std::max(1, image.width / 2), std::max(1, image.height / 2));
    auto [w, h] = thumbnailSize(image.width, image.height);
    drawing.thumbnail = (w == image.width && h == image.height) ? image : scaleImage(image, w, h);
    return drawing;
}

bool ImageDocument::performReadFromURL(const std::filesystem::path& url, ErrorPtr* error) {
    auto type = typeIdentifierForURL(url);
    // A PSD is refused here even where its type conforms to the image type.
    if (!type || !typeConformsTo(*type, kImageType) || *type == kPSDType) {
        if (error) *error = documentError(DocumentErrorCode::UnsupportedFormat);
        return false;
    }
    ErrorPtr readError;
    auto text = platform::readWholeFile(url.string(), &readError);
    if (!text) {
        if (error) *error = readError ? readError : documentError(DocumentErrorCode::EmptyFile);
        return false;
    }
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
    ImageFileResult decoded = decodeImageFile(bytes);
    if (!decoded.image) {
        // The decoder's reason goes only to the log; the caller gets the general EmptyFile error.
        platform::logWarning("Cannot open " + url.string() + ": " + decoded.reason);
        if (error) *error = documentError(DocumentErrorCode::EmptyFile);
        return false;
    }
    return loadImportedDrawing(importedDrawing(*decoded.image), *type, error);
}

}  // namespace lumigra
