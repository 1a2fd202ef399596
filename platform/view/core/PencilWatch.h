#pragma once

// Whether a pen has been seen in this run, for the stylus settings: the first pen touch
// and the first hovering pen are each announced once, with a notification of the default
// centre (the application as the sender). Windows report every pen event here; neither
// flag ever goes back.
//
// The pen's own gestures are reported here too: a click of its side button (the desktop's
// stand-in for a tap on the pen), acted on as the user's preferred tap action says, and
// the end it is held by, announced whenever it turns from the tip to the eraser end or
// back, {"kIsEraser": bool}.

#include <atomic>
#include <string>

namespace lumigra::platform {

class PencilWatch {
public:
    static constexpr const char* kDidConnectPencilNotification = "UIApplicationDidConnectPencilNotification";
    static constexpr const char* kDidRecognizeHoveringPencilNotification =
        "UIApplicationDidRecognizeHoveringPencilNotification";

    static PencilWatch& shared();

    static constexpr const char* kDidTapNotification = "PencilWatchPencilDidTapNotification";
    static constexpr const char* kEndDidChangeNotification = "PencilWatchPencilEndDidChangeNotification";

    // What a tap on the pen does: "switchEraser" (the default), "switchPrevious",
    // "showColorPalette" or "ignore".
    static constexpr const char* kPreferredTapActionSwitchEraser = "switchEraser";
    static constexpr const char* kPreferredTapActionSwitchPrevious = "switchPrevious";
    static constexpr const char* kPreferredTapActionShowColorPalette = "showColorPalette";
    static constexpr const char* kPreferredTapActionIgnore = "ignore";

    // A pen event: touching the surface, or hovering over it without touching.
    void sawPencil(bool hovering);
    // The end of the pen an event came from; announced when it changed.
    void sawPencilEnd(bool eraser);
    bool isEraserEnd() const { return eraserEnd_; }
    // The pen's side button was clicked.
    void pencilDidTap();
    const std::string& preferredTapAction() const { return preferredTapAction_; }
    void setPreferredTapAction(std::string action) { preferredTapAction_ = std::move(action); }

    bool isPencilConnected() const { return pencilConnected_; }
    bool featuresHover() const { return featuresHover_; }

    // Tests: as at the start of a run.
    void resetForTesting();

private:
    std::atomic<bool> pencilConnected_{false};
    std::atomic<bool> featuresHover_{false};
    bool eraserEnd_ = false;
    std::string preferredTapAction_ = kPreferredTapActionSwitchEraser;
};

}  // namespace lumigra::platform
