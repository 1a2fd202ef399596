#pragma once

// Reading and writing zip archives held in byte buffers, entry by entry, through
// minizip and the memory streams. Entry data is inflated only when asked for.

#include "platform/files/FileWrapper.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumigra {

using platform::FileAttributes;
using platform::FileType;

// The uncompressed bytes of one regular-file entry, or nullopt when the entry is
// damaged: its data does not inflate, or its CRC does not match what the archive
// records. Asking twice gives the same answer.
using ZipDataProvider = std::function<std::optional<std::vector<std::uint8_t>>()>;

// Called for each entry in archive order: the entry's path ("\" already turned into
// "/"), its kind, its attributes (kind, creation and modification date, POSIX
// permissions), a data provider for regular files (nullptr otherwise) and a flag the
// accessor sets to end the walk early.
using ZipEntryAccessor = std::function<void(const std::string& path, FileType type, const FileAttributes& attributes,
                                            const ZipDataProvider* provider, bool& stop)>;

enum class ZipWalkResult {
    Complete,  // every entry was visited, or the accessor stopped the walk
    NotAZip,   // the data holds no archive (nothing found where a zip ends)
    Damaged,   // an entry could not be read, or its data turned out damaged
};

// Walks every entry of the archive held in `data`. An entry whose provider reported
// damage ends the walk with Damaged, after the entries before it were delivered.
ZipWalkResult prepareForReadingZipByAccessor(std::span<const std::uint8_t> data, const ZipEntryAccessor& accessor);
// The same walk for callers that want every entry: all entry data is inflated and
// checked first, several entries at a time, then the accessor sees the entries in order.
ZipWalkResult prepareForReadingZipInParallel(std::span<const std::uint8_t> data, const ZipEntryAccessor& accessor);

// One entry as the archive's directory describes it, read without inflating anything.
struct ZipEntryInfo {
    std::string path;  // "\" already turned into "/"
    FileType type = FileType::Regular;
    FileAttributes attributes;
    // What the directory declares; minizip never inflates more than this, and an entry
    // whose data holds more fails its CRC check.
    std::uint64_t uncompressedSize = 0;
    // Where minizip finds the entry again.
    std::uint64_t directoryOffset = 0;
    std::uint64_t entryNumber = 0;
};

struct ZipDirectory {
    // Damaged: the directory breaks off; the entries before the damage are listed.
    ZipWalkResult status = ZipWalkResult::Complete;
    std::vector<ZipEntryInfo> entries;
};
ZipDirectory readZipDirectory(std::span<const std::uint8_t> data);

// Inflates and checks the given regular-file entries of `data`, several at a time: one
// result per entry in the same order, nullopt for a damaged one.
std::vector<std::optional<std::vector<std::uint8_t>>> inflateZipEntries(std::span<const std::uint8_t> data,
                                                                        std::span<const ZipEntryInfo* const> entries);

// Adds one entry: a path, the attributes to record (modification date, POSIX
// permissions) and the bytes. Returns false when minizip could not write it.
using ZipFileWriter = std::function<bool(const std::string& path, const FileAttributes& attributes,
                                         std::span<const std::uint8_t> data)>;

// Appends a new archive after the current end of `data` and hands the block a writer
// for its entries; offsets inside the archive count from its own first byte. Returns
// false when an entry or the archive's end could not be written.
bool prepareForWritingZipByAccessor(std::vector<std::uint8_t>& data, const std::function<void(const ZipFileWriter&)>& block);

// The DOS date and time of a zip entry as a local time.
std::chrono::system_clock::time_point dateFromDOSDateTime(std::uint32_t dosDateTime);

}  // namespace lumigra
