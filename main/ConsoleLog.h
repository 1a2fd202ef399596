#pragma once

// A release build keeps what it writes to the console in "logs/console <launch time>.log"
// in the data folder, one file per launch, so a problem a user reports can be read back
// later. Everything written to standard error from then on lands in the file and still
// reaches the console it went to before (a terminal, a test's capture, the journal).

#include <filesystem>
#include <optional>

namespace lumigra {

class ConsoleLog {
public:
    // Starts copying standard error into a new file of `folder` (the data folder's "logs"
    // when empty); the file's path, or nullopt when the folder or file cannot be made.
    static std::optional<std::filesystem::path> redirectConsole(const std::filesystem::path& folder = {});
};

}  // namespace lumigra
