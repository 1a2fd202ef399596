/*
 * Serves the synced folder from a plain directory, copying items in from a source directory on
 * request. Each call first turns its path into one relative to the folder, which is also the key
 * of the transfer table. startDownloading marks the transfer as running and hands the work to a
 * detached thread; copy reports its percentage and result through the same table, where the
 * status, percentage and error calls read them. One mutex guards the table and the count of
 * running copies.
 */
#include "library/sync/DirectorySyncProvider.h"

#include "library/disk/DurableCopy.h"
#include "library/disk/LibraryURL.h"
#include "platform/foundation/Log.h"

#include <cerrno>
#include <cstdio>
#include <thread>

namespace lumigra::library {

namespace fs = std::filesystem;
using platform::ErrorPtr;
using platform::FileResult;


DirectorySyncProvider::DirectorySyncProvider(fs::path folder, fs::path source)
    : folder_(std::move(folder)), source_(std::move(source)) {}

DirectorySyncProvider::~DirectorySyncProvider() {
    // Copies run on their own threads and use this object: wait for them.
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return running_ == 0; });
}

std::optional<fs::path> DirectorySyncProvider::documentsDirectory(bool) {
    std::error_code error;
    if (!fs::is_directory(folder_, error)) return std::nullopt;
    return folder_;
}

// Compares whole path components, not characters: with the folder /a/sync, /a/sync/x/d gives x/d,
// while /a/sync2/d is outside. The folder itself leaves nothing over and gives nullopt too.
std::optional<fs::path> DirectorySyncProvider::relativeItem(const fs::path& file) const {
    const fs::path item(standardizedPath(syncURL(file)));
    const fs::path root(standardizedPath(folder_));
    auto r = root.begin();
    auto i = item.begin();
    for (; r != root.end(); ++r, ++i)
        if (i == item.end() || *i != *r) return std::nullopt;
    fs::path relative;
    for (; i != item.end(); ++i) relative /= *i;
    if (relative.empty()) return std::nullopt;
    return relative;
}

DownloadStatus DirectorySyncProvider::downloadStatus(const fs::path& file, ErrorPtr* error) {
    const auto relative = relativeItem(file);
    if (!relative) return DownloadStatus::NotSynced;
    {
        std::lock_guard lock(mutex_);
        const auto found = transfers_.find(relative->string());
        // Asked before the disk, so an item already renamed into place still counts as downloading
        // until its copy has cleared the running flag.
        if (found != transfers_.end() && found->second.running) return DownloadStatus::Downloading;
    }
    const fs::path local = folder_ / *relative;
    std::error_code e;
    // symlink_status does not follow links, so a link whose target is missing still counts as
    // present. The item is looked for before its placeholder: if both exist, it is current.
    if (fs::exists(fs::symlink_status(local, e))) return DownloadStatus::Current;
    if (fs::exists(fs::symlink_status(ubiquitousURL(local), e))) return DownloadStatus::NotDownloaded;
    if (error) *error = platform::posixFileError(ENOENT, "status of " + file.string());
    return DownloadStatus::NotSynced;
}

FileResult DirectorySyncProvider::startDownloading(const fs::path& file) {
    const auto relative = relativeItem(file);
    if (!relative) return platform::posixFileError(ENOENT, "download " + file.string());
    std::error_code e;
    if (!fs::exists(source_ / *relative, e)) return platform::posixFileError(ENOENT, "download " + file.string());
    {
        std::lock_guard lock(mutex_);
        auto& transfer = transfers_[relative->string()];
        // A second request for an item on its way joins the running copy and counts as a success.
        if (transfer.running) return {};
        // Starting afresh also clears the error of an earlier attempt, which a poller would
        // otherwise take for a failure of this one.
        transfer = Transfer{0, true, nullptr};
        ++running_;
    }
    std::thread([this, relative = *relative] { copy(relative); }).detach();
    return {};
}

void DirectorySyncProvider::copy(fs::path relative) {
    const fs::path from = source_ / relative;
    const fs::path target = folder_ / relative;
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".download");
    std::error_code e;
    // A copy cut off earlier may have left its temporary behind.
    fs::remove_all(temporary, e);
    // At least 1, so an empty item does not divide by zero. With a total of 200 bytes, 50 copied
    // give 25 percent; the cap below holds if the source grows meanwhile.
    const double total = static_cast<double>(std::max<std::uintmax_t>(itemSize(from), 1));
    std::uintmax_t copied = 0;
    ErrorPtr failure = copyItemDurably(from, temporary, [&](std::size_t bytes) {
        copied += bytes;
        std::lock_guard lock(mutex_);
        transfers_[relative.string()].percent = std::min(100.0, 100.0 * static_cast<double>(copied) / total);
    });
    if (!failure) {
        syncFolder(target.parent_path());
        if (::rename(temporary.c_str(), target.c_str()) != 0) failure = platform::posixFileError(errno, "place " + target.string());
    }
    if (failure) {
        // The placeholder is left alone here, so the item reads as not downloaded and can be asked
        // for again.
        fs::remove_all(temporary, e);
        platform::logWarning("Error downloading " + target.string() + ":\n" + failure->localizedDescription());
    } else {
        fs::remove(ubiquitousURL(target), e);
        syncFolder(target.parent_path());
    }
    std::lock_guard lock(mutex_);
    auto& transfer = transfers_[relative.string()];
    transfer.running = false;
    transfer.error = failure;
    if (!failure) transfer.percent = 100;
    --running_;
    // Notified with the lock still held: the destructor's wait cannot return, and the members go
    // away, before this thread lets go of the mutex.
    finished_.notify_all();
}

double DirectorySyncProvider::percentDownloaded(const fs::path& file) {
    const auto relative = relativeItem(file);
    if (!relative) return 0;
    std::lock_guard lock(mutex_);
    const auto found = transfers_.find(relative->string());
    return found == transfers_.end() ? 0 : found->second.percent;
}

ErrorPtr DirectorySyncProvider::downloadingError(const fs::path& file) {
    const auto relative = relativeItem(file);
    if (!relative) return nullptr;
    std::lock_guard lock(mutex_);
    const auto found = transfers_.find(relative->string());
    return found == transfers_.end() ? nullptr : found->second.error;
}

}  // namespace lumigra::library
