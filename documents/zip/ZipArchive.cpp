/*
 * Reads and writes zip archives held in memory, using minizip over the streams of MemoryStreams.
 * There are two ways to read: a sequential walk that inflates an entry when its provider is
 * called, and a directory listing followed by inflation on several threads, which finds entries
 * again by their stored positions. Both inflate through one routine that also closes the entry,
 * since closing is what reports a CRC mismatch. Writing opens an archive at the end of a buffer,
 * lends a file writer to a block and closes the archive when the block returns.
 */
#include "documents/zip/ZipArchive.h"

#include "documents/zip/MemoryStreams.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <ctime>
#include <limits>

namespace lumigra {

namespace {

constexpr std::size_t kReadChunk = 1 << 16;
// The Unix file type of a link, as found in the top four bits of the external attributes.
constexpr std::uint32_t kSymbolicLinkType = 0xA;
constexpr std::uint32_t kRegularFileBits = 0x8000;

// Reads the open entry to its end, then closes it so that minizip checks the CRC. The
// recorded size is only a hint (it comes from the file), so the buffer grows past it
// when needed and reserves no more than a bounded amount up front.
std::optional<std::vector<std::uint8_t>> readOpenEntry(unzFile archive, std::uint64_t expectedSize) {
    // 256 MiB. A larger entry still reads completely, but its buffer grows as the data arrives.
    constexpr std::uint64_t kMaximumReserve = std::uint64_t(1) << 28;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(std::min(expectedSize, kMaximumReserve)));
    std::size_t used = 0;
    while (true) {
        // The room reserved for the recorded size first, then a chunk at a time.
        if (used == bytes.size()) bytes.resize(bytes.capacity() > used ? bytes.capacity() : used + kReadChunk);
        // The cap keeps the byte count within the int that minizip returns.
        const auto room = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - used, 1u << 30));
        const int count = unzReadCurrentFile(archive, bytes.data() + used, room);
        if (count < 0) {
            unzCloseCurrentFile(archive);
            return std::nullopt;
        }
        if (count == 0) break;
        used += static_cast<std::size_t>(count);
        if (used < bytes.size()) continue;
        // Full, most often at exactly the recorded size: a small read tells whether there is
        // more before the buffer grows, since a grown buffer keeps half as much again, all
        // of it touched, for as long as the bytes are held (a layer file of a drawing).
        std::uint8_t probe[4096];
        const int more = unzReadCurrentFile(archive, probe, sizeof probe);
        if (more < 0) {
            unzCloseCurrentFile(archive);
            return std::nullopt;
        }
        if (more == 0) break;
        // With a recorded size of 100 and 150 real bytes, the first read fills 100 and the probe
        // gets 50. The buffer then becomes 100 + 50 + 65,536 = 65,686 bytes, the probe is copied
        // in at 100, and the final resize cuts it to 150.
        bytes.resize(bytes.size() + bytes.size() / 2 + kReadChunk);
        std::copy_n(probe, more, bytes.begin() + static_cast<std::ptrdiff_t>(used));
        used += static_cast<std::size_t>(more);
    }
    bytes.resize(used);
    // Only an entry whose recorded size was wrong has room left over.
    bytes.shrink_to_fit();
    // The bytes are given out only after this succeeds, so a CRC mismatch discards the whole
    // entry.
    if (unzCloseCurrentFile(archive) != UNZ_OK) return std::nullopt;
    return bytes;
}

// An archive without entries is nothing but its end record. minizip looks for that
// record only after the first byte of the data, so it never finds it there.
bool isEmptyArchive(std::span<const std::uint8_t> data) {
    constexpr std::size_t kEndRecordSize = 22;
    if (data.size() < kEndRecordSize || data[0] != 'P' || data[1] != 'K' || data[2] != 5 || data[3] != 6) return false;
    const auto little16 = [&](std::size_t at) { return static_cast<std::size_t>(data[at] | (data[at + 1] << 8)); };
    // Offset 10 holds the total number of entries and offset 20 the length of the archive comment.
    // The record must fill the data exactly: with a comment of 5 bytes, the data has to be 27
    // bytes long.
    return little16(10) == 0 && kEndRecordSize + little16(20) == data.size();
}


// The current entry's name, kind, attributes and declared size.
bool readEntryHeader(unzFile archive, ZipEntryInfo& header) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // The first call gives the name's length and this second one fills the buffer, whose extra
    // byte leaves room for the terminator.
    std::string path(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, path.data(), static_cast<uLong>(path.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    path.resize(info.size_filename);
    // Must happen before the folder test below, so that a name ending in a backslash also counts
    // as a folder.
    std::replace(path.begin(), path.end(), '\\', '/');
    FileType type = FileType::Regular;
    // The link test goes first, so a link whose name ends in a slash remains a link.
    if ((info.external_fa >> 28) == kSymbolicLinkType) {
        type = FileType::SymbolicLink;
    } else if (!path.empty() && path.back() == '/') {
        type = FileType::Directory;
    }
    header.path = std::move(path);
    header.type = type;
    header.attributes = FileAttributes{};
    header.attributes.type = type;
    header.attributes.creationDate = header.attributes.modificationDate =
        dateFromDOSDateTime(static_cast<std::uint32_t>(info.dosDate));
    // Drops the file type and keeps the permission bits: a mode of 0x81A4 becomes 0x1A4, which is
    // 0644 in octal.
    header.attributes.posixPermissions = static_cast<std::uint32_t>((info.external_fa >> 16) & ~0xF000u & 0xFFFFu);
    header.uncompressedSize = info.uncompressed_size;
    return true;
}

unz64_file_pos positionOf(const ZipEntryInfo& entry) {
    unz64_file_pos position{};
    position.pos_in_zip_directory = entry.directoryOffset;
    position.num_of_file = entry.entryNumber;
    return position;
}

// Opens the archive over the reader (minizip keeps a copy of the callbacks); nullptr for
// data without an archive and, with `empty` set, for an archive without entries.
unzFile openArchive(NSDataReader& reader, bool& empty) {
    // The returned archive reads through `reader`, which must stay in place until unzClose.
    empty = false;
    zlib_filefunc64_def callbacks = reader.callbacks();
    unzFile archive = unzOpen2_64(nullptr, &callbacks);
    if (!archive) return nullptr;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) == UNZ_OK && global.number_entry == 0) {
        unzClose(archive);
        empty = true;
        return nullptr;
    }
    return archive;
}

// One entry inflated and checked again, from where the directory says it lies.
std::optional<std::vector<std::uint8_t>> readEntryAgain(std::span<const std::uint8_t> data, unz64_file_pos position,
                                                       std::uint64_t expectedSize) {
    NSDataReader reader(data);
    bool empty = false;
    unzFile archive = openArchive(reader, empty);
    if (!archive) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes;
    // readOpenEntry closes the entry itself, so only the archive is left to close.
    if (unzGoToFilePos64(archive, &position) == UNZ_OK && unzOpenCurrentFile(archive) == UNZ_OK)
        bytes = readOpenEntry(archive, expectedSize);
    unzClose(archive);
    return bytes;
}

}  // namespace

// Unpacks bit fields, lowest first: seconds in steps of two, minutes, hours, day, month, then
// years since 1980. A year field of 44 gives tm_year 44 + 1980 - 1900 = 124, meaning 2024. The
// result is read as local time, and out-of-range fields are normalised by mktime: a month of 0
// becomes -1, December of the year before.
std::chrono::system_clock::time_point dateFromDOSDateTime(std::uint32_t d) {
    std::tm fields{};
    fields.tm_sec = static_cast<int>((d & 0x1F) * 2);
    fields.tm_min = static_cast<int>((d >> 5) & 0x3F);
    fields.tm_hour = static_cast<int>((d >> 11) & 0x1F);
    fields.tm_mday = static_cast<int>((d >> 16) & 0x1F);
    fields.tm_mon = static_cast<int>((d >> 21) & 0x0F) - 1;
    fields.tm_year = static_cast<int>(((d >> 25) & 0x7F) + 1980) - 1900;
    // Lets mktime work out whether daylight saving applied on that date.
    fields.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

ZipWalkResult prepareForReadingZipByAccessor(std::span<const std::uint8_t> data, const ZipEntryAccessor& accessor) {
    if (!accessor) return ZipWalkResult::NotAZip;
    // Tested before opening, because minizip would report such data as no archive at all.
    if (isEmptyArchive(data)) return ZipWalkResult::Complete;
    NSDataReader reader(data);
    bool empty = false;
    unzFile archive = openArchive(reader, empty);
    if (!archive) return empty ? ZipWalkResult::Complete : ZipWalkResult::NotAZip;
    int step = unzGoToFirstFile(archive);
    if (step != UNZ_OK) {
        unzClose(archive);
        return ZipWalkResult::Damaged;
    }
    ZipWalkResult result = ZipWalkResult::Complete;
    while (true) {
        ZipEntryInfo header;
        // Damage ends the walk here, but the entries before it have already been delivered.
        if (unzOpenCurrentFile(archive) != UNZ_OK || !readEntryHeader(archive, header)) {
            unzCloseCurrentFile(archive);
            result = ZipWalkResult::Damaged;
            break;
        }
        const std::string& path = header.path;
        const FileType type = header.type;
        const FileAttributes& attributes = header.attributes;

        bool entryOpen = true;
        bool damaged = false;
        // The outer optional says whether the data was requested, the inner one whether reading
        // worked. A failed read is therefore remembered and not tried again on an entry that is
        // already closed.
        std::optional<std::optional<std::vector<std::uint8_t>>> cached;
        // Captures this iteration's locals and the open entry by reference, so the accessor must
        // not keep the provider after it returns. Repeated calls return copies of the cached
        // bytes.
        const ZipDataProvider provider = [&]() -> std::optional<std::vector<std::uint8_t>> {
            if (!cached) {
                cached = readOpenEntry(archive, header.uncompressedSize);
                // readOpenEntry has closed the entry on success and failure alike, so the walk
                // must not close it again.
                entryOpen = false;
                damaged = !cached->has_value();
            }
            return *cached;
        };
        bool stop = false;
        accessor(path, type, attributes, type == FileType::Regular ? &provider : nullptr, stop);
        // An entry whose data was not requested is closed unread, so damage in its contents does
        // not affect the result.
        if (entryOpen) unzCloseCurrentFile(archive);
        // Checked before `stop`, so a failed read is reported even when the accessor asks to stop.
        if (damaged) {
            result = ZipWalkResult::Damaged;
            break;
        }
        if (stop) break;
        step = unzGoToNextFile(archive);
        if (step == UNZ_END_OF_LIST_OF_FILE) break;
        if (step != UNZ_OK) {
            result = ZipWalkResult::Damaged;
            break;
        }
    }
    unzClose(archive);
    return result;
}

ZipDirectory readZipDirectory(std::span<const std::uint8_t> data) {
    ZipDirectory directory;
    if (isEmptyArchive(data)) return directory;
    NSDataReader reader(data);
    bool empty = false;
    unzFile archive = openArchive(reader, empty);
    if (!archive) {
        if (!empty) directory.status = ZipWalkResult::NotAZip;
        return directory;
    }
    for (int step = unzGoToFirstFile(archive);; step = unzGoToNextFile(archive)) {
        if (step == UNZ_END_OF_LIST_OF_FILE) break;
        ZipEntryInfo entry;
        unz64_file_pos position{};
        // The entries listed before a failure remain in the directory, beside the Damaged status.
        // No entry is opened here, so damaged contents show up only when they are inflated.
        if (step != UNZ_OK || !readEntryHeader(archive, entry) || unzGetFilePos64(archive, &position) != UNZ_OK) {
            directory.status = ZipWalkResult::Damaged;
            break;
        }
        // The two numbers positionOf needs to return to this entry from another archive handle,
        // without walking the directory again.
        entry.directoryOffset = position.pos_in_zip_directory;
        entry.entryNumber = position.num_of_file;
        directory.entries.push_back(std::move(entry));
    }
    unzClose(archive);
    return directory;
}

std::vector<std::optional<std::vector<std::uint8_t>>> inflateZipEntries(std::span<const std::uint8_t> data,
                                                                        std::span<const ZipEntryInfo* const> entries) {
    // One slot per requested entry, in the same order. A slot stays empty when the entry is not a
    // regular file or could not be read.
    std::vector<std::optional<std::vector<std::uint8_t>>> results(entries.size());
    // Several readers at once, each with its own view of the bytes.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // An archive handle has a current entry and the reader an offset, so neither can be shared
        // between threads.
        NSDataReader reader(data);
        bool empty = false;
        unzFile archive = openArchive(reader, empty);
        if (!archive) return;
        // The atomic increment gives each index to a single worker, so the result slots need no
        // lock.
        for (std::size_t i = next++; i < entries.size(); i = next++) {
            const ZipEntryInfo& entry = *entries[i];
            if (entry.type != FileType::Regular) continue;
            unz64_file_pos position = positionOf(entry);
            if (unzGoToFilePos64(archive, &position) != UNZ_OK || unzOpenCurrentFile(archive) != UNZ_OK) continue;
            results[i] = readOpenEntry(archive, entry.uncompressedSize);
        }
        unzClose(archive);
    };
    // hardware_concurrency may return 0, which the clamp turns into 1. With 3 entries on a
    // 16-thread machine this is min(3, 8) = 3: two new threads and the calling one.
    const std::size_t workers = std::min<std::size_t>(entries.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    // The workers use this function's locals by reference, so they must finish before it returns.
    for (auto& thread : threads) thread.join();
    return results;
}

ZipWalkResult prepareForReadingZipInParallel(std::span<const std::uint8_t> data, const ZipEntryAccessor& accessor) {
    if (!accessor) return ZipWalkResult::NotAZip;
    // First the directory: names, kinds and where each entry lies; then every entry's
    // data, inflated and checked several at a time.
    ZipDirectory directory = readZipDirectory(data);
    if (directory.status == ZipWalkResult::NotAZip) return directory.status;
    // The pointers refer to elements of `directory.entries`, which must not grow from here on.
    std::vector<const ZipEntryInfo*> all;
    for (const ZipEntryInfo& entry : directory.entries) all.push_back(&entry);
    // Everything is inflated before the first accessor call, so stopping early saves no reading,
    // and the inflated bytes of all entries are in memory together.
    auto inflated = inflateZipEntries(data, all);

    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const ZipEntryInfo& entry = directory.entries[i];
        const bool regular = entry.type == FileType::Regular;
        // The inflated bytes are handed over, not copied (layers are megabytes); a
        // second request, which the walk allows, inflates the entry again.
        bool handedOver = false;
        // Damage counts here even when the accessor does not ask for the data, unlike in the
        // sequential walk. The accessor still sees the damaged entry before the walk ends.
        const bool damagedEntry = regular && !inflated[i];
        const ZipDataProvider provider = [&]() -> std::optional<std::vector<std::uint8_t>> {
            if (!handedOver) {
                handedOver = true;
                return std::move(inflated[i]);
            }
            return readEntryAgain(data, positionOf(entry), entry.uncompressedSize);
        };
        bool stop = false;
        accessor(entry.path, entry.type, entry.attributes, regular ? &provider : nullptr, stop);
        if (damagedEntry) return ZipWalkResult::Damaged;
        // Stopping early gives Complete even if the directory is damaged further on; only a walk
        // to the end returns its status.
        if (stop) return ZipWalkResult::Complete;
    }
    return directory.status;
}

bool prepareForWritingZipByAccessor(std::vector<std::uint8_t>& data, const std::function<void(const ZipFileWriter&)>& block) {
    // Without a block no archive is started and `data` stays as it was.
    if (!block) return true;
    NSMutableDataWriter writer(data);
    zlib_filefunc64_def callbacks = writer.callbacks();
    zipFile archive = zipOpen2_64(nullptr, APPEND_STATUS_CREATEAFTER, nullptr, &callbacks);
    if (!archive) return false;

    bool allWritten = true;
    // Uses the open archive and `allWritten` by reference, so the block may call it only while it
    // runs.
    const ZipFileWriter fileWriter = [&](const std::string& path, const FileAttributes& attributes,
                                         std::span<const std::uint8_t> bytes) {
        zip_fileinfo info{};
        if (attributes.modificationDate) {
            const std::time_t seconds = std::chrono::system_clock::to_time_t(*attributes.modificationDate);
            std::tm local{};
            // Local time, to match mktime in dateFromDOSDateTime. Zip times carry no time zone, so
            // a file read in another zone gives a different instant.
            localtime_r(&seconds, &local);
            info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
            info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
            info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
            info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
            info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
            // minizip takes the full year but a month counted from 0, so only the year is
            // adjusted.
            info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
        }
        if (attributes.posixPermissions) {
            // Adds the regular file type and moves the mode into the upper half: 0644 is 0x1A4,
            // which becomes 0x81A4 and then 0x81A40000. readEntryHeader reverses this.
            info.external_fa = static_cast<uLong>((kRegularFileBits | (*attributes.posixPermissions & 0xFFFF)) & 0xFFFF) << 16;
        }
        // Has to be chosen before the data is written, as it decides the room kept in the entry's
        // header. 0xFFFFFFFF itself needs zip64, since the format uses that value to mark a size
        // stored elsewhere.
        const int zip64 = bytes.size() >= 0xFFFFFFFFu ? 1 : 0;
        bool ok = zipOpenNewFileInZip64(archive, path.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, zip64) == ZIP_OK;
        std::size_t written = 0;
        while (ok && written < bytes.size()) {
            // minizip takes an unsigned length, so larger contents go in several slices. Empty
            // contents skip the loop and still make an entry.
            const auto slice = std::min<std::size_t>(bytes.size() - written, std::numeric_limits<unsigned>::max());
            ok = zipWriteInFileInZip(archive, bytes.data() + written, static_cast<unsigned>(slice)) == ZIP_OK;
            written += slice;
        }
        // The close stands before `ok`, so it runs even after a failed write.
        ok = zipCloseFileInZip(archive) == ZIP_OK && ok;
        allWritten = allWritten && ok;
        return ok;
    };
    block(fileWriter);
    // zipClose writes the central directory and frees the handle, so it comes first and runs even
    // when an entry failed. On failure the bytes already appended stay in `data`.
    return zipClose(archive, nullptr) == ZIP_OK && allWritten;
}

}  // namespace lumigra
