/*
 * Decides what the launch shows, then puts the library's part of it on screen. plan works from its
 * arguments and the disk without touching the interface, and the first case that fits wins: opened
 * drawing, damaged drawing, last opened folder, first folder. present then applies the result to
 * the root controller.
 */
#include "main/launch/LaunchStack.h"

#include "documents/DocumentTypes.h"
#include "library/disk/LibraryLayout.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/root/RootSplitViewController.h"

#include <system_error>

namespace lumigra {

namespace fs = std::filesystem;
using library::LibraryLayout;

namespace {
std::optional<fs::path> firstUserFolder(const fs::path& documents) {
    auto folders = LibraryLayout::userFolders(documents);
    if (folders.empty()) return std::nullopt;
    LibraryLayout::sortFolders(folders);
    return folders.front();
}

bool holdsDrawings(const fs::path& folder) {
    for (const auto& entry : LibraryLayout::contentsOfDirectory(folder))
        if (filePredicate(entry)) return true;
    return false;
}
}  // namespace

LaunchStack LaunchStack::plan(const std::optional<fs::path>& lastDrawing, LastDrawing state,
                              const std::optional<fs::path>& lastOpenedFolder, const fs::path& documents, bool narrowWindow) {
    LaunchStack stack;
    if (lastDrawing && state == LastDrawing::opened) {
        stack.top = Top::canvas;
        stack.folder = lastDrawing->parent_path();
        stack.drawing = lastDrawing;
        return stack;
    }
    if (lastDrawing && state == LastDrawing::damaged) {
        // Its folder, where the user can see what became of it.
        stack.top = Top::files;
        stack.folder = lastDrawing->parent_path();
        return stack;
    }
    // A last drawing marked missing gets here too, just like none.
    std::error_code error;
    // With the error code, a folder that is gone or cannot be examined gives false instead of
    // throwing, and the first user folder takes its place.
    if (lastOpenedFolder && fs::is_directory(*lastOpenedFolder, error)) stack.folder = lastOpenedFolder;
    else stack.folder = firstUserFolder(documents);
    if (!stack.folder) return stack;
    // A folder without drawings gives newDrawing in a narrow window but files in a wide one; a
    // folder with drawings gives files in both.
    stack.top = narrowWindow && !holdsDrawings(*stack.folder) ? Top::newDrawing : Top::files;
    return stack;
}

void LaunchStack::present(library::RootSplitViewController& root) const {
    if (folder) root.folders()->setFocusedURL(*folder);
    // Top::canvas and Top::newDrawing also take the else branch, so the folder's screen is not put
    // on this root for them.
    if (top == Top::files && folder) root.presentViewControllers({library::RootSplitViewController::makeFolderScreen(*folder)}, false);
    else root.presentViewControllers({}, false);
}

std::string LaunchStack::name(Top top) {
    switch (top) {
        case Top::library: return "library";
        case Top::files: return "files";
        case Top::canvas: return "canvas";
        case Top::newDrawing: return "new drawing";
    }
    return {};
}

}  // namespace lumigra
