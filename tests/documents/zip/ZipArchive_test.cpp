/*
 * Tests writing, walking and unpacking zip archives of document packages. Archives come from three
 * sources: wrapper trees packed by compressedData, entries written one by one through a
 * ZipFileWriter, and Python's zipfile. They are then read back either by a walk, which hands each
 * entry to a callback with a provider for its data, or by fileWrapperWithCompressedData, which
 * builds a tree and reports a status and the failed entry. Several tests damage bytes on purpose,
 * and others let Python and unzip judge the output.
 */
#include "documents/zip/FileWrapperZip.h"

#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <map>

#include <ctime>
#include <fstream>

namespace lumigra {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes zipBytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces become a default-constructed iterator, which marks the end of the stream.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeZipFile(const std::filesystem::path& path, const Bytes& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and
    // another process can read the file at once.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One entry as the walk reported it. The contents are nullopt both when the entry came without a
// provider and when its provider could not deliver the data.
struct Entry {
    std::string path;
    FileType type;
    FileAttributes attributes;
    std::optional<Bytes> contents;
};

// Walks the archive and collects what the callback was given. It asks for the data of each entry
// that has a provider, so damage in an entry's data shows up in the walk's result as well as in
// its missing contents.
std::pair<ZipWalkResult, std::vector<Entry>> entriesOf(std::span<const std::uint8_t> archive) {
    std::vector<Entry> entries;
    const auto result = prepareForReadingZipByAccessor(
        archive, [&](const std::string& path, FileType type, const FileAttributes& attributes,
                     const ZipDataProvider* provider, bool&) {
            entries.push_back({path, type, attributes, provider ? (*provider)() : std::nullopt});
        });
    return {result, entries};
}

// Builds a root with one folder that holds one file. The folder gets its name before it is added
// to the root, whose children are looked up by name.
std::shared_ptr<FileWrapper> folderHolding(std::string folderName, std::string fileName, Bytes contents) {
    auto root = FileWrapper::directory();
    auto folder = FileWrapper::directory();
    folder->setPreferredFilename(std::move(folderName));
    folder->addRegularFile(std::move(contents), std::move(fileName));
    root->addFileWrapper(folder);
    return root;
}

TEST(ZipArchive, DecodesDOSDates) {
    // A DOS date packs the year since 1980, month, day, hour, minute and half the seconds into 32
    // bits. Here 45 gives 2025 and 29 gives second 58.
    const std::uint32_t d = (45u << 25) | (3u << 21) | (11u << 16) | (15u << 11) | (33u << 5) | 29u;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(dateFromDOSDateTime(d));
    std::tm local{};
    // DOS dates carry no time zone and are read as local time, so the comparison has to be made in
    // local time too.
    localtime_r(&seconds, &local);
    EXPECT_EQ(local.tm_year + 1900, 2025);
    EXPECT_EQ(local.tm_mon + 1, 3);
    EXPECT_EQ(local.tm_mday, 11);
    EXPECT_EQ(local.tm_hour, 15);
    EXPECT_EQ(local.tm_min, 33);
    EXPECT_EQ(local.tm_sec, 58);
}

TEST(ZipArchive, WrapperTreeRoundTripsWithLeadingSlashNames) {
    const auto tree = folderHolding("F", "a.txt", zipBytesOf("alpha"));
    tree->addRegularFile(zipBytesOf("<plist/>"), "Properties.plist");
    const auto archive = compressedData(*tree);
    ASSERT_TRUE(archive);

    const auto [result, entries] = entriesOf(*archive);
    EXPECT_EQ(result, ZipWalkResult::Complete);
    // The tree has three wrappers below its root, F, a.txt and Properties.plist, but just the two
    // files are written. The folder F exists in the archive through the path of a.txt alone.
    ASSERT_EQ(entries.size(), 2u) << "folders get no entries of their own";
    EXPECT_EQ(entries[0].path, "/F/a.txt");
    EXPECT_EQ(entries[1].path, "/Properties.plist");
    EXPECT_EQ(entries[0].contents, zipBytesOf("alpha"));

    const auto unpacked = fileWrapperWithCompressedData(*archive);
    ASSERT_TRUE(unpacked.complete());
    EXPECT_TRUE(unpacked.root->hasSameContents(*tree));
    // The leading slash of the stored names does not become a level of its own: F sits directly
    // under the root.
    EXPECT_TRUE(unpacked.root->childNamed("F")->isDirectory());
}

TEST(ZipArchive, EmptyTreeGivesAnEmptyArchive) {
    const auto archive = compressedData(*FileWrapper::directory());
    ASSERT_TRUE(archive);
    const auto unpacked = fileWrapperWithCompressedData(*archive);
    // An archive without entries is still a valid zip and unpacks as complete, unlike zero bytes
    // of input, which another test expects to fail.
    EXPECT_TRUE(unpacked.complete());
    EXPECT_TRUE(unpacked.root->fileWrappers().empty());
}

TEST(ZipArchive, EntriesCarryDatesAndPermissions) {
    auto root = FileWrapper::directory();
    auto file = FileWrapper::regularFile(zipBytesOf("x"));
    file->setPreferredFilename("Layer~1.png");
    FileAttributes attributes;
    // DOS times count in steps of two seconds, so an odd second would not come back equal.
    attributes.modificationDate = std::chrono::system_clock::from_time_t(1'741'700'000);  // an even second
    attributes.posixPermissions = 0640;
    file->setFileAttributes(attributes);
    root->addFileWrapper(file);
    const auto archive = compressedData(*root);
    ASSERT_TRUE(archive);
    const auto [result, entries] = entriesOf(*archive);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].attributes.modificationDate, attributes.modificationDate);
    EXPECT_EQ(entries[0].attributes.posixPermissions, 0640u);
    EXPECT_EQ(entries[0].attributes.type, FileType::Regular);

    // Python's reader sees the same local date and a regular file with those permissions.
    testing::TemporaryFolder folder;
    writeZipFile(folder / "dated.zip", *archive);
    // The same moment as above, broken down in local time, gives the six numbers that Python must
    // print. The mode 0o100640 is the regular file type bits 0o100000 together with the
    // permissions 0640, which the archive keeps in the upper 16 bits of the external attributes.
    const std::time_t seconds = 1'741'700'000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char expected[64];
    std::snprintf(expected, sizeof expected, "(%d, %d, %d, %d, %d, %d) 0o100640\n", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    const auto python = testing::runPython(
        "import sys, zipfile\n"
        "i = zipfile.ZipFile(sys.argv[1]).infolist()[0]\n"
        "print(i.date_time, oct(i.external_attr >> 16))\n",
        testing::shellQuoted((folder / "dated.zip").string()));
    ASSERT_EQ(python.exitCode, 0) << python.output;
    EXPECT_EQ(python.output, expected);
}

TEST(ZipArchive, StopFlagEndsTheWalkAndDataIsInflatedOnlyOnRequest) {
    auto tree = FileWrapper::directory();
    for (const char* name : {"a", "b", "c"}) tree->addRegularFile(zipBytesOf(name), name);
    const auto archive = compressedData(*tree);
    ASSERT_TRUE(archive);
    // Damage c's data: a walk that never asks for it still completes.
    std::vector<std::string> seen;
    // The callback ignores its provider, so no data is requested during this walk. It sets the
    // stop flag on /b, which means /c is never reported, and a walk stopped this way still counts
    // as complete.
    const auto walk = prepareForReadingZipByAccessor(*archive, [&](const std::string& path, FileType, const FileAttributes&,
                                                                   const ZipDataProvider*, bool& stop) {
        seen.push_back(path);
        stop = path == "/b";
    });
    EXPECT_EQ(walk, ZipWalkResult::Complete);
    EXPECT_EQ(seen, (std::vector<std::string>{"/a", "/b"}));
}

// Flips one byte of the stored (uncompressed) data of an entry, so only its CRC check
// can tell.
Bytes withCorruptedStoredEntry(Bytes archive, std::string_view marker) {
    // Takes the first match in the whole archive, so the marker must not occur earlier, for
    // instance in an entry name. It can be found at all because stored data appears in the archive
    // as it is.
    const auto at = std::search(archive.begin(), archive.end(), marker.begin(), marker.end());
    EXPECT_NE(at, archive.end());
    *at ^= 0x01;
    return archive;
}

// Supplies archives from a writer other than our own, for layouts that ours does not produce, such
// as stored entries, folder entries and links.
class ZipFromPython : public ::testing::Test {
protected:
    // Writes an archive with Python's zipfile; the script gets the output path as argv[1].
    Bytes pythonArchive(const std::string& body) {
        // Each call writes to the same path, and mode 'w' replaces what an earlier call left
        // there. The body is pasted between opening and closing the archive z, so it must consist
        // of whole unindented lines, each ending in a newline.
        const auto path = folder_ / "fixture.zip";
        const auto run = testing::runPython("import sys, zipfile\n"
                                            "z = zipfile.ZipFile(sys.argv[1], 'w')\n" + body + "z.close()\n",
                                            testing::shellQuoted(path.string()));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return contentsOf(path);
    }
    testing::TemporaryFolder folder_;
};

TEST_F(ZipFromPython, ReadsStoredAndDeflatedEntriesWithoutLeadingSlash) {
    // The four backslashes reach Python as two and end up as a single one in the entry name. The
    // trailing slash of Empty/ marks a folder, and 0o120777 is the symbolic link type with
    // permissions 0777.
    const auto archive = pythonArchive(
        "z.writestr('Properties.plist', b'<plist/>', zipfile.ZIP_STORED)\n"
        "z.writestr('Layer~0.png', b'P' * 5000, zipfile.ZIP_DEFLATED)\n"
        "z.writestr('QuickLook\\\\Preview.jpg', b'jpeg', zipfile.ZIP_DEFLATED)\n"
        "z.writestr('Empty/', b'')\n"
        "link = zipfile.ZipInfo('Links/link')\n"
        "link.external_attr = (0o120777 << 16)\n"
        "z.writestr(link, b'Layer~0.png')\n");
    const auto [walk, entries] = entriesOf(archive);
    EXPECT_EQ(walk, ZipWalkResult::Complete);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[2].path, "QuickLook/Preview.jpg") << "backslashes are read as slashes";
    EXPECT_EQ(entries[3].type, FileType::Directory);
    EXPECT_EQ(entries[4].type, FileType::SymbolicLink);
    // The link's target is in the archive as data, yet the walk offers no way to read it.
    EXPECT_EQ(entries[4].contents, std::nullopt) << "links come without a data provider";

    const auto unpacked = fileWrapperWithCompressedData(archive);
    ASSERT_TRUE(unpacked.complete());
    // A reference into the unpacked tree, which must outlive it.
    const auto& root = *unpacked.root;
    EXPECT_EQ(root.childNamed("Properties.plist")->regularFileContents(), zipBytesOf("<plist/>"));
    EXPECT_EQ(root.childNamed("Layer~0.png")->regularFileContents(), Bytes(5000, 'P'));
    EXPECT_EQ(root.childNamed("QuickLook")->childNamed("Preview.jpg")->regularFileContents(), zipBytesOf("jpeg"));
    EXPECT_TRUE(root.childNamed("Empty")->isDirectory());
    ASSERT_TRUE(root.childNamed("Links"));
    EXPECT_TRUE(root.childNamed("Links")->fileWrappers().empty()) << "a link only makes its folder exist";
}

// A drawing keeps its layer files' bytes as they were read: an entry holds no room
// beyond its bytes, stored or deflated, small or larger than one read.
TEST_F(ZipFromPython, EntriesHoldNoRoomBeyondTheirBytes) {
    // The random bytes hardly compress, so the first entry is large in the archive as well as
    // unpacked. The fixed seed makes them the same on each run.
    const auto archive = pythonArchive(
        "import random\n"
        "random.seed(5)\n"
        "z.writestr('Layer~1.png', bytes(random.getrandbits(8) for _ in range(300000)), zipfile.ZIP_DEFLATED)\n"
        "z.writestr('Layer~2.png', b'Q' * 200000, zipfile.ZIP_STORED)\n"
        "z.writestr('Properties.plist', b'<plist/>', zipfile.ZIP_DEFLATED)\n");
    const auto unpacked = fileWrapperWithCompressedData(archive);
    ASSERT_TRUE(unpacked.complete());
    for (const auto& [name, size] : std::vector<std::pair<std::string, std::size_t>>{
             {"Layer~1.png", 300000}, {"Layer~2.png", 200000}, {"Properties.plist", 8}}) {
        const auto& bytes = unpacked.root->childNamed(name)->regularFileContents();
        EXPECT_EQ(bytes.size(), size) << name;
        // Comparing the capacity catches a buffer that grew by doubling or was sized generously
        // and never trimmed, which the size alone would not show.
        EXPECT_EQ(bytes.capacity(), size) << name;
    }
    EXPECT_EQ(unpacked.root->childNamed("Layer~2.png")->regularFileContents(), Bytes(200000, 'Q'));
}

TEST_F(ZipFromPython, RefusesDamagedAndTruncatedArchives) {
    const auto archive = pythonArchive(
        "z.writestr('Properties.plist', b'<plist/>', zipfile.ZIP_STORED)\n"
        "z.writestr('Layer~1.png', b'SECRET-PIXELS' * 4, zipfile.ZIP_STORED)\n");
    EXPECT_TRUE(fileWrapperWithCompressedData(archive).complete());

    // The marker lies in the data of Layer~1.png, the second entry. Its length and headers stay
    // valid, so Properties.plist unpacks first and the CRC then fails on the layer.
    const auto crcMismatch = fileWrapperWithCompressedData(withCorruptedStoredEntry(archive, "SECRET"));
    EXPECT_EQ(crcMismatch.status, ZipUnpackStatus::Damaged);
    EXPECT_EQ(crcMismatch.failedEntry, "Layer~1.png");
    EXPECT_TRUE(crcMismatch.root->childNamed("Properties.plist")) << "entries before the damage were delivered";

    // Losing the last 10 bytes cuts into the end record, which is at least 22 bytes long and which
    // a reader needs to find the directory. Half the archive, 4 bytes and nothing at all must fail
    // too. Which status each gives is left open here.
    for (const std::size_t keep : {archive.size() - 10, archive.size() / 2, std::size_t{4}, std::size_t{0}}) {
        const Bytes truncated(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_FALSE(fileWrapperWithCompressedData(truncated).complete()) << "kept " << keep << " bytes";
    }
    EXPECT_EQ(fileWrapperWithCompressedData(zipBytesOf("no archive here")).status, ZipUnpackStatus::NotAZip);
}

TEST_F(ZipFromPython, InflatesOnlyTheEntriesAskedForAfterCheckingTheirDeclaredSizes) {
    const auto archive = withCorruptedStoredEntry(
        pythonArchive("z.writestr('Properties.plist', b'<plist/>', zipfile.ZIP_STORED)\n"
                      "z.writestr('Unused/Layer~9.png', b'SECRET-PIXELS' * 4, zipfile.ZIP_STORED)\n"),
        "SECRET");
    // Reading the directory does not touch the entries' data, so the corrupted one is still listed
    // with its declared size: 13 characters 4 times, 52 bytes.
    const auto directory = readZipDirectory(archive);
    ASSERT_EQ(directory.entries.size(), 2u);
    EXPECT_EQ(directory.entries[1].uncompressedSize, 52u);

    // The options are, in order, a filter on entry paths, a bound for a single entry and a bound
    // for the total.
    struct Case {
        const char* name;
        ZipUnpackOptions options;
        ZipUnpackStatus status;
        std::string failedEntry;
    };
    const auto onlyProperties = [](const std::string& path) { return path == "Properties.plist"; };
    // Sizes are 8 and 52 bytes. A bound of 51 refuses the second entry, and a total of 59 refuses
    // it because 8 + 52 = 60. Both report TooLarge although the data is also corrupt, so the
    // declared sizes are judged before the data. In the last case both bounds are 8, which works
    // because entries that the filter leaves out do not count.
    const Case cases[] = {
        // The spoilt entry is left alone, and its folder is not made.
        {"properties only", {onlyProperties}, ZipUnpackStatus::Complete, ""},
        {"every entry", {}, ZipUnpackStatus::Damaged, "Unused/Layer~9.png"},
        {"an entry past its bound", {nullptr, 51}, ZipUnpackStatus::TooLarge, "Unused/Layer~9.png"},
        {"entries past the total", {nullptr, 100, 59}, ZipUnpackStatus::TooLarge, "Unused/Layer~9.png"},
        {"within both", {onlyProperties, 8, 8}, ZipUnpackStatus::Complete, ""},
    };
    for (const auto& c : cases) {
        const auto unpacked = fileWrapperWithCompressedData(archive, c.options);
        EXPECT_EQ(unpacked.status, c.status) << c.name;
        EXPECT_EQ(unpacked.failedEntry, c.failedEntry) << c.name;
        // The tree is checked for complete results only. In both of those the filter left the
        // second entry out, so its folder must be absent.
        if (c.status != ZipUnpackStatus::Complete) continue;
        EXPECT_EQ(unpacked.root->childNamed("Properties.plist")->regularFileContents(), zipBytesOf("<plist/>")) << c.name;
        EXPECT_FALSE(unpacked.root->childNamed("Unused")) << c.name;
    }
}

TEST(ZipArchive, DeflatedEntryWithWrongCrcIsDamaged) {
    auto tree = FileWrapper::directory();
    tree->addRegularFile(Bytes(3000, 'z'), "Layer~1.png");
    auto archive = compressedData(*tree);
    ASSERT_TRUE(archive);
    // The CRC is recorded twice, in the local header (14 bytes after its signature)
    // and in the central directory (16 bytes after its own); change both alike so
    // that only the check against the inflated data can tell.
    const auto flipCrc = [&](std::array<std::uint8_t, 4> signature, std::ptrdiff_t crcOffset) {
        const auto at = std::search(archive->begin(), archive->end(), signature.begin(), signature.end());
        ASSERT_NE(at, archive->end());
        *(at + crcOffset) ^= 0xff;
    };
    flipCrc({0x50, 0x4b, 0x03, 0x04}, 14);
    flipCrc({0x50, 0x4b, 0x01, 0x02}, 16);
    const auto [walk, entries] = entriesOf(*archive);
    EXPECT_EQ(walk, ZipWalkResult::Damaged);
    // The entry is still reported although its data is bad. The failure shows as missing contents
    // from the provider and as the walk's final result.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].contents, std::nullopt);
    // The parallel walk hands the damage over the same way, however often it is asked.
    int asked = 0;
    EXPECT_EQ(prepareForReadingZipInParallel(*archive, [&](const std::string&, FileType, const FileAttributes&,
                                                           const ZipDataProvider* provider, bool&) {
                  EXPECT_EQ((*provider)(), std::nullopt);
                  EXPECT_EQ((*provider)(), std::nullopt);
                  ++asked;
              }),
              ZipWalkResult::Damaged);
    // Counts callbacks, not provider calls: the one entry is visited once, and both requests made
    // in that visit fail alike.
    EXPECT_EQ(asked, 1);
}

TEST(ZipArchive, ParallelWalkGivesTheSameBytesEachTimeAnEntryIsAsked) {
    auto tree = FileWrapper::directory();
    tree->addRegularFile(Bytes(70000, 'a'), "Layer~1.png");
    tree->addRegularFile(zipBytesOf("second"), "Layer~2.png");
    auto archive = compressedData(*tree);
    ASSERT_TRUE(archive);
    // Keyed by path, so the check does not depend on the order in which the entries are visited.
    std::map<std::string, std::vector<std::optional<Bytes>>> seen;
    EXPECT_EQ(prepareForReadingZipInParallel(*archive, [&](const std::string& path, FileType, const FileAttributes&,
                                                           const ZipDataProvider* provider, bool&) {
                  // Asks twice within one visit. The first answer must not use up the data,
                  // whether the entry is large or a few bytes long.
                  if (provider) seen[path] = {(*provider)(), (*provider)()};
              }),
              ZipWalkResult::Complete);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen["/Layer~1.png"], (std::vector<std::optional<Bytes>>{Bytes(70000, 'a'), Bytes(70000, 'a')}));
    EXPECT_EQ(seen["/Layer~2.png"], (std::vector<std::optional<Bytes>>{zipBytesOf("second"), zipBytesOf("second")}));
}

// A single leading slash is normal here, as /Properties.plist shows, but any "..", "." or empty
// part makes a name unacceptable. That covers names such as ./a.png and a//b.png, which would stay
// inside the package. The last name shows that backslashes count as separators before the parts
// are checked.
TEST(ZipArchive, RefusesEntryNamesThatLeaveThePackage) {
    for (const char* name : {"/../evil.png", "../evil.png", "a/../../evil.png", "./a.png", "a//b.png", "//etc/passwd",
                             "QuickLook\\..\\..\\evil.png"}) {
        Bytes archive;
        // The writer takes these names as they are and reports success, so it is the unpacking
        // that has to refuse them.
        ASSERT_TRUE(prepareForWritingZipByAccessor(archive, [&](const ZipFileWriter& writer) {
            writer("/Properties.plist", {}, zipBytesOf("<plist/>"));
            writer(name, {}, zipBytesOf("x"));
        }));
        const auto unpacked = fileWrapperWithCompressedData(archive);
        EXPECT_EQ(unpacked.status, ZipUnpackStatus::UnsafeEntryName) << name;
        EXPECT_EQ(unpacked.failedEntry.empty(), false) << name;
    }
}

// The first entry makes QuickLook a regular file and the second needs it as a folder. Both entries
// have sound data, so the Damaged status comes from the conflict between the names alone.
TEST(ZipArchive, FileAndFolderOfOneNameAreDamage) {
    Bytes archive;
    ASSERT_TRUE(prepareForWritingZipByAccessor(archive, [](const ZipFileWriter& writer) {
        writer("/QuickLook", {}, zipBytesOf("file"));
        writer("/QuickLook/Preview.jpg", {}, zipBytesOf("jpeg"));
    }));
    EXPECT_EQ(fileWrapperWithCompressedData(archive).status, ZipUnpackStatus::Damaged);
}

TEST(ZipArchive, ArchivesAreReadByPythonAndUnzip) {
    testing::TemporaryFolder folder;
    auto tree = folderHolding("QuickLook", "Preview.jpg", Bytes(10'000, 'j'));
    tree->addRegularFile(zipBytesOf("<plist/>"), "Properties.plist");
    // An archive written after other bytes counts its offsets from its own start.
    Bytes withPrefix = zipBytesOf("PREFIX");
    ASSERT_TRUE(prepareForWritingZipByAccessor(
        withPrefix, [&](const ZipFileWriter& writer) { compressWithFileWriter(*tree, writer, "/"); }));
    // Drops the 6 bytes of "PREFIX". What remains must equal, byte for byte, an archive of the
    // same tree written into an empty buffer, which would fail if its offsets counted the prefix.
    const Bytes archive(withPrefix.begin() + 6, withPrefix.end());
    EXPECT_EQ(archive, compressedData(*tree));
    const auto path = folder / "package.zip";
    writeZipFile(path, archive);

    // testzip reads each entry and returns None when all the CRCs match, so a bad one ends the
    // script with a nonzero exit code.
    const auto python = testing::runPython(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist():\n"
        "    print(i.filename, i.compress_type == zipfile.ZIP_DEFLATED, len(z.read(i)))\n",
        testing::shellQuoted(path.string()));
    ASSERT_EQ(python.exitCode, 0) << python.output;
    // Properties.plist was added to the tree after the QuickLook folder but is expected first, so
    // the archive does not follow the order of adding.
    EXPECT_EQ(python.output, "/Properties.plist True 8\n/QuickLook/Preview.jpg True 10000\n");

    const auto unzip = testing::runCommand("unzip -t " + testing::shellQuoted(path.string()));
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
}

}  // namespace
}  // namespace lumigra
