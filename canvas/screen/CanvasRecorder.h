#pragma once

// Screen recording from the canvas menu: the user confirms, the whole window's frames are encoded into a private
// temporary folder while they draw (the dock shows a stop button), and when they stop the video, named after the
// drawing, plays in a preview whose "Save" copies it beside the drawing under a free name and "Discard" removes it.

#include "platform/foundation/Error.h"

#include <filesystem>
#include <optional>

namespace lumigra {

class CanvasViewController;

class CanvasRecorder {
public:
    explicit CanvasRecorder(CanvasViewController& screen) : screen_(screen) {}

    bool isRecording() const;
    // Asks ("Recording screen"), then records; nothing while recording; says so when video cannot be encoded.
    void startRecording();
    // Records at once, without asking (what the confirmation runs); a recording that cannot start is reported.
    void beginRecording();
    // Ends the recording and, once the video is written, shows it in the preview; nothing when none runs.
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
