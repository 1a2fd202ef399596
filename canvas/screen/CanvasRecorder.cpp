/*
 * Runs a screen recording from the start prompt to the saved file. startRecording asks,
 * beginRecording starts the shared recorder in a temporary folder, and stopRecording hands the
 * result to recordingDidStop, which shows a preview that saves or discards the video. The recorder
 * is shared by the whole app, so its state is asked for each time and not kept here. Callbacks
 * hold the screen weakly, since it may close while a prompt, a recording or a preview is pending.
 */
#include "canvas/screen/CanvasRecorder.h"

#include "canvas/screen/CanvasExporter.h"
#include "canvas/screen/CanvasViewController.h"
#include "canvas/screen/RecordingPreviewViewController.h"
#include "documents/Document.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"
#include "platform/video/ScreenRecorder.h"
#include "platform/view/core/Window.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/foundation/Localization.h"

#include <cmath>

namespace lumigra {

using platform::ScreenRecorder;

bool CanvasRecorder::isRecording() const { return ScreenRecorder::shared().isRecording(); }

// A null error is allowed and gives an alert with a title and no message.
void CanvasRecorder::presentError(const platform::ErrorPtr& error, const std::string& title) {
    screen_.feedback().presentAlert(title, error ? error->localizedDescription() : std::string());
}

// Only asks; nothing is recorded until the prompt's button calls beginRecording. An unavailable
// recorder is reported before the prompt appears.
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
    // Checked again, because a recording may have started while the prompt was open.
    if (isRecording()) return;
    screen_.feedback().sendEvent("ce_start_recording", {});
    // The whole window, at its pixel size: the chrome is part of what the user shows.
    platform::Size size{1024, 768};
    // The 1024 by 768 size and scale 1 remain when the view is not loaded or has no window. A 1280
    // by 800 window at scale 1.5 records at 1920 by 1200; a scale below 1 is raised to 1.
    double scale = 1;
    if (screen_.isViewLoaded())
        if (auto window = screen_.view()->window()) {
            size = window->bounds().size;
            scale = std::max(1.0, window->windowTraits().displayScale);
        }
    const std::filesystem::path folder = platform::AppPaths::makeTemporarySubdirectory("recording");
    platform::ErrorPtr error;
    // An empty folder means none could be made, and the recorder is then not started at all. The
    // error is still null in that case, so the general one is filled in below.
    if (folder.empty() || !ScreenRecorder::shared().start((folder / "Recording").string(), int(size.width * scale),
                                                          int(size.height * scale), error)) {
        if (!error) error = platform::Error::make("RPRecordingErrorDomain", -5801, "The recording could not start.");
        // The dock is refreshed on failure as well as on success, so that its recording state
        // follows the recorder.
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
    // The result arrives through a callback. If the screen is gone by then, nobody can be asked
    // about the video, so its path is only logged.
    ScreenRecorder::shared().stop([weak](std::optional<std::string> path, platform::ErrorPtr error) {
        if (auto screen = weak.lock()) screen->recording().recordingDidStop(std::move(path), std::move(error));
        else if (path) platform::logWarning("A recording ended without its drawing: it stays in " + *path);
    });
}

void CanvasRecorder::recordingDidStop(std::optional<std::string> path, platform::ErrorPtr error) {
    // Comes before the early return, so the dock is updated whether or not a video was made.
    screen_.chrome().updateDockOptions();
    if (!path) return presentError(error, "Recording");
    // Named after the drawing already, so the file reads right wherever it is kept.
    auto document = screen_.document();
    const std::filesystem::path written(*path);
    // A drawing named "Sketch" gives "Sketch recording", and the recorder's own file extension is
    // added on the next line.
    const std::string stem = document ? document->fileURL().stem().string() + " recording" : std::string("Recording");
    std::filesystem::path video = written.parent_path() / (stem + written.extension().string());
    std::error_code renamed;
    std::filesystem::rename(written, video, renamed);
    // A failed rename costs only the nicer name: the preview goes on with the file as it was
    // written.
    if (renamed) video = written;
    // The user watches it first: "Save" puts it beside the drawing under a free name (a
    // taken name is numbered, never overwritten), "Discard" throws it away.
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    auto preview = RecordingPreviewViewController::previewWithURL(video, [weak, video](bool keep) {
        std::error_code ignored;
        auto screen = weak.lock();
        if (!keep || !screen) {
            // Removes the whole temporary folder, not just the video in it. Errors go to ignored,
            // so a failed removal does not throw out of the callback.
            std::filesystem::remove_all(video.parent_path(), ignored);
            return;
        }
        auto& recorder = screen->recording();
        auto drawing = screen->document();
        const std::filesystem::path folder = drawing ? drawing->fileURL().parent_path() : video.parent_path();
        platform::ErrorPtr copyError;
        auto saved = CanvasExporter::copyNumbered(video, folder, copyError);
        // Returning here skips the removal below, so a video that could not be copied stays in its
        // temporary folder.
        if (!saved) return recorder.presentError(copyError, "Recording");
        std::filesystem::remove_all(video.parent_path(), ignored);
        recorder.lastRecording_ = *saved;
        platform::logInfo("recording saved: " + saved->string());
        screen->feedback().presentAlert("Recording saved",
                                        localizedFormat("“%@” is in the folder of this drawing.",
                                                        {saved->filename().string()}));
    });
    if (screen_.isViewLoaded() && screen_.view()->window()) {
        const auto window = screen_.view()->window()->bounds().size;
        // Four fifths of the window, in whole units: 1280 by 800 gives 1024 by 640. Without a
        // window the preview keeps its own size.
        preview->preferredContentSize = {std::floor(window.width * 0.8), std::floor(window.height * 0.8)};
    }
    ViewControllerUtils::presentViewController(screen_, preview, true, {});
}

}  // namespace lumigra
