#pragma once

// Sharing drawings from the files screen without opening them. One drawing gets the
// Export menu (PNG, JPEG, PSD, the zipped drawing file, transparent PNG); several get
// the share sheet, whose own rows export them as a transparent PNG, a zipped drawing
// file or a PSD, copy them or save them as PNG. Each export is written into a new
// private folder first and then handed on: by default to a folder the user picks, where
// a name already taken gets a number.

#include "canvas/screen/CanvasExporter.h"
#include "library/disk/LibraryURL.h"
#include "platform/foundation/Hook.h"
#include "platform/view/controls/Button.h"
#include "platform/view/share/ActivityViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::library {

class FilesSharing {
public:
    using Row = CanvasExporter::Row;
    // The Export menu's rows, in order: the canvas's own menu, so a drawing exports alike
    // from either place.
    static std::vector<Row> menuRows();
    // The share sheet's own rows for several drawings, in order.
    static std::vector<Row> sheetRows();

    // The export files of the shared items for that activity, named after the drawings
    // (a repeated name gets a number); `problem` says why something could not be
    // written, and nothing is handed on then.
    struct Written {
        std::vector<Path> files;
        std::string problem;
    };
    static Written writeExports(const std::vector<platform::SharedItem>& items, const std::string& activityType);

    // What happens to written exports; by default a folder picker over `presenter`.
    using ExportedFiles = void(platform::ViewController& presenter, const std::vector<Path>& files);
    static platform::Hook<ExportedFiles>& exportedFilesHook();

    // The export activity of a row: writes the exports off the main thread, then hands
    // them on; a failure is told to the user from the presenting screen.
    static std::shared_ptr<platform::Activity> activity(const Row& row);
    // The Export menu for the drawings; `chosen` runs first when a row is picked.
    static std::shared_ptr<platform::Menu> exportMenu(const std::vector<Path>& drawings, std::function<void()> chosen,
                                                      std::function<std::shared_ptr<platform::ViewController>()> presenter);
    // The share sheet for the drawings (presented by the caller).
    static std::shared_ptr<platform::ActivityViewController> shareSheet(const std::vector<Path>& drawings);
};

}  // namespace lumigra::library
