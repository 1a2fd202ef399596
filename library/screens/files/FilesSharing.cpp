/*
 * Exports drawings from the files screen, through a menu or a share sheet. Both wrap each drawing
 * in a `DrawingShareSource` and build their entries with `activity`. Once chosen, an entry writes
 * temporary files on a serial background queue with `writeExports`, then returns to the main
 * queue. There the files are opened in another program or handed to `exportedFilesHook`, which by
 * default asks for a folder and copies them into it. Problems travel as text, where an empty
 * string means success.
 */
#include "library/screens/files/FilesSharing.h"

#include "canvas/screen/CanvasExporter.h"
#include "documents/export/DocumentPSDExport.h"
#include "documents/lmz/LMZContainer.h"
#include "documents/share/ActivityTypes.h"
#include "documents/zip/FileWrapperZip.h"
#include "library/screens/files/DrawingShareSource.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileWrapper.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/share/DocumentPickerViewController.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/ActivityActions.h"

#include <fstream>
#include <map>

namespace lumigra::library {

namespace {

// An unset or empty HOME falls back to the temporary folder, so the pickers still get a starting
// place.
Path homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? Path(home) : std::filesystem::temp_directory_path();
}

// Any type not named here gets .png, which includes the open-in and transparent background rows.
std::string extensionFor(const std::string& type) {
    if (type == kExportJPEGActivityType) return ".jpeg";
    if (type == kExportPSDActivityType) return ".psd";
    if (type == kExportLMZActivityType) return ".lmz";
    return ".png";
}

// A native package zipped into the drawing file format, with its stored thumbnail.
std::string zipPackage(const Path& package, const Path& target) {
    // Each step returns its own reason on failure, and the target is written only after reading
    // and zipping have both worked.
    platform::ErrorPtr error;
    auto root = platform::FileWrapper::readFromPath(package, &error);
    if (!root) return "the drawing could not be read";
    auto archive = compressedData(*root);
    if (!archive) return "the drawing could not be zipped";
    std::vector<std::uint8_t> thumbnail;
    // The thumbnail is optional: if it can't be opened, the vector stays empty and the file is
    // still written.
    if (std::ifstream in(package / "QuickLook" / "Thumbnail.png", std::ios::binary); in)
        thumbnail.assign(std::istreambuf_iterator<char>(in), {});
    const auto data = lmzFileData(thumbnail, *archive);
    auto written = platform::writeFileAtomically(target, data);
    return written ? std::string() : written.error()->localizedDescription();
}

// One drawing's export of a file kind (zipped file, PSD); empty when written.
std::string writeFileExport(const Path& drawing, const std::string& type, const Path& target) {
    // PSD is decided by the type asked for, before looking at what is on disk. For other types the
    // drawing's form decides: a folder is zipped, a plain file is copied as it is.
    if (type == kExportPSDActivityType) {
        std::string reason;
        auto psd = psdDrawingForDocumentAtURL(drawing, &reason);
        if (!psd) return "it could not be made into a PSD: " + reason;
        auto written = createPSDFile(*psd, target);
        return written.written() ? std::string() : "the PSD file could not be written: " + written.reason;
    }
    // With an error code passed in, a failed check gives false instead of throwing. A missing
    // drawing therefore goes on to the copy, which reports the reason.
    std::error_code code;
    if (std::filesystem::is_directory(drawing, code)) return zipPackage(drawing, target);
    // With no copy options an existing target is an error, so nothing is overwritten here.
    if (!std::filesystem::copy_file(drawing, target, std::filesystem::copy_options::none, code))
        return "it could not be copied: " + code.message();
    return {};
}

// Presents an alert, so call it on the main queue. The log gets the same text as the alert.
void tellProblem(platform::ViewController& presenter, const std::string& problem) {
    platform::logError("🛑 Export: " + problem);
    auto alert = platform::AlertController::alertControllerWithTitle(localizedValue("Export"), problem);
    alert->addAction(platform::AlertAction::actionWithTitle(localizedValue("OK"), platform::AlertActionStyle::Cancel, {}));
    ViewControllerUtils::presentViewController(presenter, alert, true, {});
}

}  // namespace

std::vector<FilesSharing::Row> FilesSharing::menuRows() { return CanvasExporter::menuRows(); }

// Titles are plain keys here; `activity` passes them through `localizedValue`.
std::vector<FilesSharing::Row> FilesSharing::sheetRows() {
    return {{"Open in...", kOpenInActivityType},
            {"Transparent background", kExportTransparentPNGActivityType},
            {"Lumigra file format", kExportLMZActivityType},
            {"PSD", kExportPSDActivityType}};
}

// The result is all or nothing: the first failure stops the loop and returns a problem with an
// empty file list, so callers check `problem` before using `files`.
FilesSharing::Written FilesSharing::writeExports(const std::vector<platform::SharedItem>& items, const std::string& type) {
    Written out;
    const Path folder = platform::AppPaths::makeTemporarySubdirectory("export");
    // Counts how often each name has come up. Three drawings called Cat become Cat, Cat 2 and Cat
    // 3: the count before each is 0, 1 and 2, and a suffix is added only above 0.
    std::map<std::string, int> taken;
    for (const auto& shared : items) {
        // The name is the item's subject, else the file's own name without its extension, else
        // Lumigra for data that has no subject.
        std::string stem = shared.subject.empty() ? "Lumigra" : shared.subject;
        if (shared.item.isFile() && shared.subject.empty()) stem = syncURL(shared.item.file()).stem().string();
        // Two drawings of one name (from different folders) never overwrite each other.
        if (const int seen = taken[stem]++; seen > 0) stem += " " + std::to_string(seen + 1);
        const Path target = folder / (stem + extensionFor(type));
        std::string problem;
        if (shared.item.isFile()) {
            // Items that are files are converted or copied by type, while data items below are
            // written byte for byte, with the type giving only the extension.
            problem = writeFileExport(shared.item.file(), type, target);
        } else if (shared.item.isData() && !shared.item.data().empty()) {
            auto written = platform::writeFileAtomically(target, shared.item.data());
            if (!written) problem = written.error()->localizedDescription();
        } else {
            // Reached by empty data too, so an empty picture is reported rather than written as a
            // file of no bytes.
            problem = "there is nothing to export";
        }
        if (!problem.empty()) {
            // The name goes in front so that the message tells which of several drawings failed.
            out.problem = stem + ": " + problem;
            out.files.clear();
            return out;
        }
        out.files.push_back(target);
    }
    return out;
}

platform::Hook<FilesSharing::ExportedFiles>& FilesSharing::exportedFilesHook() {
    static platform::Hook<ExportedFiles> hook{[](platform::ViewController& presenter, const std::vector<Path>& files) {
        auto picker = platform::DocumentPickerViewController::forExporting(homeFolder());
        // The picker may outlive the screen that showed it, so the callback holds that screen
        // weakly and does nothing once it is gone.
        std::weak_ptr<platform::ViewController> weak = presenter.self<platform::ViewController>();
        // The file list is captured by value, because the choice comes after this function has
        // returned and the caller's list may be gone.
        picker->didPickDocumentsAtURLs = [weak, files](platform::DocumentPickerViewController&,
                                                       const std::vector<std::filesystem::path>& folders) {
            auto shown = weak.lock();
            if (!shown || folders.empty()) return;
            for (const auto& file : files) {
                platform::ErrorPtr error;
                // All files go to the first folder picked. A failure stops the loop, and copies
                // made before it stay there.
                if (!CanvasExporter::copyNumbered(file, folders.front(), error)) {
                    tellProblem(*shown, error->localizedDescription());
                    return;
                }
            }
        };
        ViewControllerUtils::presentViewController(presenter, picker, true, {});
    }};
    return hook;
}

std::shared_ptr<platform::Activity> FilesSharing::activity(const Row& row) {
    // The type is copied into the block, since `row` is only a reference and the activity is used
    // long after this call.
    return std::make_shared<platform::BlockActivity>(
        row.activityType, localizedValue(row.title),
        [type = row.activityType](const std::vector<platform::SharedItem>& items, platform::ViewController& presenter,
                                  platform::Activity::Finished finished) {
            std::weak_ptr<platform::ViewController> weak = presenter.self<platform::ViewController>();
            // Zipping and PSD layers take time: the window stays live meanwhile.
            static auto queue = platform::DispatchQueue::makeSerial("library.exports");
            // The queue is static, so all activities share it and exports run one after another.
            // Everything the work needs is captured by value, with the presenter held weakly.
            queue->async([items, type, weak, finished] {
                auto written = writeExports(items, type);
                // Alerts and pickers belong on the main queue. Each path below calls `finished`
                // once, even if the presenter is gone, so whoever started the activity gets its
                // answer.
                platform::DispatchQueue::main()->async([written, weak, finished, type] {
                    auto shown = weak.lock();
                    if (!written.problem.empty()) {
                        if (shown) tellProblem(*shown, written.problem);
                        finished(false, platform::Error::make("LumigraErrorDomain", 0, written.problem));
                        return;
                    }
                    if (type == kOpenInActivityType) {
                        // The pictures go to the program the desktop picks for each.
                        for (const auto& file : written.files) {
                            // No opener set counts the same as an opener that returns false. The
                            // first picture that can't be opened ends the loop, so later ones are
                            // not tried.
                            if (CanvasExporter::fileOpener() && CanvasExporter::fileOpener()(file)) continue;
                            const std::string problem = localizedValue("No program could open the picture.");
                            if (shown) tellProblem(*shown, problem);
                            finished(false, platform::Error::make("LumigraErrorDomain", 0, problem));
                            return;
                        }
                    } else if (shown) {
                        // The hook returns nothing, so its outcome doesn't reach `finished`. By
                        // default it only presents the picker, and success is reported before a
                        // folder is chosen.
                        exportedFilesHook()(*shown, written.files);
                    }
                    finished(true, nullptr);
                });
            });
        });
}

// `chosen` may be empty, which is checked when an action fires. A row for which no action can be
// made is left out of the menu.
std::shared_ptr<platform::Menu> FilesSharing::exportMenu(
    const std::vector<Path>& drawings, std::function<void()> chosen,
    std::function<std::shared_ptr<platform::ViewController>()> presenter) {
    std::vector<std::shared_ptr<platform::ActivityItemSource>> sources;
    // One source per drawing, and every row is given the same list, so each kind of export covers
    // the whole selection.
    for (const auto& drawing : drawings) sources.push_back(std::make_shared<DrawingShareSource>(drawing));
    auto menu = std::make_shared<platform::Menu>();
    menu->title = localizedValue("Export");
    for (const auto& row : menuRows())
        if (auto action = ActionUtils::actionWithActivity(
                activity(row), sources, [chosen](const platform::MenuAction&) { if (chosen) chosen(); }, presenter))
            menu->children.push_back(*action);
    return menu;
}

std::shared_ptr<platform::ActivityViewController> FilesSharing::shareSheet(const std::vector<Path>& drawings) {
    std::vector<std::shared_ptr<platform::ActivityItemSource>> sources;
    for (const auto& drawing : drawings) sources.push_back(std::make_shared<DrawingShareSource>(drawing));
    std::vector<std::shared_ptr<platform::Activity>> activities;
    for (const auto& row : sheetRows()) activities.push_back(activity(row));
    auto sheet = platform::ActivityViewController::create(sources, activities);
    sheet->saveRoot = homeFolder();
    sheet->cancelTitle = localizedValue("Cancel");
    // The width is fixed and the height comes from the sheet itself, asked for after its
    // activities and cancel title are in place.
    sheet->preferredContentSize = platform::Size(320, sheet->fittingHeight());
    return sheet;
}

}  // namespace lumigra::library
