/*
 * Builds the item provider for a drawing file, with the renderings registered as loaders that do
 * their work only when a receiver asks. Each loader holds its own copy of the URL, reads the
 * drawing from disk, then encodes or writes it, reporting two units of progress and looking for
 * cancellation between them. Failures come back as errors in the result.
 */
#include "documents/share/DocumentItemProvider.h"

#include "documents/DocumentError.h"
#include "documents/DocumentTypes.h"
#include "documents/export/DocumentPSDExport.h"
#include "documents/formats/UnopenedDocument.h"
#include "documents/share/SharedImageData.h"
#include "platform/foundation/AppPaths.h"
#include "platform/share/TypeIdentifiers.h"

#include <mutex>

namespace lumigra {
namespace {

using platform::ItemProvider;
using platform::Progress;

// Why the rendering could not be made, under the document error receivers are told of.
platform::ErrorPtr renderingError(const std::string& reason) {
    // The domain, code and user info of the document error are kept, and the reason is nested as a
    // second error with the same code. Without a reason the plain error is returned.
    auto error = documentError(DocumentErrorCode::EmptyFile);
    if (reason.empty()) return error;
    return std::make_shared<const platform::Error>(
        error->domain(), error->code(), error->userInfo(),
        platform::Error::make(kDocumentErrorDomain, error->code(), reason));
}

// Cancellation carries the platform's user-cancelled code, so receivers can tell it from a failed
// rendering.
ItemProvider::LoadedData cancelled() {
    return {{}, platform::Error::make(platform::Error::kCocoaDomain, platform::Error::kUserCancelledCode)};
}

// Two steps, as receivers see them: the preview, then its encoding.
ItemProvider::DataLoader flattenedImageLoader(std::filesystem::path url, SharedImageFormat format) {
    return [url = std::move(url), format](Progress& progress) -> ItemProvider::LoadedData {
        progress.setTotalUnitCount(2);
        auto preview = previewImageForDocumentAtURL(url);
        if (!preview) return {{}, renderingError("the drawing has no preview")};
        progress.setCompletedUnitCount(1);
        // Asked before the encoding, so a load cancelled while the preview was being read does no
        // further work.
        if (progress.isCancelled()) return cancelled();
        auto data = sharedImageData(*preview, format);
        if (data.empty()) return {{}, renderingError("the preview cannot be encoded")};
        progress.setCompletedUnitCount(2);
        return {std::move(data), nullptr};
    };
}

// Takes the name by value because the loader runs after the provider has been set up and returned.
ItemProvider::FileLoader psdLoader(std::filesystem::path url, std::string name) {
    return [url = std::move(url), name = std::move(name)](Progress& progress) -> ItemProvider::LoadedFile {
        progress.setTotalUnitCount(2);
        std::string reason;
        auto drawing = psdDrawingForDocumentAtURL(url, &reason);
        if (!drawing) return {{}, renderingError(reason)};
        progress.setCompletedUnitCount(1);
        // The file result has another type, so only the error is taken from the shared helper.
        if (progress.isCancelled()) return {{}, cancelled().error};
        // The extension is appended as text, so dots in a name survive: "study.v2" becomes
        // "study.v2.psd".
        std::filesystem::path out =
            std::filesystem::path(platform::AppPaths::makeTemporarySubdirectory("share")) / (name + ".psd");
        if (!createPSDFile(*drawing, out).written()) return {{}, renderingError("the PSD file cannot be written")};
        progress.setCompletedUnitCount(2);
        return {out, nullptr, true};
    };
}

}  // namespace

void declareDocumentTypeIdentifiers() {
    // Callers arriving together wait until the first has declared both types.
    static std::once_flag once;
    std::call_once(once, [] {
        // The zipped drawing starts with its own header, so it is data, not a zip archive.
        platform::types::declareType(kLMZType, {platform::types::kData}, {"lmz"});
        platform::types::declareType(kLMTType, {platform::types::kPackage}, {"lmt"});
    });
}

std::shared_ptr<ItemProvider> itemProviderForDocumentAtURL(const std::filesystem::path& url) {
    // Comes first so the drawing types are in the table before a provider is made with one.
    declareDocumentTypeIdentifiers();
    // A URL without a known type passes an empty identifier.
    auto provider = ItemProvider::withContentsOfFile(url, typeIdentifierForURL(url).value_or(std::string()));
    using platform::ItemVisibility;
    provider->registerDataRepresentation(platform::types::kPNG, ItemVisibility::all,
                                         flattenedImageLoader(url, SharedImageFormat::png));
    provider->registerDataRepresentation(platform::types::kJPEG, ItemVisibility::all,
                                         flattenedImageLoader(url, SharedImageFormat::jpeg));
    std::string name = provider->suggestedName();
    // The name becomes a file name in the PSD loader, where an empty one would give just ".psd";
    // these cases become "Drawing.psd".
    if (name.empty() || name == "." || name == "..") name = "Drawing";
    provider->registerFileRepresentation(platform::types::kPSD, ItemVisibility::all, psdLoader(url, name));
    return provider;
}

}  // namespace lumigra
