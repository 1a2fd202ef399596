// The zipped drawing on disk: its header and archive as independent readers see them,
// and the files it refuses.

#include "documents/support/DocumentTestSupport.h"

#include "documents/lmz/LMZContainer.h"
#include "documents/zip/FileWrapperZip.h"
#include "platform/foundation/PropertyListFile.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

using platform::FileWrapper;
using testing::createSync;
using testing::DocumentTest;
using testing::readBytes;
using testing::writeBytes;

// Checks the zipped drawing format byte by byte and through outside readers, then feeds it damaged
// or unusual files. A container is a 12-byte header (the magic, a version and the thumbnail's
// length, both little-endian), then the thumbnail, then a zip archive, so the archive starts at 12
// plus the length in bytes 8 to 11. Tests either save a real drawing and pick it apart, or build a
// small package from a property list, wrap it in a container and open it to see which error comes
// back. The last test turns a drawing without opening it.
std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The top byte is widened to unsigned before the shift, since a value of 0x80 or more would
    // otherwise reach the sign bit of an int. The bytes 50 4b 03 04 give 0x04034b50. There is no
    // bounds check: four bytes must exist from the given position.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Gives the XML form of the property list; the binary form is covered by the file that Python
// writes.
std::vector<std::uint8_t> plistBytes(const platform::Dictionary& properties) {
    std::string xml = platform::serializePropertyList(platform::Value(properties));
    return {xml.begin(), xml.end()};
}

class LMZFormatTest : public DocumentTest {
protected:
    // Opens through the document base and answers the format's own error.
    platform::ErrorPtr openError(const std::filesystem::path& url) {
        // Made directly as an LMZDocument, so the object stays at hand after a failed open and its
        // lastError can be read.
        auto document = LMZDocument::make(url);
        bool done = false, ok = false;
        document->openWithCompletionHandler([&](bool success) { ok = success; done = true; });
        // The handler writes to locals of this function, so the function must not return before it
        // has run.
        testing::pumpUntil([&] { return done; });
        EXPECT_FALSE(ok);
        return document->lastError();
    }
    // Builds the container with the product's own writer and no thumbnail, then sets the version
    // field, so a test can ask for a version the writer would not produce by itself.
    std::filesystem::path writePackage(const std::string& name, const FileWrapper& package, std::uint32_t version = 1) {
        auto data = LMZDocument::fileDataForContents(package, std::nullopt, nullptr);
        EXPECT_TRUE(data);
        // Bytes 4 to 7 hold the version. The copy uses the machine's byte order, which matches the
        // file on a little-endian one.
        std::memcpy(data->data() + 4, &version, 4);
        auto url = folder / name;
        writeBytes(url, *data);
        return url;
    }
    // The package starts with nothing but its properties; a test that needs layer files adds them
    // to the returned wrapper before writing it.
    std::shared_ptr<FileWrapper> packageWith(const platform::Dictionary& properties) {
        auto package = FileWrapper::directory();
        package->addRegularFile(plistBytes(properties), "Properties.plist");
        return package;
    }
};

TEST_F(LMZFormatTest, HeaderThumbnailAndArchiveLayout) {
    auto url = folder / "Layout.lmz";
    ASSERT_TRUE(createSync(url).document);
    auto bytes = readBytes(url);
    // Everything below reads the 12-byte header without further checks, so a shorter file has to
    // stop the test here.
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "LMZ_");
    EXPECT_EQ(le32(bytes, 4), 1u);
    const std::uint32_t n = le32(bytes, 8);
    ASSERT_GT(n, 0u);
    const std::vector<std::uint8_t> thumbnail(bytes.begin() + 12, bytes.begin() + 12 + n);
    EXPECT_EQ(std::vector<std::uint8_t>(thumbnail.begin(), thumbnail.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    // The archive starts right after the thumbnail with a local file header.
    EXPECT_EQ(le32(bytes, 12 + n), 0x04034b50u);

    // The same thumbnail bytes are the package's QuickLook thumbnail.
    auto layout = parseLMZLayout(bytes);
    ASSERT_TRUE(layout);
    auto package = fileWrapperWithCompressedData(layout->archive);
    ASSERT_TRUE(package.complete());
    auto quickLook = package.root->childNamed("QuickLook");
    ASSERT_TRUE(quickLook);
    // The thumbnail is stored twice, once ahead of the archive and once inside it, and the two
    // must not drift apart.
    EXPECT_EQ(quickLook->childNamed("Thumbnail.png")->regularFileContents(), thumbnail);
}

TEST_F(LMZFormatTest, IndependentReadersAcceptTheArchivePropertiesAndPreviews) {
    auto url = folder / "Checked.lmz";
    ASSERT_TRUE(createSync(url).document);
    auto bytes = readBytes(url);
    const std::uint32_t n = le32(bytes, 8);
    // With the header and thumbnail cut off, what remains must be a complete zip by itself, its
    // offsets counted from the archive's own start.
    writeBytes(folder / "archive.zip", std::vector<std::uint8_t>(bytes.begin() + 12 + n, bytes.end()));

    auto unzip = testing::runCommand("unzip -t " + testing::shellQuoted((folder / "archive.zip").string()));
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;

    // The script unpacks the header, has zipfile check every entry's CRC and reads the properties
    // with plistlib. Entry names carry a leading "/". The second layer of a new drawing has no
    // File. Opacity and Scale must load as floats even when their value is whole, because a
    // property list keeps real and integer numbers apart.
    auto python = testing::runPython(R"(
import sys, zipfile, plistlib, struct
data = open(sys.argv[1], 'rb').read()
magic, version, n = struct.unpack('<4sII', data[:12])
assert magic == b'LMZ_' and version == 1, (magic, version)
import io
z = zipfile.ZipFile(io.BytesIO(data[12 + n:]))
assert z.testzip() is None
names = sorted(z.namelist())
print(names)
props = plistlib.loads(z.read('/Properties.plist'))
assert props['Version'] == '4.0'
assert props['Paper']['Size'] == '64x48x132', props['Paper']
assert [l.get('File') for l in props['Layers']] == ['Layer~0.png', None], props['Layers']
assert isinstance(props['Layers'][0]['Opacity'], float)
assert isinstance(props['Guides']['Scale'], float)
open(sys.argv[2], 'wb').write(z.read('/QuickLook/Preview.jpg'))
open(sys.argv[3], 'wb').write(z.read('/QuickLook/Thumbnail.png'))
open(sys.argv[4], 'wb').write(z.read('/Layer~0.png'))
)", testing::shellQuoted(url.string()) + " " + testing::shellQuoted((folder / "p.jpg").string()) + " " +
        testing::shellQuoted((folder / "t.png").string()) + " " + testing::shellQuoted((folder / "l.png").string()));
    // The image checks below use files the script writes in its last lines, so they make sense
    // only after it has run to the end.
    ASSERT_EQ(python.exitCode, 0) << python.output;
    // The names are sorted in the script, so the order in the archive does not matter here.
    EXPECT_NE(python.output.find("'/Layer~0.png', '/Properties.plist', '/QuickLook/Preview.jpg', '/QuickLook/Thumbnail.png'"),
              std::string::npos) << python.output;

    auto identify = testing::runCommand("identify -format '%m %wx%h\\n' " + testing::shellQuoted((folder / "p.jpg").string()) +
                                        " " + testing::shellQuoted((folder / "t.png").string()) + " " +
                                        testing::shellQuoted((folder / "l.png").string()));
    EXPECT_EQ(identify.exitCode, 0) << identify.output;
    // The preview and the thumbnail are both half the 64x48 paper, and the layer is the full size.
    EXPECT_EQ(identify.output, "JPEG 32x24\nPNG 32x24\nPNG 64x48\n");
    auto pngfix = testing::runCommand("pngfix " + testing::shellQuoted((folder / "t.png").string()) + " " +
                                      testing::shellQuoted((folder / "l.png").string()));
    EXPECT_EQ(pngfix.exitCode, 0) << pngfix.output;
}

TEST_F(LMZFormatTest, FilesWrittenByOtherToolsAreReadOrRefused) {
    // A version-0 file whose archive Python wrote, entries without the leading "/",
    // and a binary property list: all read.
    auto script = R"(
import sys, zipfile, plistlib, struct, io, zlib
png = open(sys.argv[2], 'rb').read()
props = {'Version': '4.0', 'Color0': '#000000', 'Color1': '#ffffff', 'Colors': ['#ff0000'],
         'LayerIndex': 1, 'Paper': {'Size': '64x48x132', 'Color': '#ffffff', 'Grain': '<<none>>'},
         'Layers': [{'File': 'Layer~0.png', 'Opacity': 100.0}, {'Opacity': 50.0, 'CompositingMode': 11}]}
buf = io.BytesIO()
with zipfile.ZipFile(buf, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('Properties.plist', plistlib.dumps(props, fmt=plistlib.FMT_BINARY))
    z.writestr('Layer~0.png', png)
open(sys.argv[1], 'wb').write(b'LMZ_' + struct.pack('<II', 0, 0) + buf.getvalue())
)";
    auto url = folder / "Python.lmz";
    // A layer PNG of the right size from our own encoder.
    writeBytes(folder / "paper.png", encodePNG(RasterImage::filled(64, 48, 255, 255, 255)));
    // The first argument is the container to write, the second the PNG to pack as its layer. The
    // script packs two zeros after the magic, for version 0 and a thumbnail of length 0, so the
    // archive follows directly at byte 12.
    auto made = testing::runPython(script, testing::shellQuoted(url.string()) + " " +
                                               testing::shellQuoted((folder / "paper.png").string()));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    auto opened = testing::openSync(url);
    ASSERT_TRUE(opened.document) << (opened.error ? opened.error->localizedDescription() : "");
    ASSERT_EQ(opened.document->layers().size(), 2u);
    // This layer has no File at all: an empty layer is allowed, and its mode and opacity still
    // come from the property list.
    EXPECT_EQ(opened.document->layers()[1]->compositingMode, 11);
    EXPECT_FLOAT_EQ(opened.document->layers()[1]->opacity, 50);
    // Black and white swap so that the second colour is not white.
    EXPECT_EQ(colorHexString(opened.document->color0()), "#ffffff");
    EXPECT_EQ(colorHexString(opened.document->color1()), "#000000");
    // The colour swap happens while loading and must not count as an edit, or merely opening such
    // a file would mark it as changed.
    EXPECT_FALSE(opened.document->hasUnsavedChanges());
}

TEST_F(LMZFormatTest, DamagedFilesFailWithTheirCodeAndStayUntouched) {
    auto url = folder / "Good.lmz";
    auto created = createSync(url).document;
    ASSERT_TRUE(created);
    // Closed first, so that the bytes read next are those of a finished file that no open document
    // will write again.
    ASSERT_TRUE(testing::closeSync(created));
    const auto good = readBytes(url);
    const std::uint32_t n = le32(good, 8);

    // The bytes come from a function, so each case makes its own damaged copy when its turn comes
    // and the good bytes stay as they are.
    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        DocumentErrorCode code;
    };
    // A bare 12-byte header is well formed but holds no archive, hence EmptyFile, while three
    // bytes are not even a header. Setting byte 11, the top byte of the thumbnail's length, to
    // 0x7f claims over two billion bytes. Cutting 40 bytes removes the zip's end record, which is
    // at least 22 bytes long and needed to find the entries.
    const std::vector<Case> cases = {
        {"twelve bytes", [] { return std::vector<std::uint8_t>{'L', 'M', 'Z', '_', 1, 0, 0, 0, 0, 0, 0, 0}; },
         DocumentErrorCode::EmptyFile},
        {"short", [] { return std::vector<std::uint8_t>{'L', 'M', 'Z'}; }, DocumentErrorCode::UnsupportedFormat},
        {"version 2", [&] { auto b = good; b[4] = 2; return b; }, DocumentErrorCode::UnsupportedFormat},
        {"thumbnail past the end", [&] { auto b = good; b[11] = 0x7f; return b; }, DocumentErrorCode::UnsupportedFormat},
        {"truncated archive", [&] { return std::vector<std::uint8_t>(good.begin(), good.end() - 40); },
         DocumentErrorCode::EmptyFile},
        {"layer data damaged", [&] {
             // Flip a byte inside the first entry's data (the paper layer): its CRC no longer matches.
             auto b = good;
             // A zip local header has 30 fixed bytes, with the name's length at 26 and the extra
             // field's at 28; the entry's data follows both. With a 12-byte name such as
             // "/Layer~0.png" and no extra field, the byte changed is 30 + 12 + 10 = 52 past the
             // archive's start.
             const std::size_t archive = 12 + n;
             const std::size_t nameLength = b[archive + 26] | b[archive + 27] << 8;
             const std::size_t extraLength = b[archive + 28] | b[archive + 29] << 8;
             // XOR with a value other than zero is sure to change the byte, whatever it was.
             b[archive + 30 + nameLength + extraLength + 10] ^= 0x55;
             return b;
         }, DocumentErrorCode::MissingLayerFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = folder / (std::string(c.name) + ".lmz");
        const auto bytes = c.bytes();
        writeBytes(path, bytes);
        // The second openError runs only when the check fails, to put the error's text in the
        // message.
        EXPECT_TRUE(isDocumentError(openError(path), c.code)) << openError(path)->localizedDescription();
        // A failed open must leave the file as it found it, so that the damaged drawing can still
        // be rescued by other means.
        EXPECT_EQ(readBytes(path), bytes);
    }
    // Nothing there: 6.
    EXPECT_TRUE(isDocumentError(openError(folder / "Missing.lmz"), DocumentErrorCode::EmptyFile));
}

TEST_F(LMZFormatTest, PackageContentErrors) {
    // 5: newer than the app.
    for (const char* version : {"4.0.1", "10"}) {
        // "4.0.1" is newer only by its third part. "10" sorts before "4.0" as text, so it is
        // refused only if the parts are compared as numbers.
        auto url = writePackage(std::string("v") + version + ".lmz", *packageWith({{"Version", version}}));
        EXPECT_TRUE(isDocumentError(openError(url), DocumentErrorCode::UnsupportedVersion)) << version;
    }
    // 7: a layer names a file the package does not hold.
    platform::Dictionary missing{{"Version", "4.0"},
                                 {"Paper", platform::Dictionary{{"Size", "64x48x132"}}},
                                 {"Layers", platform::Array{platform::Dictionary{{"File", "Layer~0.png"}}}}};
    EXPECT_TRUE(isDocumentError(openError(writePackage("missing.lmz", *packageWith(missing))), DocumentErrorCode::MissingLayerFile));
    // A "File" that is a path out of the package is no file of it.
    platform::Dictionary escaping = missing;
    // Everything but the layer list is shared with the case before, so only the path in "File" is
    // new.
    escaping["Layers"] = platform::Array{platform::Dictionary{{"File", "../Layer~0.png"}}};
    EXPECT_TRUE(isDocumentError(openError(writePackage("escape.lmz", *packageWith(escaping))), DocumentErrorCode::MissingLayerFile));
    // A layer file that does not decode fails the open too.
    auto broken = packageWith(missing);
    auto png = encodePNG(RasterImage::filled(64, 48, 1, 2, 3));
    png.resize(png.size() / 2);
    // The file is now present under the right name, which leaves the decoding as the only thing
    // that can fail.
    broken->addRegularFile(png, "Layer~0.png");
    EXPECT_TRUE(isDocumentError(openError(writePackage("broken.lmz", *broken)), DocumentErrorCode::MissingLayerFile));
    // 6: no size and no layer image.
    EXPECT_TRUE(isDocumentError(openError(writePackage("nosize.lmz", *packageWith({{"Version", "4.0"}}))),
                                DocumentErrorCode::EmptyFile));
    // Version 0 of the header is read.
    platform::Dictionary plain{{"Version", "4.0"}, {"Paper", platform::Dictionary{{"Size", "64x48x132"}}}};
    // These properties have no "Layers" entry, so a drawing with a size and no layers listed must
    // open as well.
    auto v0 = writePackage("v0.lmz", *packageWith(plain), 0);
    EXPECT_TRUE(testing::openSync(v0).document);
}

TEST_F(LMZFormatTest, UnopenedReadersAndRotation) {
    auto url = folder / "Turn.lmz";
    ASSERT_TRUE(testing::closeSync(createSync(url).document));
    // Read straight from the closed file, without opening a document.
    auto thumbnail = LMZDocument::thumbnailImageForDocumentAtURL(url);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width, 32);
    EXPECT_EQ(thumbnail->height, 24);

    LMZDocument::rotateDocumentAtURL(url, M_PI / 2);
    auto properties = LMZDocument::propertiesForDocumentAtURL(url);
    ASSERT_TRUE(properties);
    // A quarter turn swaps width and height and leaves the third number alone: 64x48x132 becomes
    // 48x64x132.
    EXPECT_EQ(*platform::Value(*properties)["Paper"]["Size"].asString(), "48x64x132");
    auto turned = LMZDocument::thumbnailImageForDocumentAtURL(url);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->width, 24);
    auto reopened = testing::openSync(url).document;
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->paperSettings().coreSize(), "48x64x132");
    // The properties could be swapped without touching the images, so the paper layer's own PNG is
    // decoded to see that it turned too.
    auto paper = decodePNG(*reopened->layers()[0]->fileContents);
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->width, 48);
    // Closed before the file is cut short below, so no open document can write over the damaged
    // bytes.
    ASSERT_TRUE(testing::closeSync(reopened));

    // A truncated archive is left byte for byte as it was.
    auto bytes = readBytes(url);
    // Thirty bytes are more than the 22 of a zip end record without a comment, so the archive's
    // directory can no longer be found.
    bytes.resize(bytes.size() - 30);
    writeBytes(url, bytes);
    LMZDocument::rotateDocumentAtURL(url, M_PI / 2);
    EXPECT_EQ(readBytes(url), bytes);
}

}  // namespace
}  // namespace lumigra
