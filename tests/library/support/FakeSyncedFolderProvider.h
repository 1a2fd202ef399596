/*
 * Stands in for a sync service: the download code asks through the overridden methods, while the
 * test plays the service through advance, complete and fail. A file's state is read partly from
 * disk, where the real file or its placeholder decides first, and partly from maps of progress and
 * errors. One mutex guards all of it, as the two sides may run on different threads. The maps are
 * keyed by the real path, so the test's own calls must pass that and not the placeholder's name.
 */
#pragma once

// A synced folder whose transfers the test drives by hand: it counts starts, moves
// progress, completes a download (the file appears, its placeholder goes), fails one,
// or leaves it hanging.

#include "library/disk/LibraryURL.h"
#include "library/sync/SyncedFolderProvider.h"

#include <fstream>
#include <map>
#include <mutex>

namespace lumigra::testing {

class FakeSyncedFolderProvider : public library::SyncedFolderProvider {
public:
    explicit FakeSyncedFolderProvider(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::optional<std::filesystem::path> documentsDirectory(bool) override { return folder_; }
    // The order of the checks matters. A real file wins over everything, a path with neither file
    // nor placeholder is not synced, and the maps are asked only after that. A failed transfer
    // reads as NotDownloaded although its progress entry is still there.
    library::DownloadStatus downloadStatus(const std::filesystem::path& file, platform::ErrorPtr*) override {
        std::lock_guard lock(mutex_);
        const auto local = library::syncURL(file);
        if (std::filesystem::exists(local)) return library::DownloadStatus::Current;
        if (!std::filesystem::exists(library::ubiquitousURL(local))) return library::DownloadStatus::NotSynced;
        return transfers_.count(local.string()) && !errors_.count(local.string()) ? library::DownloadStatus::Downloading
                                                                                : library::DownloadStatus::NotDownloaded;
    }
    // Counts each start and sets progress to zero, but does not clear an earlier error for the
    // same file.
    platform::FileResult startDownloading(const std::filesystem::path& file) override {
        std::lock_guard lock(mutex_);
        ++starts_[library::syncURL(file).string()];
        transfers_[library::syncURL(file).string()] = 0;
        return {};
    }
    double percentDownloaded(const std::filesystem::path& file) override {
        std::lock_guard lock(mutex_);
        return transfers_[library::syncURL(file).string()];
    }
    platform::ErrorPtr downloadingError(const std::filesystem::path& file) override {
        std::lock_guard lock(mutex_);
        const auto found = errors_.find(library::syncURL(file).string());
        return found == errors_.end() ? nullptr : found->second;
    }

    void advance(const std::filesystem::path& file, double percent) {
        std::lock_guard lock(mutex_);
        transfers_[file.string()] = percent;
    }
    void complete(const std::filesystem::path& file) {
        std::lock_guard lock(mutex_);
        // The file is written and closed before its placeholder goes, so the drawing is present on
        // disk under one name or the other throughout.
        std::ofstream(file) << "downloaded";
        std::filesystem::remove(library::ubiquitousURL(file));
    }
    void fail(const std::filesystem::path& file, platform::ErrorPtr error) {
        std::lock_guard lock(mutex_);
        errors_[file.string()] = std::move(error);
    }
    // Gives 0 for a file that was never started.
    int starts(const std::filesystem::path& file) {
        std::lock_guard lock(mutex_);
        return starts_[file.string()];
    }

private:
    std::filesystem::path folder_;
    std::mutex mutex_;
    std::map<std::string, double> transfers_;
    std::map<std::string, int> starts_;
    std::map<std::string, platform::ErrorPtr> errors_;
};

}  // namespace lumigra::testing
