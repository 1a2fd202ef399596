#include "canvas/screen/CanvasBackup.h"

#include "app/preferences/Preferences.h"
#include "canvas/screen/CanvasExporter.h"
#include "documents/codec/RasterImage.h"
#include "documents/formats/UnopenedDocument.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"

#include <QStandardPaths>

namespace lumigra {

namespace {

platform::ErrorPtr backupError(const std::string& description) {
    return platform::Error::make("LumigraErrorDomain", 0, description);
}

// One at a time, in the order asked: two quick visits never race for one name.
const std::shared_ptr<platform::DispatchQueue>& backupQueue() {
    static auto queue = platform::DispatchQueue::makeSerial("backup");
    return queue;
}

}  // namespace

std::filesystem::path CanvasBackup::folder() {
    std::string pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
    if (pictures.empty()) pictures = QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString() + "/Pictures";
    return std::filesystem::path(pictures) / "Lumigra";
}

bool CanvasBackup::isEnabled() {
    auto preference = Preference::preferenceWithIdentifier("backup");
    return preference && preference->value().boolValue();
}

void CanvasBackup::backUpDrawingAtURL(const std::filesystem::path& drawing, Completion completion) {
    const std::filesystem::path target = folder();
    backupQueue()->async([drawing, target, completion] {
        std::optional<std::filesystem::path> written;
        platform::ErrorPtr error;
        auto finish = [&] {
            platform::DispatchQueue::main()->async([written, error, completion] {
                if (completion) completion(written, error);
            });
        };
        auto preview = previewImageForDocumentAtURL(drawing);
        if (!preview) {
            error = backupError("The drawing could not be read for its picture.");
            return finish();
        }
        std::error_code code;
        std::filesystem::create_directories(target, code);
        if (code) {
            error = backupError("The folder " + target.string() + " could not be made: " + code.message());
            return finish();
        }
        // Written whole in a private folder first, then given the first free name.
        const std::filesystem::path staging = platform::AppPaths::makeTemporarySubdirectory("backup");
        const std::filesystem::path picture = staging / (drawing.stem().string() + ".png");
        if (auto result = platform::writeFileAtomically(picture, encodePNG(*preview)); !result) {
            error = result.error();
            return finish();
        }
        written = CanvasExporter::copyNumbered(picture, target, error);
        std::filesystem::remove_all(staging, code);
        finish();
    });
}

}  // namespace lumigra
