/*
 * Carries out the files screen's actions by checking the arguments, dropping work that would
 * change nothing, and handing the rest to LibraryFileOperations or, for turning, to the document
 * formats. Completions are wrapped so that they are queued on the main queue, including when there
 * was nothing to do. Renaming and turning take no completion and answer through their return
 * value.
 */
#include "library/screens/files/FilesActions.h"

#include "documents/formats/LMZDocument.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/screens/files/FilesImport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <cmath>
#include <numbers>

namespace lumigra::library {

namespace {
// The result can be called even when no completion was given; the check is made when the work
// ends.
LibraryFileOperations::Completion onMain(FilesActions::Completion completion) {
    return [completion = std::move(completion)] {
        if (completion) platform::DispatchQueue::main()->async(completion);
    };
}
LibraryFileOperations::ReportCompletion reportOnMain(FilesActions::ReportCompletion completion) {
    return [completion = std::move(completion)](const BatchReport& report) {
        // The report is copied into the queued block, because the reference may not outlive this
        // call.
        if (completion) platform::DispatchQueue::main()->async([completion, report] { completion(report); });
    };
}
}  // namespace

void FilesActions::deleteFiles(const std::vector<Path>& files, FilesOptions options, const Presenter& presenter,
                               ReportCompletion completion, LibraryFileOperations::Progress progress) {
    if (files.empty()) {
        // The empty case goes through the queue too, so the completion is deferred just as after
        // real work.
        reportOnMain(std::move(completion))(BatchReport{});
        return;
    }
    if (hasOption(options, FilesOptionDeletePermanently)) {
        LibraryFileOperations::removeFiles(files, presenter, reportOnMain(std::move(completion)), std::move(progress));
        return;
    }
    // The trash is made the first time something goes into it.
    std::error_code error;
    std::filesystem::create_directories(LibraryLayout::trashURL(), error);
    LibraryFileOperations::trashFiles(files, presenter, reportOnMain(std::move(completion)), std::move(progress));
}

std::vector<Path> FilesActions::moveFiles(const std::vector<Path>& files, const Path& folder, const Presenter& presenter,
                                          ReportCompletion completion, LibraryFileOperations::Progress progress) {
    std::vector<Path> moving;
    // Moving /A/x and /B/y to /B passes on only /A/x.
    for (const auto& file : files)
        if (!isEqualToURL(file.parent_path(), folder)) moving.push_back(file);
    if (moving.empty()) {
        reportOnMain(std::move(completion))(BatchReport{});
        return {};
    }
    return LibraryFileOperations::moveFiles(moving, folder, presenter, reportOnMain(std::move(completion)),
                                            std::move(progress));
}

Path FilesActions::duplicateFile(const Path& file, const Presenter& presenter, Completion completion) {
    // The target is the drawing's own folder, so its present name is taken there. An empty path
    // comes back when no copy was named.
    auto copies = LibraryFileOperations::copyFiles({file}, file.parent_path(), presenter, onMain(std::move(completion)));
    return copies.empty() ? Path() : copies.front();
}

double FilesActions::effectiveRotation(double radians) {
    if (!std::isfinite(radians)) return 0;
    constexpr double turn = 2 * std::numbers::pi;
    // fmod keeps the sign and leaves an angle within one turn either way, so a single correction
    // is enough: 3π/2 becomes -π/2, and -π becomes π. Infinite and NaN angles have already come
    // back as 0.
    double angle = std::fmod(radians, turn);
    if (angle > std::numbers::pi) angle -= turn;
    if (angle <= -std::numbers::pi) angle += turn;
    return std::abs(angle) < 0.01 ? 0 : angle;
}

bool FilesActions::rotateFile(const Path& file, double radians) {
    const double angle = effectiveRotation(radians);
    // Comparing with exactly 0 is sound, since effectiveRotation answers a plain 0 for every turn
    // that is too small.
    if (angle == 0) return false;
    // A package folder is turned as one, whatever its extension says (drawings made for
    // an activity are packages named like zipped files).
    std::error_code code;
    // The error_code form answers false for a path that cannot be examined and does not throw.
    if (std::filesystem::is_directory(file, code)) LMTDocument::rotateDocumentAtURL(file, angle);
    else if (file.extension() == ".lmz") LMZDocument::rotateDocumentAtURL(file, angle);
    else {
        platform::logWarning("Lumigra cannot turn " + file.filename().string() + " without opening it");
        return false;
    }
    return true;
}

std::optional<Path> FilesActions::renameFile(const Path& file, const std::string& title, const Presenter& presenter) {
    std::string cleaned = FilesImport::cleanedName(title + file.extension().string());
    // The extension went through the cleaning with the title, so this makes sure it came out
    // unchanged.
    if (cleaned.empty() || Path(cleaned).extension() != file.extension()) return std::nullopt;
    const Path target = file.parent_path() / cleaned;
    // An unchanged name counts as success without any move, and must be tested before the check
    // for taken names, which would find the drawing itself.
    if (isEqualToURL(target, file)) return file;
    if (itemExists(target) || itemExists(ubiquitousURL(target))) return std::nullopt;
    platform::FileCoordinator coordinator(presenter);
    bool done = false;
    // The callback writes to a local by reference and the result is read straight after, so this
    // relies on the callback running before moveFile returns. Success means that the target
    // exists.
    LibraryFileOperations::moveFile(file, target, coordinator, LibraryFileOperations::defaultTimeout(),
                                    [&] { done = itemExists(target); });
    return done ? std::optional<Path>(target) : std::nullopt;
}

}  // namespace lumigra::library
