#pragma once

// Why a drawing given to the program by path does not open, in the words the user is
// shown: checked on the path before anything reads it, and read from the reader's error
// after a failed read. Nothing here writes to the path.

#include "platform/foundation/Error.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lumigra {

struct OpenFailure {
    // Why the path cannot be opened as a drawing (missing, a plain folder, not one of our
    // formats, not readable); none when reading it may be tried.
    static std::optional<std::string> reasonBeforeReading(const std::filesystem::path& url);
    // Why reading it failed, for the error the reader gave.
    static std::string reasonAfterReading(const std::filesystem::path& url, const platform::ErrorPtr& error);
    // The error that carries a reason to the user (its localized description).
    static platform::ErrorPtr error(const std::string& reason);

    // The alert: "“name” could not be opened", the reason.
    static std::string title(const std::filesystem::path& url);
};

}  // namespace lumigra
