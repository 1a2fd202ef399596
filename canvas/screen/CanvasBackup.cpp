#include "canvas/screen/CanvasBackup.h"

#include "app/preferences/Preferences.h"
#include "canvas/screen/CanvasExporter.h"
#include "documents/codec/RasterImage.h"
#include "documents/formats/UnopenedDocument.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <QStandardPaths>

#include <atomic>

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

// Touched only on the backup queue, but reset from tests on the main thread.
std::atomic<bool> folderFailureTold{false};

}  // namespace

void CanvasBackup::forgetToldFailures() { folderFailureTold = false; }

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
        if (code || !std::filesystem::is_directory(target)) {
            const std::string reason = "The folder " + target.string() + " could not be made: " +
                                       (code ? code.message() : std::string("a file stands in its place"));
            // Every visit would fail alike until the user mends the folder: one alert is
            // enough, the rest go to the log.
            if (folderFailureTold.exchange(true)) {
                platform::logError("The backup picture could not be written (told before): " + reason);
                return;
            }
            error = backupError(reason);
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
