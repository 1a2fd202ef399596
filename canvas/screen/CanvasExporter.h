#pragma once

// The drawing shared and exported from the canvas: PNG, JPEG, PNG with a transparent
// background, the drawing's own LMZ file and a layered PSD. Each export is written into
// a new private temporary folder (so never over an existing file) and then handed on:
// by default to a folder the user picks, where a name already taken gets a number. The
// drawing is saved first when the export is its file; a save that fails is told to the
// user and nothing is shared.

#include "documents/psd/PSDDrawing.h"
#include "platform/foundation/Error.h"
#include "platform/view/share/ActivityViewController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class CanvasViewController;

class CanvasExporter {
public:
    explicit CanvasExporter(CanvasViewController& screen) : screen_(screen) {}

    struct Row {
        std::string title, activityType;
    };
    // The Export menu's rows, in order: PNG, JPEG, PSD, LMZ, transparent PNG.
    static std::vector<Row> menuRows();

    // The file of one export, or why there is none: an error, or the user's cancel
    // (which is no failure and is not reported).
    struct Result {
        std::optional<std::filesystem::path> file;
        platform::ErrorPtr error;
        bool cancelled = false;
    };
    using Completion = std::function<void(const Result& result)>;
    // Writes the export of that activity type; the completion runs on the main queue.
    void writeExport(const std::string& activityType, Completion completion);
    // Writes it, then hands the file to `fileHandler`; a failure is told to the user.
    void exportWithActivityType(const std::string& activityType, Completion completion = {});
    // What happens to a written export. By default: a folder picker opens, and the file
    // is copied there, a taken name getting a number.
    std::function<void(const std::filesystem::path& file)> fileHandler;

    // The share sheet's own activities: "Open in..." (the picture opened by the program
    // the desktop picks, `fileOpener`), then transparent PNG, LMZ, PSD, PNG and JPEG,
    // each an export handed to `fileHandler`, and last "Patterns Plist" (the pattern
    // tool's list opened by `fileOpener`).
    static std::function<bool(const std::filesystem::path& file)>& fileOpener();
    std::vector<std::shared_ptr<platform::Activity>> activities();
    // The share sheet over the drawing, with the activities above, copy and save: a
    // panel as tall as its rows, hanging under the menu button (centred when the button is
    // not on screen) over the drawing, which stays in sight. Its Cancel button, Escape
    // and a click outside close it.
    std::shared_ptr<platform::ActivityViewController> presentShareActivities();

    // Copies the file into the folder under its own name, or "name 2.ext", "name 3.ext"
    // when taken, never over an existing file and never half-written under the name; the
    // path written, or nothing (with the error).
    static std::optional<std::filesystem::path> copyNumbered(const std::filesystem::path& file,
                                                             const std::filesystem::path& folder,
                                                             platform::ErrorPtr& error);

private:
    void report(const std::string& message);
    // Writes the PSD off the main thread under a "Processing..." alert whose bar follows
    // the layers written and whose Cancel (or Escape) stops the write; `finish` runs on
    // the main queue once the alert has gone. A cancelled or failed export leaves no file.
    void writePSDWithProgress(std::shared_ptr<PSDDrawing> drawing, const std::filesystem::path& target,
                              std::function<void(Result)> finish);
    CanvasViewController& screen_;
    // Presentations hold their delegate weakly: the sheet's lives here.
    std::shared_ptr<platform::TransitioningDelegate> shareSheetPresentation_;
};

}  // namespace lumigra
