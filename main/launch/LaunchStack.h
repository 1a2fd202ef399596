#pragma once

// What a plain launch shows once the launch tasks are done. The drawing worked on last
// comes back on its canvas over its folder's drawings. A last drawing that no longer
// opens leaves its folder's drawings on screen, without a canvas. With no last drawing
// the library shows, except in a narrow-and-tall window, where the first folder is
// where the user works: an empty one gets a new drawing at once.

#include <filesystem>
#include <optional>
#include <string>

namespace lumigra {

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
    static LaunchStack plan(const std::optional<std::filesystem::path>& lastDrawing, LastDrawing state,
                            const std::filesystem::path& documents, bool narrowWindow);
    // For reading: "library", "files", "canvas" or "new drawing".
    static std::string name(Top top);
};

}  // namespace lumigra
