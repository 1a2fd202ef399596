#include "canvas/screen/CanvasRecorder.h"

#include "canvas/screen/CanvasExporter.h"
#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"
#include "platform/video/ScreenRecorder.h"
#include "platform/view/core/Window.h"

namespace lumigra {

using platform::ScreenRecorder;

bool CanvasRecorder::isRecording() const { return ScreenRecorder::shared().isRecording(); }

void CanvasRecorder::presentError(const platform::ErrorPtr& error, const std::string& title) {
    screen_.feedback().presentAlert(title, error ? error->localizedDescription() : std::string());
}

void CanvasRecorder::startRecording() {
    if (isRecording()) return;
    if (!ScreenRecorder::isAvailable()) {
        presentError(platform::Error::make("RPRecordingErrorDomain", -5803,
                                           "Possible reasons for the recorder to be unavailable include an in-progress "
                                           "Airplay/TVOut session or unsupported hardware."),
                     "Recorder not available");
        return;
    }
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    screen_.feedback().presentChoices("Recording screen", "Press stop to end recording.",
                                      {{"Start recording", AlertChoice::Style::normal, true, [weak] {
                                            if (auto screen = weak.lock()) screen->recording().beginRecording();
                                        }}});
}

void CanvasRecorder::beginRecording() {
    if (isRecording()) return;
    screen_.feedback().sendEvent("ce_start_recording", {});
    // The whole window, at its pixel size: the chrome is part of what the user shows.
    platform::Size size{1024, 768};
    double scale = 1;
    if (screen_.isViewLoaded())
        if (auto window = screen_.view()->window()) {
            size = window->bounds().size;
            scale = std::max(1.0, window->windowTraits().displayScale);
        }
    const std::filesystem::path folder = platform::AppPaths::makeTemporarySubdirectory("recording");
    platform::ErrorPtr error;
    if (folder.empty() || !ScreenRecorder::shared().start((folder / "Recording").string(), int(size.width * scale),
                                                          int(size.height * scale), error)) {
        if (!error) error = platform::Error::make("RPRecordingErrorDomain", -5801, "The recording could not start.");
        screen_.chrome().updateDockOptions();
        presentError(error, "Recording");
        return;
    }
    screen_.chrome().updateDockOptions();
    screen_.feedback().playSound("Recording_Beep");
}

void CanvasRecorder::stopRecording() {
    if (!isRecording()) return;
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    ScreenRecorder::shared().stop([weak](std::optional<std::string> path, platform::ErrorPtr error) {
        if (auto screen = weak.lock()) screen->recording().recordingDidStop(std::move(path), std::move(error));
        else if (path) platform::logWarning("A recording ended without its drawing: it stays in " + *path);
    });
}

void CanvasRecorder::recordingDidStop(std::optional<std::string> path, platform::ErrorPtr error) {
    screen_.chrome().updateDockOptions();
    if (!path) return presentError(error, "Recording");
    // Beside the drawing, named after it; a taken name is numbered, never overwritten.
    auto document = screen_.document();
    const std::filesystem::path written(*path);
    std::filesystem::path folder = document ? document->fileURL().parent_path() : written.parent_path();
    const std::string stem = document ? document->fileURL().stem().string() + " recording" : std::string("Recording");
    const auto named = written.parent_path() / (stem + written.extension().string());
    std::error_code renamed;
    std::filesystem::rename(written, named, renamed);
    platform::ErrorPtr copyError;
    auto saved = CanvasExporter::copyNumbered(renamed ? written : named, folder, copyError);
    if (!saved) return presentError(copyError, "Recording");
    std::error_code ignored;
    std::filesystem::remove_all(written.parent_path(), ignored);
    lastRecording_ = *saved;
    platform::logInfo("recording saved: " + saved->string());
    screen_.feedback().presentAlert("Recording saved", "“" + saved->filename().string() + "” is in the folder of this drawing.");
}

}  // namespace lumigra
