#pragma once

// What a launch does before the first screen settles: moves a killed process left
// half done are finished (their hidden copies and hidden sources go), drawings lying loose in the
// library go into a folder of their own, the library gets its first folder, drawings in
// the trash for longer than 15 days go, the app's temporary files are swept within the
// day's storage budget, and the drawing worked on last is found again. Each task logs
// its failures and never stops the launch.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace lumigra {

class LaunchTasks {
public:
    static constexpr int kTrashLifetimeDays = 15;

    // Finishes the moves across disks that a killed process left: hidden copies not yet
    // in place go (their drawing is still where it was), and so do sources hidden once
    // their copy was in place. Looks in the documents folders and the folders in them.
    static void finishInterruptedMoves();
    // Drawings directly in the documents folder move into a new folder.
    static void moveOrphanFiles(const std::filesystem::path& documents);
    // What the question about an unreachable synced folder came to: reached, not yet
    // (asked again), the user goes on with this machine's drawings, or no answer (no
    // one left to ask: the library stays here this time, the preference as it was).
    enum class CloudAccess { reached, notReached, declined, unanswered };
    // The cloud choice ("icloud-sync"). Suggested: syncing, when the synced folder holds
    // folders of the library, or when it can be reached and this machine has none. Never
    // set, the preference takes the suggested value; on, the launch waits on
    // `checkCloudAvailability` until the synced folder is reached, then this machine's
    // folders move into it; declined, syncing turns off and the library stays here
    // (without a check, or unanswered, the library simply stays here meanwhile). Off while syncing is
    // suggested, it is turned on, nothing moved.
    static void prepareRootDirectory(const std::function<CloudAccess()>& checkCloudAvailability = {});
    // A library without any folder gets the default one.
    static void createFirstDirectoryIfNeeded(const std::filesystem::path& documents);
    // Removes what was trashed more than 15 calendar days before `now` (daylight-saving
    // changes in between do not shift the cut).
    static void deleteOldTrashFiles(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
    // The day the cut falls on: `now` less `days` calendar days, at the same local time.
    static std::chrono::system_clock::time_point calendarDaysBefore(std::chrono::system_clock::time_point now, int days);
    // Removes the files of the app's own temporary folder while the storage budget allows.
    static void deleteTemporaryFiles();
    // The drawing opened last, when it is still there, lies inside the library and is not
    // a temporary file.
    static std::optional<std::filesystem::path> lastDrawing();
    // The drawing that was on screen when the app last ended (its canvas alive), on the
    // same terms; the entry is read once: the canvas names the drawing again as it shows.
    static std::optional<std::filesystem::path> lastWorkingDrawing();
};

}  // namespace lumigra
