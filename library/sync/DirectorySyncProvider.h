#pragma once

// A synced folder kept by a tool of the user's choosing. `folder` is the library as
// this machine sees it; a placeholder ".<name>.icloud" in it stands for a drawing that
// the sync tool has not brought here yet, whose contents lie at the same relative path
// under `source` (the server's mount, the other machine's share). Downloading copies
// it from there into a hidden temporary beside the placeholder, flushes it, renames it
// into place and only then removes the placeholder, so a download cut off at any point
// leaves the placeholder or the complete drawing, never half a file.

#include "library/sync/SyncedFolderProvider.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace lumigra::library {

class DirectorySyncProvider final : public SyncedFolderProvider {
public:
    DirectorySyncProvider(std::filesystem::path folder, std::filesystem::path source);
    ~DirectorySyncProvider() override;

    std::optional<std::filesystem::path> documentsDirectory(bool retry) override;
    DownloadStatus downloadStatus(const std::filesystem::path& file, platform::ErrorPtr* error) override;
    platform::FileResult startDownloading(const std::filesystem::path& file) override;
    double percentDownloaded(const std::filesystem::path& file) override;
    platform::ErrorPtr downloadingError(const std::filesystem::path& file) override;

    const std::filesystem::path& folder() const { return folder_; }
    const std::filesystem::path& source() const { return source_; }

private:
    struct Transfer {
        double percent = 0;
        bool running = false;
        platform::ErrorPtr error;
    };
    // The file's path relative to the synced folder, in its downloaded form; nullopt
    // when it lies outside.
    std::optional<std::filesystem::path> relativeItem(const std::filesystem::path& file) const;
    void copy(std::filesystem::path relative);

    std::filesystem::path folder_, source_;
    std::mutex mutex_;
    std::map<std::string, Transfer> transfers_;  // by relative path
    std::size_t running_ = 0;
    std::condition_variable finished_;
};

}  // namespace lumigra::library
