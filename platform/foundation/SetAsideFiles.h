#pragma once

// Files the app could not read at start-up and moved out of the way (settings, the
// keychain): each is renamed to "<name>.damaged", so nothing is lost, and the app goes
// on with defaults. The notes wait here until the window can tell the user, once.

#include <filesystem>
#include <string>
#include <vector>

namespace lumigra::platform {

class SetAsideFiles {
public:
    // Renames `file` to "<file>.damaged" (replacing an older one) and keeps a note of it
    // for the user; `what` names the file in words ("Your settings"). Returns where the
    // file now is, or an empty path when it could not be moved.
    static std::filesystem::path setAside(const std::filesystem::path& file, const std::string& what,
                                          const std::string& reason);

    // The notes not yet shown, one sentence each in the language chosen now; taking them
    // empties the list.
    static std::vector<std::string> takeNotes();
};

}  // namespace lumigra::platform
