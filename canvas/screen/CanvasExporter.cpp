#include "canvas/screen/CanvasExporter.h"

#include "canvas/screen/CanvasViewController.h"
#include "canvas/screen/ShareSheetPresentation.h"
#include "documents/Document.h"
#include "documents/export/DocumentPSDExport.h"
#include "documents/share/ActivityTypes.h"
#include "documents/share/DocumentActivityItemSource.h"
#include "documents/share/ExportPatternsPropertyListActivity.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/view/share/DocumentPickerViewController.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/foundation/Localization.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/controls/SimpleControls.h"
#include "ui/screens/ViewControllerUtils.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace lumigra {

namespace {

platform::ErrorPtr exportError(const std::string& description) {
    return platform::Error::make("LumigraErrorDomain", 0, description);
}

std::filesystem::path userFolder(const std::shared_ptr<Document>& document) {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    return document ? document->fileURL().parent_path() : std::filesystem::current_path();
}

// The name an export of that type is written under: the drawing's own name, number and
// all, so exports of several drawings stay apart wherever they are saved.
std::string exportFileName(const std::string& type, const std::filesystem::path& drawing) {
    if (type == kExportLMZActivityType) return drawing.filename().string();
    std::string name = drawing.stem().string();
    if (name.empty() || name.front() == '.') name = "Lumigra";
    if (type == kExportJPEGActivityType) return name + ".jpeg";
    if (type == kExportPSDActivityType) return name + ".psd";
    return name + ".png";
}

}  // namespace

std::vector<CanvasExporter::Row> CanvasExporter::menuRows() {
    return {{"PNG", kExportPNGActivityType},
            {"JPEG", kExportJPEGActivityType},
            {"PSD", kExportPSDActivityType},
            {"Lumigra file format", kExportLMZActivityType},
            {"Transparent background", kExportTransparentPNGActivityType}};
}

std::optional<std::filesystem::path> CanvasExporter::copyNumbered(const std::filesystem::path& file,
                                                                  const std::filesystem::path& folder,
                                                                  platform::ErrorPtr& error) {
    auto fail = [&](const std::string& reason) -> std::optional<std::filesystem::path> {
        error = exportError(localizedFormat("The export could not be saved in %1$@: %2$@", {folder.string(), reason}));
        return std::nullopt;
    };
    // Copied whole into a hidden file beside the target first, then given its name with
    // link(), which never replaces a file: a copy cut off halfway never shows under the
    // name, and a name taken meanwhile moves on to the next number.
    std::string hidden = (folder / ".export-XXXXXX").string();
    const int fd = ::mkstemp(hidden.data());
    if (fd < 0) return fail(std::strerror(errno));
    ::close(fd);
    std::error_code code;
    if (!std::filesystem::copy_file(file, hidden, std::filesystem::copy_options::overwrite_existing, code)) {
        ::unlink(hidden.c_str());
        return fail(code.message());
    }
    const std::string stem = file.stem().string(), extension = file.extension().string();
    for (int number = 1; number < 100000; ++number) {
        const std::filesystem::path target =
            folder / (number == 1 ? file.filename().string() : stem + " " + std::to_string(number) + extension);
        if (::link(hidden.c_str(), target.c_str()) == 0) {
            ::unlink(hidden.c_str());
            return target;
        }
        if (errno != EEXIST) {
            const std::string reason = std::strerror(errno);
            ::unlink(hidden.c_str());
            return fail(reason);
        }
    }
    ::unlink(hidden.c_str());
    return fail("every name is taken");
}

void CanvasExporter::writeExport(const std::string& type, Completion completion) {
    auto document = screen_.document();
    auto finish = [completion](Result result) {
        if (completion) completion(result);
    };
    if (!document) return finish({std::nullopt, exportError(localizedValue("There is no drawing to export."))});
    const std::filesystem::path folder = platform::AppPaths::makeTemporarySubdirectory("export");
    // Without a private folder the export would land in whatever the working folder is.
    if (folder.empty())
        return finish({std::nullopt, exportError(localizedFormat("The export could not be written: %@",
                                                                 {localizedValue("no temporary folder could be made")}))});
    const std::filesystem::path target = folder / exportFileName(type, document->fileURL());
    if (type == kExportPSDActivityType) {
        std::string reason;
        // The pixels are taken from the canvas here, on the main thread.
        auto drawing = psdDrawingForDocument(*document, &reason);
        if (!drawing) return finish({std::nullopt, exportError(localizedFormat("The drawing could not be made into a PSD: %@", {localizedValue(reason)}))});
        writePSDWithProgress(std::make_shared<PSDDrawing>(std::move(*drawing)), target, finish);
        return;
    }
    if (type == kExportLMZActivityType) {
        // The file is shared as it is on disk: the latest changes go there first.
        auto copy = [document, target, finish](bool saved) {
            if (!saved) {
                const auto& error = document->lastError();
                return finish({std::nullopt, exportError(
                                  error ? localizedFormat("The drawing could not be saved, so it was not shared: %@",
                                                          {error->localizedDescription()})
                                        : localizedValue("The drawing could not be saved, so it was not shared."))});
            }
            std::error_code code;
            if (!std::filesystem::copy_file(document->fileURL(), target, std::filesystem::copy_options::none, code))
                return finish({std::nullopt, exportError(localizedFormat("The drawing could not be copied: %@", {code.message()}))});
            finish({target, nullptr});
        };
        if (!document->hasUnsavedChanges()) return copy(true);
        document->saveToURL(document->fileURL(), platform::SaveOperation::ForOverwriting, copy);
        return;
    }
    DocumentActivityItemSource source(document);
    platform::ActivityItem item = source.itemForActivityType(type);
    if (!item.isData() || item.data().empty())
        return finish({std::nullopt, exportError(localizedValue("The drawing could not be rendered."))});
    platform::FileResult written = platform::writeFileAtomically(target, item.data());
    if (!written) return finish({std::nullopt, exportError(localizedFormat("The export could not be written: %@", {written.error()->localizedDescription()}))});
    finish({target, nullptr});
}

void CanvasExporter::writePSDWithProgress(std::shared_ptr<PSDDrawing> drawing, const std::filesystem::path& target,
                                          std::function<void(Result)> finish) {
    // A large drawing takes a while to compress: the user sees how far it has come, and
    // may stop it.
    auto writer = std::make_shared<PSDWriter>();
    auto alert = platform::AlertController::alertControllerWithTitle(localizedValue("Processing..."), localizedValue("Please wait"));
    alert->addAction(platform::AlertAction::actionWithTitle(localizedValue("Cancel"), platform::AlertActionStyle::Cancel,
                                                            [writer](platform::AlertAction&) { writer->cancelled = true; }));
    // After the button: the bar sits above it.
    auto progress = AlertUtils::addProgressView(*alert);
    if (screen_.isViewLoaded() && screen_.view()->window()) ViewControllerUtils::presentViewController(screen_, alert, true, {});
    std::weak_ptr<platform::ProgressView> weakProgress = progress;
    auto setProgress = [weakProgress](double value) {
        platform::DispatchQueue::main()->async([weakProgress, value] {
            if (auto bar = weakProgress.lock()) bar->setProgress(value, true);
        });
    };
    // One export at a time, in order: each on this queue, off the main thread.
    static auto queue = platform::DispatchQueue::makeSerial("psd-export");
    queue->async([drawing, writer, target, finish, setProgress, alert] {
        // Steps: each layer, then the merged picture and the file.
        writer->layerWritten = [setProgress](std::size_t written, std::size_t count) {
            setProgress(double(written) / double(count + 1));
            platform::logInfo("psd export: " + std::to_string(written) + "/" + std::to_string(count + 1));
        };
        const PSDWriteResult written = createPSDFile(*drawing, target, writer.get());
        if (written.written()) {
            const std::string steps = std::to_string(drawing->layers.size() + 1);
            setProgress(1);
            platform::logInfo("psd export: " + steps + "/" + steps);
        }
        platform::DispatchQueue::main()->async([written, writer, target, finish, alert] {
            auto done = [written, writer, target, finish] {
                // A cancel that came after the last byte still wins: the user asked for
                // no file, so none is handed on.
                if (writer->cancelled || !written.written()) {
                    std::error_code code;
                    std::filesystem::remove_all(target.parent_path(), code);
                }
                if (writer->cancelled) {
                    platform::logInfo("psd export cancelled");
                    return finish({std::nullopt, nullptr, true});
                }
                if (!written.written())
                    return finish({std::nullopt, exportError(localizedFormat("The PSD file could not be written: %@",
                                                                               {localizedValue(written.reason)}))});
                finish({target, nullptr});
            };
            if (alert->presentingViewController() && !alert->isBeingDismissed()) alert->dismissViewControllerAnimated(true, done);
            else done();
        });
    });
}

void CanvasExporter::report(const std::string& message) {
    platform::logError("🛑 " + message);
    screen_.feedback().presentAlert("Export", message);
}

void CanvasExporter::exportWithActivityType(const std::string& type, Completion completion) {
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    writeExport(type, [weak, completion](const Result& result) {
        auto screen = weak.lock();
        // A cancel is the user's own choice: nothing to report, nothing to hand on.
        if (screen && !result.cancelled) {
            auto& exporter = screen->exports();
            if (!result.file) exporter.report(result.error ? result.error->localizedDescription() : localizedValue("The export failed."));
            else if (exporter.fileHandler) exporter.fileHandler(*result.file);
            else {
                // Where the user wants it: a folder of theirs; a taken name gets a number.
                auto document = screen->document();
                auto picker = platform::DocumentPickerViewController::forExporting(userFolder(document));
                const auto file = *result.file;
                picker->didPickDocumentsAtURLs = [weak, file](platform::DocumentPickerViewController&,
                                                             const std::vector<std::filesystem::path>& folders) {
                    auto shown = weak.lock();
                    if (!shown || folders.empty()) return;
                    platform::ErrorPtr error;
                    if (auto saved = copyNumbered(file, folders.front(), error))
                        shown->feedback().presentToast("Saved", "");
                    else shown->exports().report(error->localizedDescription());
                };
                ViewControllerUtils::presentViewController(*screen, picker, true, {});
            }
        }
        if (completion) completion(result);
    });
}

std::vector<std::shared_ptr<platform::Activity>> CanvasExporter::activities() {
    std::vector<std::shared_ptr<platform::Activity>> made;
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    // "Open in..." first: the picture handed to another program of the user's choice.
    made.push_back(std::make_shared<platform::BlockActivity>(
        kOpenInActivityType, "Open in...",
        [weak](const std::vector<platform::SharedItem>&, platform::ViewController&, platform::Activity::Finished finished) {
            auto screen = weak.lock();
            if (!screen) return finished(false, exportError(localizedValue("The drawing is closed.")));
            screen->exports().writeExport(kExportPNGActivityType, [finished](const Result& result) {
                if (!result.file) return finished(false, result.error);
                const bool opened = fileOpener() && fileOpener()(*result.file);
                finished(opened, opened ? nullptr : exportError(localizedValue("No program could open the picture.")));
            });
        }));
    const std::vector<Row> order{{"Transparent background", kExportTransparentPNGActivityType},
                                 {"Lumigra file format", kExportLMZActivityType},
                                 {"PSD", kExportPSDActivityType},
                                 {"PNG", kExportPNGActivityType},
                                 {"JPEG", kExportJPEGActivityType}};
    for (const auto& row : order)
        made.push_back(std::make_shared<platform::BlockActivity>(
            row.activityType, localizedValue(row.title),
            [weak, type = row.activityType](const std::vector<platform::SharedItem>&, platform::ViewController&,
                                            platform::Activity::Finished finished) {
                auto screen = weak.lock();
                if (!screen) return finished(false, exportError(localizedValue("The drawing is closed.")));
                screen->exports().exportWithActivityType(type, [finished](const Result& result) {
                    finished(result.file.has_value(), result.error);
                });
            }));
    // Last, for whoever makes patterns: the pattern tool's list as a file of its own.
    made.push_back(std::make_shared<ExportPatternsPropertyListActivity>(
        [](const std::filesystem::path& file) { return fileOpener() && fileOpener()(file); }));
    return made;
}

std::function<bool(const std::filesystem::path&)>& CanvasExporter::fileOpener() {
    // The desktop chooses the program: through its portal when sandboxed, else as
    // xdg-open would; the path goes over as a file address, never through a shell.
    // Display servers without desktop services (a bare X server, a headless session)
    // hand it to xdg-open directly, the path its one argument.
    static std::function<bool(const std::filesystem::path&)> open = [](const std::filesystem::path& file) {
        const QString path = QString::fromStdString(file.string());
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return true;
        return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
    };
    return open;
}

std::shared_ptr<platform::ActivityViewController> CanvasExporter::presentShareActivities() {
    auto document = screen_.document();
    if (!document) return nullptr;
    auto sheet = platform::ActivityViewController::create({std::make_shared<DocumentActivityItemSource>(document)},
                                                          activities());
    sheet->saveRoot = userFolder(document);
    sheet->cancelTitle = localizedValue("Cancel");
    sheet->preferredContentSize = platform::Size(320, sheet->fittingHeight());
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    if (!shareSheetPresentation_)
        shareSheetPresentation_ = ShareSheetPresentation::make([weak]() -> std::shared_ptr<platform::View> {
            auto screen = weak.lock();
            return screen ? screen->chrome().menuButton : nullptr;
        });
    sheet->modalPresentationStyle = platform::ModalPresentationStyle::Custom;
    sheet->transitioningDelegate = shareSheetPresentation_;
    sheet->completionWithItemsHandler = [weak](const std::string& type, bool completed, platform::ErrorPtr error) {
        auto screen = weak.lock();
        // A failure is never dropped: the exports report their own, the sheet's and the
        // patterns list's are reported here.
        const bool reportsItself = type.rfind("com.nimbrel.", 0) == 0 && type != kExportPatternsPropertyListActivityType;
        if (screen && !type.empty() && !completed && error && !reportsItself)
            screen->exports().report(error->localizedDescription());
        // Sent: the bird flies off with its sound.
        if (screen && completed) ViewControllerUtils::presentBirdAnimation(*screen);
    };
    ViewControllerUtils::presentViewController(screen_, sheet, true, {});
    return sheet;
}

}  // namespace lumigra
