/*
 * Carries a drawing from another format into the native one. loadImportedDrawing builds a package
 * in memory with packageForDrawing and loads it through loadFromContents, as if it had come from a
 * native file. The document then counts as changed, and its first save to the imported file's path
 * is redirected to a new file. The file type is the switch: once it is kLMZType, saves go straight
 * to LMZDocument.
 */
#include "documents/formats/ImportedDocument.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"

#include <algorithm>

namespace lumigra {

using platform::Array;
using platform::Dictionary;
using platform::ErrorPtr;
using platform::FileWrapper;
using platform::Value;

// The callback holds a strong reference, so the document lives until opening ends. The change is
// recorded before the caller's completion runs, which therefore already sees an unsaved document.
void ImportedDocument::openWithCompletionHandler(Completion completion) {
    auto self = std::static_pointer_cast<ImportedDocument>(shared_from_this());
    LMZDocument::openWithCompletionHandler([self, completion = std::move(completion)](bool ok) {
        // The drawing exists only in memory until it is saved in our own format: it has
        // unsaved changes from the start, so closing it writes the converted drawing.
        if (ok) self->updateChangeCount(platform::ChangeKind::Done);
        if (completion) completion(ok);
    });
}

// Only a save aimed at the imported file itself, while the type is still foreign, is redirected.
// Saves to another path, and those after the conversion, pass through unchanged. Both paths are
// made canonical first, so two spellings of one file compare equal.
void ImportedDocument::performSave(const std::filesystem::path& url, platform::SaveOperation operation,
                                 Completion completion) {
    const bool ownFile = platform::canonicalFilePath(url) == platform::canonicalFilePath(fileURL());
    if (!ownFile || fileType() == kLMZType) {
        LMZDocument::performSave(url, operation, std::move(completion));
        return;
    }
    auto converted = convertedDrawingURL(fileURL());
    auto self = std::static_pointer_cast<ImportedDocument>(shared_from_this());
    LMZDocument::performSave(converted, platform::SaveOperation::ForCreating,
                           [self, converted, completion = std::move(completion)](bool ok) {
                               // Type and file change only after a successful write. After a
                               // failure the document still belongs to the imported file, and the
                               // next save tries the conversion again.
                               if (ok) {
                                   self->setFileType(kLMZType);
                                   self->continueWithFileAtURL(converted);
                                   self->updateChangeCount(platform::ChangeKind::Cleared);
                                   setLastOpenedDocumentURL(converted);
                               }
                               if (completion) completion(ok);
                           });
}

// An empty list still gives the opening sentence, so check for warnings before showing this.
std::string ImportedDocument::importWarningsMessage(const std::string& fileName, const std::vector<std::string>& warnings) {
    std::string message = "\u201c" + fileName + "\u201d was imported with changes.";
    for (const auto& warning : warnings) message += " " + warning;
    return message;
}

std::filesystem::path ImportedDocument::convertedDrawingURL(const std::filesystem::path& url) {
    const auto folder = url.parent_path();
    const std::string stem = url.stem().string();
    auto candidate = folder / (stem + ".lmz");
    // symlink_status does not follow links, so even a link to a missing file counts as taken. With
    // "cat.lmz" present, "cat.png" gives "cat 2.lmz", then "cat 3.lmz".
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate)); ++n)
        candidate = folder / (stem + " " + std::to_string(n) + ".lmz");
    return candidate;
}

// The shorter side is scaled in proportion, truncated and kept at 1 or more: 2048 × 1536 gives 512
// × 384, and 4000 × 3 gives 512 × 1 instead of 512 × 0.
std::pair<int, int> ImportedDocument::thumbnailSize(int width, int height) {
    if (width <= 512 && height <= 512) return {width, height};
    if (width >= height) return {512, std::max(1, static_cast<int>(static_cast<double>(height) * 512 / width))};
    return {std::max(1, static_cast<int>(static_cast<double>(width) * 512 / height)), 512};
}

std::shared_ptr<FileWrapper> ImportedDocument::packageForDrawing(const ImportedDrawing& drawing, ErrorPtr* error) {
    auto package = FileWrapper::directory();
    Array layers;
    for (std::size_t i = 0; i < drawing.layers.size(); ++i) {
        const auto& layer = drawing.layers[i];
        Dictionary entry{
            {"AlphaLocked", Value(static_cast<std::int64_t>(layer.alphaLocked))},
            {"Grouped", Value(static_cast<std::int64_t>(layer.grouped))},
            {"CompositingMode", Value(static_cast<std::int64_t>(layer.compositingMode))},
            {"Hidden", Value(static_cast<std::int64_t>(layer.hidden))},
            {"Opacity", Value(layer.opacity)},
        };
        // A layer without visible pixels gets no file but keeps its entry, so layerIndex still
        // counts the same layers. File numbers follow the layer's position and may have gaps, such
        // as "Layer~0.png" and "Layer~2.png".
        if (layer.image && !layer.image->isFullyTransparent()) {
            auto png = encodePNG(*layer.image);
            if (!png.empty()) {
                const std::string name = "Layer~" + std::to_string(i) + ".png";
                package->addRegularFile(std::move(png), name);
                // Set only once the file is in the package, because LMTDocument::loadPackage
                // refuses an entry that names an absent file.
                entry["File"] = Value(name);
            }
        }
        layers.push_back(Value(std::move(entry)));
    }
    Array colors;
    for (const auto& color : drawing.colors) colors.push_back(Value(colorHexString(color)));
    Dictionary properties{
        {"Version", Value(std::string(kVersion))},
        {"Color0", Value(std::string("#ffffff"))},
        {"Color1", Value(std::string("#000000"))},
        {"Colors", Value(std::move(colors))},
        {"Guides", Value(Dictionary{{"Type", Value(std::string(GuidesSettings::kNoGuides))},
                                    {"Scale", Value(1.0)},
                                    {"Hidden", Value(false)}})},
        {"Layers", Value(std::move(layers))},
        {"LayerIndex", Value(static_cast<std::int64_t>(drawing.layerIndex))},
        {"Paper", Value(Dictionary{{"Size", Value(PaperSettings::paperSizeString(drawing.width, drawing.height, drawing.dpi))},
                                   {"Color", Value(std::string("#ffffff"))},
                                   {"Grain", Value(std::string(PaperSettings::kNoGrain))}})},
    };
    ErrorPtr serialiseError;
    std::string xml = platform::serializePropertyList(Value(properties), platform::PropertyListFormat::Xml, &serialiseError);
    // Empty output is the sign of failure; the serialiser's own error is preferred when it gave
    // one.
    if (xml.empty()) {
        if (error) *error = serialiseError ? serialiseError : documentError(DocumentErrorCode::EmptyFile);
        return nullptr;
    }
    package->addRegularFile(std::vector<std::uint8_t>(xml.begin(), xml.end()), "Properties.plist");

    // Previews are optional: an empty picture or a failed encoding just leaves its file out, and
    // the package is still returned.
    auto quickLook = FileWrapper::directory();
    if (!drawing.preview.isEmpty())
        if (auto jpeg = encodeJPEG(drawing.preview, 0.6); !jpeg.empty()) quickLook->addRegularFile(std::move(jpeg), "Preview.jpg");
    if (!drawing.thumbnail.isEmpty())
        if (auto png = encodePNG(drawing.thumbnail); !png.empty()) quickLook->addRegularFile(std::move(png), "Thumbnail.png");
    // The name must be set on the wrapper first, since addFileWrapper is given none.
    quickLook->setPreferredFilename("QuickLook");
    package->addFileWrapper(quickLook);
    return package;
}

// The package is built first, so a failure there leaves the earlier warnings in place. The lambda
// captures locals by reference and so has to finish before this method returns.
bool ImportedDocument::loadImportedDrawing(const ImportedDrawing& drawing, const std::string& type, ErrorPtr* error) {
    auto package = packageForDrawing(drawing, error);
    if (!package) return false;
    for (const auto& warning : drawing.warnings) platform::logWarning("Importing " + fileURL().string() + ": " + warning);
    // Replaces the warnings of an earlier read, and happens before loading, so they are set by the
    // time the drawing appears.
    importWarnings_ = drawing.warnings;
    return loadOnMainQueue([&](ErrorPtr* loadError) { return loadFromContents(package, type, loadError); }, error);
}

}  // namespace lumigra
