#pragma once

// What the files screen does to drawings on disk: delete (to the trash, or for good in
// the trash), move to another folder, duplicate, rotate and rename. Each call reads the
// options it needs from its arguments only: what the screen offered when the user
// acted is what happens, whatever the screen shows by the time the work runs. The work
// is coordinated through LibraryFileOperations, so the screens presenting the folders
// hear of it; completions run on the main queue.

#include "library/operations/LibraryFileOperations.h"
#include "library/screens/files/FilesOptions.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::library {

class FilesActions {
public:
    using Completion = std::function<void()>;
    // Told what a batch left undone (an empty report when nothing was to be done).
    using ReportCompletion = std::function<void(const BatchReport&)>;

    // Into the trash, or removed for good when the options say so (the trash folder).
    // Given a progress, a large batch is paced and may be stopped (LibraryFileOperations.h).
    static void deleteFiles(const std::vector<Path>& files, FilesOptions options, const Presenter& presenter,
                            ReportCompletion completion = {}, LibraryFileOperations::Progress progress = nullptr);
    // Drawings already in `folder` stay as they are; the others take free names there.
    static std::vector<Path> moveFiles(const std::vector<Path>& files, const Path& folder, const Presenter& presenter,
                                       ReportCompletion completion = {},
                                       LibraryFileOperations::Progress progress = nullptr);
    // A copy beside the drawing under its next free numbered name (answered at once).
    static Path duplicateFile(const Path& file, const Presenter& presenter, Completion completion = {});
    // The angle taken modulo a full turn, in (-π, π]; a turn that comes to nothing
    // (under 0.01 rad) leaves the file untouched.
    static double effectiveRotation(double radians);
    // Turns an unopened drawing; false when nothing was to be done or the format cannot.
    static bool rotateFile(const Path& file, double radians);
    // A new title for the drawing (its extension kept); nullopt when the name is not
    // usable or is taken. The drawing's path afterwards otherwise.
    static std::optional<Path> renameFile(const Path& file, const std::string& title, const Presenter& presenter);
};

}  // namespace lumigra::library
