#pragma once

// The playable name of a downloaded tutorial video: a hard link "<file>.mov" beside the
// file, which itself belongs to the download cache and is never touched. The link is
// made once, atomically (a link under a private name renamed into place), and a second
// play asked for while it is being made waits for it rather than racing it.

#include <filesystem>
#include <optional>

namespace lumigra {

class TutorialVideoLink {
public:
    // The link for `video` (made when missing or stale); nothing when it cannot be made.
    static std::optional<std::filesystem::path> makeAliasURL(const std::filesystem::path& video);
    // Removes the link, if any (errors ignored).
    static void cleanupAliasURL(const std::filesystem::path& alias);
};

}  // namespace lumigra
