/*
 * Turns a saved package on disk without opening it as a document. The package is read into a tree
 * of file wrappers, the tree is changed in memory, and the result is written back atomically, all
 * inside one coordinated write. The recursive walk swaps in new bytes for the properties and
 * images and leaves other entries alone. Failures are logged, since the caller gets no result.
 */
#include "documents/formats/LMTDocument.h"

#include "documents/DocumentTypes.h"
#include "documents/codec/ImageRotation.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileCoordinator.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"

#include <cmath>

namespace lumigra {

namespace {

using platform::FileWrapper;

// Turns the properties and images of one folder of the package, and of the folders in
// it; `relative` is the folder's path inside the package ("" at its top).
void rotateEntries(FileWrapper& folder, const std::string& relative, double angle, const std::filesystem::path& url) {
    // Collected first: replacing a child while walking the map would invalidate the walk.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> replaced;
    for (const auto& [name, child] : folder.fileWrappers()) {
        // Gives "Properties.plist" at the top and "QuickLook/Thumbnail.png" one level down, so a
        // properties file inside a subfolder doesn't match the test below.
        const std::string path = relative.empty() ? name : relative + "/" + name;
        if (child->isDirectory()) {
            // The subfolder is changed in place and stays the same child here, so this walk
            // remains valid.
            rotateEntries(*child, path, angle, url);
            continue;
        }
        if (!child->isRegularFile()) continue;
        const auto& bytes = child->regularFileContents();
        if (path == LMTDocument::kPropertiesEntry) {
            auto list = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            if (!list || !list->asDictionary()) continue;
            // The old form has no paper to turn: its properties stay as they are.
            auto rotated = LMTDocument::rotateProperties(*list->asDictionary(), angle);
            if (!rotated) continue;
            const std::string xml = platform::serializePropertyList(platform::Value(*rotated));
            if (xml.empty()) {
                platform::logWarning("Error writing properties at path: " + (url / path).string());
                continue;
            }
            replaced.emplace_back(name, std::vector<std::uint8_t>(xml.begin(), xml.end()));
        } else if (const auto type = typeIdentifierForURL(name); type == "public.png" || type == "public.jpeg") {
            auto image = decodeImage(bytes);
            if (!image) continue;
            const RasterImage turned = imageRotatedBy(*image, angle);
            auto encoded = type == "public.png" ? encodePNG(turned) : encodeJPEG(turned, 0.6);
            if (!encoded.empty()) replaced.emplace_back(name, std::move(encoded));
        }
    }
    // Stored under the bare name, not the path, because `folder` is the direct parent.
    for (auto& [name, bytes] : replaced) folder.addRegularFile(std::move(bytes), name);
}

}  // namespace

void LMTDocument::rotateDocumentAtURL(const std::filesystem::path& url, double angle) {
    // NaN would pass the size test, as its comparisons are false, hence the finite check. 0.01
    // radians is about 0.57 degrees.
    if (!std::isfinite(angle) || std::abs(angle) < 0.01) return;
    platform::FileCoordinator coordinator;
    auto coordinated = coordinator.coordinateWritingItemAtURL(url, std::chrono::milliseconds(5000), [&](const std::filesystem::path& path) {
        platform::ErrorPtr error;
        auto package = FileWrapper::readFromPath(path, &error);
        if (!package || !package->isDirectory()) {
            platform::logWarning("Error rotating the document at " + path.string() + ":\n" +
                                 (error ? error->localizedDescription() : std::string("it is not a drawing package")));
            return;
        }
        rotateEntries(*package, "", angle, path);
        if (auto written = platform::writeFileWrapperAtomically(path, *package); !written)
            platform::logWarning("Error rotating the document at " + path.string() + ":\n" + written.error()->localizedDescription());
    });
    // Only a failed coordination lands here; the block returns nothing and logs its own errors.
    if (!coordinated) platform::logWarning("Error rotating the document at " + url.string() + ":\n" + coordinated.error()->localizedDescription());
}

}  // namespace lumigra
