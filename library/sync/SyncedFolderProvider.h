#pragma once

// Where the library lives when it is synced with other machines, and how a file that is
// there only as a placeholder (".<name>.icloud") is brought onto this machine. The sync
// itself is the user's own tool (a Nextcloud or Syncthing client, a network folder); a
// provider only answers for the folder it syncs. The plain local provider has no synced
// folder at all: everything is local and nothing needs downloading.

#include "platform/files/FileError.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace lumigra::library {

enum class DownloadStatus {
    NotSynced,      // not an item of the synced folder: nothing to download
    NotDownloaded,  // a placeholder stands for it
    Downloading,
    Current,        // on this machine and up to date
};

class SyncedFolderProvider {
public:
    virtual ~SyncedFolderProvider() = default;

    // The synced documents folder, or nullopt when there is none (no account, the
    // folder cannot be reached). `retry` asks again after an earlier failure.
    virtual std::optional<std::filesystem::path> documentsDirectory(bool retry) = 0;

    // The state of a file, named in either form. A failure to read it is an error.
    virtual DownloadStatus downloadStatus(const std::filesystem::path& file, platform::ErrorPtr* error) = 0;
    // Starts bringing the file onto this machine; a second start of a running download
    // does nothing.
    virtual platform::FileResult startDownloading(const std::filesystem::path& file) = 0;
    // 0 to 100 while downloading.
    virtual double percentDownloaded(const std::filesystem::path& file) = 0;
    // Why the last download of the file failed, or nullptr.
    virtual platform::ErrorPtr downloadingError(const std::filesystem::path& file) = 0;
};

class LocalFolderProvider final : public SyncedFolderProvider {
public:
    std::optional<std::filesystem::path> documentsDirectory(bool) override { return std::nullopt; }
    DownloadStatus downloadStatus(const std::filesystem::path&, platform::ErrorPtr*) override {
        return DownloadStatus::NotSynced;
    }
    platform::FileResult startDownloading(const std::filesystem::path&) override { return {}; }
    double percentDownloaded(const std::filesystem::path&) override { return 0; }
    platform::ErrorPtr downloadingError(const std::filesystem::path&) override { return nullptr; }
};

}  // namespace lumigra::library
