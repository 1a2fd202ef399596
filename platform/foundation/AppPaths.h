#pragma once

// Where the app keeps its files, following the XDG base directories: data
// ($XDG_DATA_HOME/lumigra), configuration ($XDG_CONFIG_HOME/lumigra), cache and state.
// When LUMIGRA_HOME is set (tests always set it) every folder lives under it instead:
// <home>/data, <home>/config, <home>/cache, <home>/state. Folders are created on first use.
//
// The temporary folder is the app's own (<cache>/tmp): clearing it never touches the
// shared system temporary directory.

#include <optional>
#include <string>

namespace lumigra::platform {

class AppPaths {
public:
    static std::string dataDirectory();
    static std::string configDirectory();
    static std::string cacheDirectory();
    static std::string stateDirectory();
    static std::string temporaryDirectory();

    // A new, empty, uniquely named folder inside the temporary folder.
    static std::string makeTemporarySubdirectory(const std::string& prefix = "tmp");
    // Removes everything inside the app's temporary folder (not the folder itself).
    static void clearTemporaryDirectory();

    // Replaces the LUMIGRA_HOME lookup for this process (tests give each case its own
    // folder); nullopt goes back to the environment.
    static void setHomeOverride(std::optional<std::string> home);
    static std::optional<std::string> home();
};

}  // namespace lumigra::platform
