#pragma once

// The private folder snapshot files live in: a directory of this process, mode 0700,
// inside the temporary folder (never the shared temporary folder itself). Folders left
// behind by processes that no longer run are swept when a new one is made.

#include <filesystem>
#include <memory>
#include <string>

class SnapshotDirectory {
public:
    // $TMPDIR when set and absolute, else /tmp.
    static std::filesystem::path temporaryRoot();

    // Sweeps stale folders under root, then makes a fresh one. None (logged) when the
    // folder cannot be made.
    static std::unique_ptr<SnapshotDirectory> create(const std::filesystem::path& root);

    // Removes this user's snapshot folders under root whose process has ended; returns
    // how many were removed.
    static size_t sweepStale(const std::filesystem::path& root);

    ~SnapshotDirectory();
    SnapshotDirectory(const SnapshotDirectory&) = delete;
    SnapshotDirectory& operator=(const SnapshotDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path fileFor(const std::string& name) const { return path_ / name; }

    // Removes the folder with everything in it. Also done on destruction.
    void removeAll();

private:
    explicit SnapshotDirectory(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_;
};
