/*
 * Packs and unpacks the container around a zipped drawing: magic bytes, a version and a thumbnail
 * length, then the thumbnail and the archive. The parser for data in memory and the thumbnail
 * reader for files share one header check, which must pass before the stored length is used to cut
 * or allocate anything.
 */
#include "documents/lmz/LMZContainer.h"

#include "platform/files/PosixFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumigra {

namespace {

constexpr std::uint8_t kMagic[4] = {'L', 'M', 'Z', '_'};

// Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void writeLittle32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t little32(const std::uint8_t* bytes) {
    // Each byte is widened to unsigned before its shift; a plain byte would become a signed int,
    // where a high byte shifted by 24 can reach the sign bit.
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
}

// Checks a header against the total size of what follows it.
std::optional<LMZLayoutError> checkHeader(const std::uint8_t* header, std::uint64_t totalSize) {
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return LMZLayoutError::WrongMagic;
    if (little32(header + 4) > kLMZVersion) return LMZLayoutError::UnsupportedVersion;
    // Added in 64 bits so that a length near the 32-bit limit cannot wrap to a small sum. In a
    // 100-byte file a length of 88 just fits, as 12 + 88 = 100, and 89 is refused.
    if (kLMZHeaderSize + std::uint64_t{little32(header + 8)} > totalSize) return LMZLayoutError::ThumbnailPastEnd;
    return std::nullopt;
}

// One read may return fewer bytes than asked for, so it continues until the count is reached. An
// interrupted call is repeated; end of file or another error gives false.
bool readExactly(int fd, std::uint8_t* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, buffer + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> lmzFileData(std::span<const std::uint8_t> thumbnail, std::span<const std::uint8_t> archive) {
    std::vector<std::uint8_t> out(kLMZHeaderSize + thumbnail.size() + archive.size());
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    writeLittle32(out.data() + 4, kLMZVersion);
    writeLittle32(out.data() + 8, static_cast<std::uint32_t>(thumbnail.size()));
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!thumbnail.empty()) std::memcpy(out.data() + kLMZHeaderSize, thumbnail.data(), thumbnail.size());
    if (!archive.empty()) std::memcpy(out.data() + kLMZHeaderSize + thumbnail.size(), archive.data(), archive.size());
    return out;
}

std::optional<LMZLayout> parseLMZLayout(std::span<const std::uint8_t> data, LMZLayoutError* error) {
    const auto fail = [&](LMZLayoutError reason) -> std::optional<LMZLayout> {
        if (error) *error = reason;
        return std::nullopt;
    };
    // Has to come first, because checkHeader reads all the header's bytes without knowing how many
    // there are.
    if (data.size() < kLMZHeaderSize) return fail(LMZLayoutError::TooShort);
    if (const auto bad = checkHeader(data.data(), data.size())) return fail(*bad);
    const std::size_t thumbnailLength = little32(data.data() + 8);
    LMZLayout layout;
    layout.version = little32(data.data() + 4);
    layout.thumbnail = data.subspan(kLMZHeaderSize, thumbnailLength);
    layout.archive = data.subspan(kLMZHeaderSize + thumbnailLength);
    return layout;
}

std::optional<std::vector<std::uint8_t>> readLMZThumbnail(const std::filesystem::path& path) {
    platform::posix::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::uint8_t header[kLMZHeaderSize];
    if (!readExactly(file.get(), header, sizeof header)) return std::nullopt;
    // The length is checked against the file before anything is allocated for it.
    if (checkHeader(header, static_cast<std::uint64_t>(info.st_size))) return std::nullopt;
    const std::uint32_t length = little32(header + 8);
    if (length == 0) return std::nullopt;
    std::vector<std::uint8_t> thumbnail(length);
    // The header read left the file position at the thumbnail's first byte, so no seek is needed.
    if (!readExactly(file.get(), thumbnail.data(), length)) return std::nullopt;
    return thumbnail;
}

}  // namespace lumigra
