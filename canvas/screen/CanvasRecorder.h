#pragma once

// Screen recording from the canvas menu: the user confirms, then the whole window's
// frames (the chrome too) are encoded into a private temporary folder while they draw,
// and the dock shows a stop button. When they stop, the video is named after the drawing
// and played back in a preview: "Save" copies it into the drawing's folder under a free
// name (a taken name is numbered, never overwritten) and removes the private copy;
// "Discard" removes it. Nothing reaches the drawing's folder without "Save".

#include "platform/foundation/Error.h"

#include <filesystem>
#include <optional>

namespace lumigra {

class CanvasViewController;

class CanvasRecorder {
public:
    explicit CanvasRecorder(CanvasViewController& screen) : screen_(screen) {}

    bool isRecording() const;
    // Asks ("Recording screen"), then records; nothing while recording. Says so when this
    // system cannot encode video.
    void startRecording();
    // Records at once, without asking (what the confirmation runs); a recording that
    // cannot start is reported.
    void beginRecording();
    // Ends the recording and, once the video is written, shows it in the preview that
    // saves or discards it (a failed or empty recording is reported instead); nothing
    // when none runs.
    void stopRecording();

    // Where the last recording saved from the preview went (for the tests).
    const std::optional<std::filesystem::path>& lastRecording() const { return lastRecording_; }

private:
    void recordingDidStop(std::optional<std::string> path, platform::ErrorPtr error);
    void presentError(const platform::ErrorPtr& error, const std::string& title);
    CanvasViewController& screen_;
    std::optional<std::filesystem::path> lastRecording_;
};

}  // namespace lumigra
