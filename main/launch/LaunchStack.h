#pragma once

// What a plain launch shows once the launch tasks are done: the carousel, the folder's
// drawings over it, and the drawing over them. The drawing worked on last comes back
// on its canvas over its folder's drawings. A last drawing that no longer opens leaves
// its folder's drawings on screen, without a canvas. With no last drawing the folder
// opened last shows (else the first folder); in a narrow-and-tall window an empty one
// gets a new drawing at once. Without any folder the carousel shows.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

namespace library {
class RootSplitViewController;
}

struct LaunchStack {
    enum class Top { library, files, canvas, newDrawing };
    // How the last drawing fared: it opened, there is none (or it is gone), or it is
    // there but would not open.
    enum class LastDrawing { opened, missing, damaged };

    Top top = Top::library;
    // The folder whose drawings show under the canvas (or on their own), and where a
    // new drawing goes.
    std::optional<std::filesystem::path> folder;
    // The drawing on the canvas.
    std::optional<std::filesystem::path> drawing;

    // `documents`: the library's documents folder in use (on the device or the synced one).
    // `lastOpenedFolder`: the folder whose drawings were on screen last, if any.
    static LaunchStack plan(const std::optional<std::filesystem::path>& lastDrawing, LastDrawing state,
                            const std::optional<std::filesystem::path>& lastOpenedFolder,
                            const std::filesystem::path& documents, bool narrowWindow);
    // Puts the library's part of the stack on the root: the carousel centred on the
    // folder, with the folder's drawings over it when they are the top. The canvas (and
    // the drawings under it) show on the window's own stack, so the library under them
    // keeps just the carousel, and leaving the drawing's folder lands on it.
    void present(library::RootSplitViewController& root) const;
    // For reading: "library", "files", "canvas" or "new drawing".
    static std::string name(Top top);
};

}  // namespace lumigra
