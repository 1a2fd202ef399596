#pragma once

// Turns an archive into a tree of file wrappers and back. Entry names become paths
// inside the tree; a name that would leave it is refused, never followed.

#include "documents/zip/ZipArchive.h"
#include "platform/files/FileWrapper.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumigra {

using platform::FileWrapper;

enum class ZipUnpackStatus {
    Complete,
    NotAZip,          // the bytes hold no archive (an empty buffer included)
    Damaged,          // an entry is damaged or its CRC does not match
    UnsafeEntryName,  // an entry name with "..", "." or an empty component
    TooLarge,         // the entries to read declare more bytes than allowed
};

// Which entries to read and how much they may hold.
struct ZipUnpackOptions {
    // Takes an entry's path inside the package ("Properties.plist", "QuickLook/Thumbnail.png")
    // and says whether to inflate it; entries left out are not in the tree. Every regular
    // file is read when not set.
    std::function<bool(const std::string& path)> wanted;
    // The declared size of one entry read, and of all of them together, checked before
    // anything is inflated.
    std::uint64_t maximumEntryBytes = UINT64_MAX;
    std::uint64_t maximumTotalBytes = UINT64_MAX;
};

struct ZipUnpacking {
    // Always a folder: every entry delivered before the walk ended.
    std::shared_ptr<FileWrapper> root;
    ZipUnpackStatus status = ZipUnpackStatus::Complete;
    // The entry that stopped the walk, when one did.
    std::string failedEntry;

    bool complete() const { return status == ZipUnpackStatus::Complete; }
};

// The tree of the archive's entries. Entry names may start with "/" (the form our
// files use) or not; "\" counts as "/". Symbolic links only make their parent folder
// exist. Every name is checked, but only the entries asked for are inflated. Callers
// must check `status`: a partial tree is never a whole document.
ZipUnpacking fileWrapperWithCompressedData(std::span<const std::uint8_t> data, const ZipUnpackOptions& options = {});

// Finds or creates the chain of folders named by a "/"-separated path under `root`,
// new folders taking the given attributes, and returns the last one. Empty components
// are skipped. nullptr when `root` or a component on the way is no folder, or a
// component is "." or "..".
std::shared_ptr<FileWrapper> createDirectoryAtPath(const std::shared_ptr<FileWrapper>& root, std::string_view path,
                                                   const FileAttributes& attributes);

// A new archive of the tree: one deflated entry per regular file, named by its path
// from the root with a leading "/"; folders get no entries of their own. nullopt when
// minizip failed.
std::optional<std::vector<std::uint8_t>> compressedData(const FileWrapper& root);
// The same archive appended to `data` after the bytes it holds (a file's header), its
// offsets counted from its own first byte, with room for it reserved first so the
// buffer does not grow by doubling. False when minizip failed.
bool appendCompressedData(const FileWrapper& root, std::vector<std::uint8_t>& data);

// Writes the regular files of the tree under `path` through the writer. Returns true
// for a folder or regular file (whose entries were all written), false otherwise.
bool compressWithFileWriter(const FileWrapper& wrapper, const ZipFileWriter& writer, const std::string& path);

}  // namespace lumigra
