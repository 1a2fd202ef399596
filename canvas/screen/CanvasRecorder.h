#pragma once

// Screen recording from the canvas menu: the user confirms, the window's frames are
// encoded while they draw (the dock shows a stop button), and the video is put beside the
// drawing under a free name when they stop.

#include "platform/foundation/Error.h"

#include <filesystem>
#include <optional>

namespace lumigra {

class CanvasViewController;

class CanvasRecorder {
public:
    explicit CanvasRecorder(CanvasViewController& screen) : screen_(screen) {}

    bool isRecording() const;
    // Asks ("Recording screen"), then records; nothing while recording.
    void startRecording();
    // Records at once, without asking (what the confirmation runs).
    void beginRecording();
    // Ends the recording and saves the video beside the drawing; nothing when none runs.
    void stopRecording();

    // Where the last recording went (for the tests).
    const std::optional<std::filesystem::path>& lastRecording() const { return lastRecording_; }

private:
    void recordingDidStop(std::optional<std::string> path, platform::ErrorPtr error);
    void presentError(const platform::ErrorPtr& error, const std::string& title);
    CanvasViewController& screen_;
    std::optional<std::filesystem::path> lastRecording_;
};

}  // namespace lumigra
