/*
 * Checks the layout of a zipped drawing: a 12-byte header, the thumbnail, then the archive.
 * Headers are also built by hand here, apart from the code under test, so the parser meets
 * versions, lengths and magics that are out of range. The tests go from the exact bytes written,
 * through parsing in memory and reading a thumbnail from disk, to a whole package that is zipped
 * and unpacked again. That last one also runs Python and unzip, so both must be installed.
 */
#include "documents/lmz/LMZContainer.h"

#include "documents/zip/FileWrapperZip.h"

#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lumigra {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The stream is a temporary, closed at the end of the statement, so a read right after it finds
// the bytes on disk. Opening it this way also empties an existing file.
void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Both numbers are written as four bytes, lowest first, whatever the machine's own byte order:
// 0xFFFFFFF0 becomes F0 FF FF FF. With a four-letter magic that makes 12 bytes.
Bytes header(std::string_view magic, std::uint32_t version, std::uint32_t thumbnailLength) {
    Bytes out = bytesOf(magic);
    for (const std::uint32_t value : {version, thumbnailLength}) {
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    return out;
}

Bytes concatenated(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LMZContainer, WritesTheHeaderByteForByte) {
    const Bytes data = lmzFileData(bytesOf("THUMB"), bytesOf("ZIPDATA"));
    const Bytes expected{'L', 'M', 'Z', '_', 1, 0, 0, 0, 5, 0, 0, 0, 'T', 'H', 'U', 'M', 'B', 'Z', 'I', 'P', 'D', 'A', 'T', 'A'};
    EXPECT_EQ(data, expected);
    // An empty thumbnail still has its length field, as zero, and the archive then starts at byte
    // 12.
    EXPECT_EQ(lmzFileData({}, bytesOf("Z")), (Bytes{'L', 'M', 'Z', '_', 1, 0, 0, 0, 0, 0, 0, 0, 'Z'}));
}

TEST(LMZContainer, ChecksTheHeaderBeforeTrustingIt) {
    struct Case {
        const char* what;
        Bytes data;
        // Empty means the data must parse.
        std::optional<LMZLayoutError> error;
    };
    // A valid header but for the last byte of its thumbnail length.
    Bytes elevenBytes = header("LMZ_", 1, 0);
    elevenBytes.pop_back();
    // The lengths sit on both sides of the limit: in a 15-byte file a thumbnail of 3 fills the
    // rest and leaves an empty archive, while 4 runs one byte over. The huge length catches a sum
    // in 32 bits, where 12 + 0xFFFFFFFF wraps round to 11 and would seem to fit.
    const std::vector<Case> cases{
        {"version 1", concatenated(header("LMZ_", 1, 2), bytesOf("PNzip")), std::nullopt},
        {"version 0", concatenated(header("LMZ_", 0, 0), bytesOf("zip")), std::nullopt},
        {"exactly 12 bytes", header("LMZ_", 1, 0), std::nullopt},
        {"thumbnail filling the rest", concatenated(header("LMZ_", 1, 3), bytesOf("PNG")), std::nullopt},
        {"version 2", concatenated(header("LMZ_", 2, 0), bytesOf("zip")), LMZLayoutError::UnsupportedVersion},
        {"wrong magic", concatenated(header("LMT_", 1, 0), bytesOf("zip")), LMZLayoutError::WrongMagic},
        {"11 bytes", elevenBytes, LMZLayoutError::TooShort},
        {"thumbnail past the end", concatenated(header("LMZ_", 1, 4), bytesOf("PNG")), LMZLayoutError::ThumbnailPastEnd},
        {"huge thumbnail length", concatenated(header("LMZ_", 1, 0xFFFFFFFF), bytesOf("PNG")), LMZLayoutError::ThumbnailPastEnd},
    };
    for (const auto& c : cases) {
        LMZLayoutError error{};
        const auto layout = parseLMZLayout(c.data, &error);
        EXPECT_EQ(layout.has_value(), !c.error) << c.what;
        if (c.error) {
            EXPECT_EQ(error, *c.error) << c.what;
        }
    }
    // A thumbnail length of 2 puts the cut at byte 14: "PN" before it, "zip" from there on.
    const Bytes good = concatenated(header("LMZ_", 0, 2), bytesOf("PNzip"));
    const auto layout = parseLMZLayout(good);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->version, 0u);
    EXPECT_EQ(Bytes(layout->thumbnail.begin(), layout->thumbnail.end()), bytesOf("PN"));
    EXPECT_EQ(Bytes(layout->archive.begin(), layout->archive.end()), bytesOf("zip"));
}

TEST(LMZContainer, ThumbnailIsReadOnlyWhenTheFileHoldsIt) {
    testing::TemporaryFolder folder;
    struct Case {
        const char* what;
        Bytes file;
        std::optional<Bytes> thumbnail;
    };
    // A length of zero counts as no thumbnail, not as an empty one. The version 2 file does hold
    // its three thumbnail bytes, so its version is what rules it out.
    const std::vector<Case> cases{
        {"a thumbnail", lmzFileData(bytesOf("PNG!"), bytesOf("zip")), bytesOf("PNG!")},
        {"no thumbnail", lmzFileData({}, bytesOf("zip")), std::nullopt},
        {"a length past the end", concatenated(header("LMZ_", 1, 0xFFFFFFF0), bytesOf("PNG")), std::nullopt},
        {"version 2", concatenated(header("LMZ_", 2, 3), bytesOf("PNG")), std::nullopt},
        {"a short file", bytesOf("LMZ_"), std::nullopt},
    };
    for (const auto& c : cases) {
        // The cases share one path, which works because writeFile replaces what the case before it
        // left.
        const auto path = folder / "Drawing.lmz";
        writeFile(path, c.file);
        EXPECT_EQ(readLMZThumbnail(path), c.thumbnail) << c.what;
    }
    EXPECT_EQ(readLMZThumbnail(folder / "missing.lmz"), std::nullopt);
    EXPECT_EQ(readLMZThumbnail(folder.path()), std::nullopt) << "a folder is no zipped drawing";
}

// A whole zipped drawing from a package tree, checked by outside readers once the
// header and thumbnail are stripped.
TEST(LMZContainer, PackageArchiveIsReadableBehindTheHeader) {
    testing::TemporaryFolder folder;
    auto package = FileWrapper::directory();
    package->addRegularFile(bytesOf("<plist/>"), "Properties.plist");
    package->addRegularFile(Bytes(2000, 0x42), "Layer~0.png");
    auto quickLook = FileWrapper::directory();
    // addFileWrapper is given no name, so the folder has to carry its own before it is added.
    quickLook->setPreferredFilename("QuickLook");
    quickLook->addRegularFile(bytesOf("thumbnail"), "Thumbnail.png");
    package->addFileWrapper(quickLook);
    const auto archive = compressedData(*package);
    ASSERT_TRUE(archive);
    const Bytes file = lmzFileData(bytesOf("thumbnail"), *archive);
    const auto path = folder / "Drawing.lmz";
    writeFile(path, file);

    const auto layout = parseLMZLayout(file);
    ASSERT_TRUE(layout);
    const auto unpacked = fileWrapperWithCompressedData(layout->archive);
    ASSERT_TRUE(unpacked.complete());
    EXPECT_TRUE(unpacked.root->hasSameContents(*package));

    const auto stripped = folder / "stripped.zip";
    // The script reads the header by itself: "<4sII" is 4 + 4 + 4 bytes, lowest byte first. With a
    // thumbnail of 9 bytes the archive starts at 21, and testzip() gives None when no entry fails
    // its checksum.
    const auto python = testing::runPython(
        "import sys, struct, zipfile, io\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "magic, version, n = struct.unpack('<4sII', data[:12])\n"
        "open(sys.argv[2], 'wb').write(data[12 + n:])\n"
        "z = zipfile.ZipFile(io.BytesIO(data[12 + n:]))\n"
        "assert z.testzip() is None\n"
        "print(magic.decode(), version, data[12:12 + n].decode(), sorted(z.namelist()))\n",
        testing::shellQuoted(path.string()) + " " + testing::shellQuoted(stripped.string()));
    // Stops here on failure, since the script is what writes the stripped file that unzip tests
    // next.
    ASSERT_EQ(python.exitCode, 0) << python.output;
    // Entry names begin with a slash, and the QuickLook folder shows up just as part of its file's
    // path, with no entry of its own.
    EXPECT_EQ(python.output, "LMZ_ 1 thumbnail ['/Layer~0.png', '/Properties.plist', '/QuickLook/Thumbnail.png']\n");
    const auto unzip = testing::runCommand("unzip -t " + testing::shellQuoted(stripped.string()));
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
}

}  // namespace
}  // namespace lumigra
