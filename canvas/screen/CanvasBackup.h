#pragma once

// The backup of drawings as pictures: with the "backup" preference on, leaving a drawing
// puts a PNG of it into the app's folder under the user's pictures directory
// ("Lumigra"), one picture per visit, never over an earlier one.

#include "platform/foundation/Error.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace lumigra {

struct CanvasBackup {
    // The folder the pictures go to (made when the first one is written).
    static std::filesystem::path folder();
    // Writes the picture of the saved drawing file into the folder, off the main thread;
    // the completion runs on the main queue with the picture written, or the error. A
    // folder that cannot be made is told once per run, as a denied photo library would
    // be: later visits only log it and do not call the completion.
    using Completion = std::function<void(const std::optional<std::filesystem::path>& picture, const platform::ErrorPtr& error)>;
    static void backUpDrawingAtURL(const std::filesystem::path& drawing, Completion completion);
    // Whether the user asked for backups.
    static bool isEnabled();
    // Lets the next failure to make the folder be told again (a new run, for tests).
    static void forgetToldFailures();
};

}  // namespace lumigra
