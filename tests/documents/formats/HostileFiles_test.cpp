// Small files that declare far more than a drawing holds: they open promptly within the
// limits of a drawing the app makes, or are refused with the document error, and the
// file is never touched. Fixtures come from Python's zipfile and plistlib.

#include "common/HostileFiles.h"
#include "documents/support/DocumentTestSupport.h"
#include "documents/support/FailingAllocations.h"
#include "documents/support/HeadlessDocumentHost.h"

#include "documents/codec/EnginePixels.h"
#include "documents/compression/Compression.h"
#include "documents/export/DocumentPSDExport.h"
#include "documents/psd/PSDReader.h"

#include <gtest/gtest.h>

#include <string>

namespace lumigra {
namespace {

using testing::readBytes;
using testing::shellQuoted;

// Writes an LMZ from a Python dictionary literal:
//   properties: the property list (written binary when 'binary' is true)
//   entries:    {name: bytes}; `png` is the bytes of the PNG passed along
//   declared:   {name: size} declared in both headers instead of the real size
//   damaged:    names whose deflated data is spoilt
constexpr const char* kMakeLMZ = R"(
import sys, zipfile, plistlib, struct, io
png = open(sys.argv[2], 'rb').read()
spec = eval(sys.argv[3])
entries = {'Properties.plist': plistlib.dumps(spec['properties'],
           fmt=plistlib.FMT_BINARY if spec.get('binary') else plistlib.FMT_XML)}
entries.update(spec.get('entries', {}))
buf = io.BytesIO()
with zipfile.ZipFile(buf, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, data in entries.items():
        z.writestr(name, data)
data = bytearray(buf.getvalue())
def patch(signature, size_at, name, value):
    at = 0
    while True:
        at = data.find(signature, at)
        if at < 0: return
        length = struct.unpack_from('<H', data, at + (28 if signature == b'PK\x01\x02' else 26))[0]
        start = at + (46 if signature == b'PK\x01\x02' else 30)
        if bytes(data[start:start + length]) == name.encode():
            struct.pack_into('<I', data, at + size_at, value)
        at += 4
for name, size in spec.get('declared', {}).items():
    patch(b'PK\x03\x04', 22, name, size)
    patch(b'PK\x01\x02', 24, name, size)
for name in spec.get('damaged', []):
    at = data.find(b'PK\x03\x04')
    while at >= 0:
        n, extra = struct.unpack_from('<HH', data, at + 26)
        if bytes(data[at + 30:at + 30 + n]) == name.encode():
            body = at + 30 + n + extra
            for i in range(body + 4, body + 40): data[i] ^= 0x5A
        at = data.find(b'PK\x03\x04', at + 4)
open(sys.argv[1], 'wb').write(b'LMZ_' + struct.pack('<II', 1, 0) + bytes(data))
)";

class HostileFilesTest : public testing::DocumentTest {
protected:
    // The file a spec describes; `png` is a 64 × 48 layer image unless another is given.
    std::filesystem::path make(const std::string& name, const std::string& spec, std::filesystem::path png = {}) {
        if (png.empty()) {
            png = folder / "layer.png";
            testing::writeBytes(png, encodePNG(RasterImage::filled(64, 48, 10, 200, 30)));
        }
        const auto url = folder / name;
        auto made = testing::runPython(kMakeLMZ, shellQuoted(url.string()) + " " + shellQuoted(png.string()) + " " +
                                                     shellQuoted(spec));
        EXPECT_EQ(made.exitCode, 0) << made.output;
        return url;
    }
    // Opens a file that must be refused with `code`, and checks it is left as it was.
    void expectRefused(const std::filesystem::path& url, DocumentErrorCode code) {
        const auto before = readBytes(url);
        auto opened = testing::openSync(url);
        EXPECT_FALSE(opened.document);
        EXPECT_TRUE(isDocumentError(opened.error, code))
            << (opened.error ? opened.error->domain() + " " + std::to_string(opened.error->code()) : "no error");
        EXPECT_EQ(readBytes(url), before);
    }
};

// Properties of a drawing: `layers` is a Python expression for the layer list.
std::string drawing(const std::string& size, const std::string& layers, const std::string& more = "") {
    return "{'properties': {'Version': '4.0', 'Paper': {'Size': '" + size + "'}, 'Layers': " + layers + "}" + more + "}";
}

TEST_F(HostileFilesTest, AHundredThousandColoursOpen) {
    // A binary list names one string 100,000 times: a file of a few kilobytes.
    auto url = make("Colours.lmz", "{'binary': True, 'properties': {'Version': '4.0', 'Paper': {'Size': '64x48x132'}, "
                                   "'Colors': ['#ff0000'] * 100000, 'Layers': [{'File': 'Layer~0.png'}]}, "
                                   "'entries': {'Layer~0.png': png}}");
    EXPECT_LT(std::filesystem::file_size(url), 8000u);
    auto opened = testing::openSync(url);
    ASSERT_TRUE(opened.document) << opened.error->localizedDescription();
    ASSERT_EQ(opened.document->colors().size(), 1u);
    EXPECT_EQ(colorHexString(opened.document->colors()[0]), "#ff0000");
}

TEST_F(HostileFilesTest, LayersNamingOneFileShareOneDecode) {
    auto url = make("Shared.lmz", drawing("64x48x132", "[{'File': 'Layer~0.png', 'Opacity': 100.0}] * 100",
                                          ", 'entries': {'Layer~0.png': png}"));
    auto document = testing::openSync(url).document;
    ASSERT_TRUE(document);
    const auto& layers = document->layers();
    ASSERT_EQ(layers.size(), 100u);
    ASSERT_TRUE(layers[0]->decodedContents);
    for (const auto& layer : layers) EXPECT_EQ(layer->decodedContents, layers[0]->decodedContents);

    // Every layer reaches the canvas with the shared pixels, and none is decoded again.
    auto host = std::make_shared<testing::HeadlessDocumentHost>();
    document->setEngineHost(host);
    document->initializeCanvas(host->canvas());
    const auto expected = RasterImage::filled(64, 48, 10, 200, 30).rgba;
    for (std::size_t i : {std::size_t(1), std::size_t(50), std::size_t(99)}) {
        EngineLayer* layer = layers[i]->engineLayer;
        ASSERT_TRUE(layer);
        EXPECT_EQ(canvasSynchronized(host->canvas(), [&] { return imageWithEngineLayer(layer).rgba; }), expected) << i;
        EXPECT_FALSE(layers[i]->decodedContents);
    }
    document->destroyCanvas(host->canvas());
    document->setEngineHost(nullptr);
    document->waitUntilAllOperationsAreFinished();
}

TEST_F(HostileFilesTest, UnusedEntriesAreNeverInflated) {
    // An entry no layer names, declaring 4 GB over spoilt data: inflating it would fail
    // (or fill the memory); the drawing opens without it.
    auto url = make("Unused.lmz", drawing("64x48x132", "[{'File': 'Layer~0.png'}]",
                                          ", 'entries': {'Layer~0.png': png, 'Layer~7.png': bytes(1 << 20)}, "
                                          "'declared': {'Layer~7.png': 0xFFFFFFF0}, 'damaged': ['Layer~7.png']"));
    auto opened = testing::openSync(url);
    ASSERT_TRUE(opened.document) << opened.error->localizedDescription();
    EXPECT_EQ(opened.document->layers().size(), 1u);
}

TEST_F(HostileFilesTest, DrawingsBeyondTheLimitsAreRefused) {
    struct Case {
        const char* name;
        std::string spec;
    };
    const Case cases[] = {
        {"too many layers", drawing("16x16x132", "[{}] * 1001")},
        {"layers past the memory bound", drawing("4096x4096x132", "[{}] * 65")},
        {"paper wider than 8000", drawing("8001x10x132", "[{}]")},
        {"paper of more than 16,777,216 pixels", drawing("5000x5000x132", "[{}]")},
        {"paper of 10^10 pixels", drawing("100000x100000x132", "[{}]")},
        {"a layer file declaring 4 GB", drawing("64x48x132", "[{'File': 'Layer~0.png'}]",
                                                ", 'entries': {'Layer~0.png': png}, 'declared': {'Layer~0.png': 0xFFFFFFF0}")},
        {"properties declaring 4 GB", drawing("64x48x132", "[{}]", ", 'declared': {'Properties.plist': 0xFFFFFFF0}")},
        // A few kilobytes zipped: closing tags in a DOCTYPE, then arrays 250,000 deep.
        {"properties nested behind a DOCTYPE",
         "{'properties': {}, 'entries': {'Properties.plist': b'<!DOCTYPE plist [' + b'</array>' * 250000 + "
         "b']><plist version=\"1.0\">' + b'<array>' * 250000 + b'</array>' * 250000 + b'</plist>'}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(make(std::string(c.name) + ".lmz", c.spec), DocumentErrorCode::CannotOpen);
    }
}

// A PNG whose header claims a size it does not hold (the IHDR's CRC made to match).
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height) {
    auto png = encodePNG(RasterImage::filled(4, 4, 1, 2, 3));
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    const std::uint32_t crc = crc32(std::span<const std::uint8_t>(png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

TEST_F(HostileFilesTest, LayerImagesBeyondTheLimitsAreNeverDecoded) {
    // Without a paper size the first layer image gives it: a header of 30000 × 30000
    // would have 3.6 GB allocated before the data runs out.
    for (auto [width, height] : {std::pair{30000u, 30000u}, std::pair{8001u, 2u}}) {
        SCOPED_TRACE(std::to_string(width) + " × " + std::to_string(height));
        const auto bytes = pngClaiming(width, height);
        EXPECT_FALSE(decodePNG(bytes));
        testing::writeBytes(folder / "claim.png", bytes);
        auto url = make("Claim.lmz", "{'properties': {'Version': '4.0', 'Layers': [{'File': 'Layer~0.png'}]}, "
                                     "'entries': {'Layer~0.png': png}}",
                        folder / "claim.png");
        expectRefused(url, DocumentErrorCode::CannotOpen);
    }
}

TEST_F(HostileFilesTest, ALayerImageWithAChunkClaimingTwoGigabytesIsRefused) {
    // With and without a paper size: the layer's size is read, then its pixels.
    testing::writeBytes(folder / "claim.png",
                        testing::pngWithChunkClaiming(encodePNG(RasterImage::filled(64, 48, 10, 200, 30))));
    for (const std::string paper : {"", "'Paper': {'Size': '64x48x132'}, "}) {
        SCOPED_TRACE(paper.empty() ? "no paper size" : "a paper size");
        auto url = make("Chunk.lmz", "{'properties': {'Version': '4.0', " + paper +
                                         "'Layers': [{'File': 'Layer~0.png'}]}, 'entries': {'Layer~0.png': png}}",
                        folder / "claim.png");
        expectRefused(url, DocumentErrorCode::CannotOpen);
    }
}

// A package holds the same parts as a zipped drawing, as files of a folder: each is read
// under the same bounds, and refused without a file of the package touched.
TEST_F(HostileFilesTest, PackagesBeyondTheLimitsAreRefused) {
    const auto layer = encodePNG(RasterImage::filled(64, 48, 10, 200, 30));
    auto properties = [](const std::string& paper) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Version</key>"
               "<string>4.0</string>" + paper + "<key>Layers</key><array><dict><key>File</key><string>Layer~0.png"
               "</string></dict></array></dict></plist>\n";
    };
    const std::string paper = "<key>Paper</key><dict><key>Size</key><string>64x48x132</string></dict>";
    struct Case {
        const char* name;
        std::string properties;
        std::vector<std::uint8_t> layer;
    };
    const Case cases[] = {
        {"properties nested behind a DOCTYPE", testing::deepListBehindDoctype(), layer},
        {"a layer image with a chunk claiming 2 GB", properties(paper), testing::pngWithChunkClaiming(layer)},
        {"a layer image claiming 30000 x 30000", properties(""), pngClaiming(30000, 30000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = folder / (std::string(c.name) + ".lmt");
        std::filesystem::create_directory(url);
        testing::writeBytes(url / "Properties.plist", std::vector<std::uint8_t>(c.properties.begin(), c.properties.end()));
        testing::writeBytes(url / "Layer~0.png", c.layer);
        auto opened = testing::openSync(url);
        EXPECT_FALSE(opened.document);
        EXPECT_TRUE(isDocumentError(opened.error, DocumentErrorCode::CannotOpen))
            << (opened.error ? opened.error->domain() + " " + std::to_string(opened.error->code()) : "no error");
        EXPECT_EQ(readBytes(url / "Properties.plist"), std::vector<std::uint8_t>(c.properties.begin(), c.properties.end()));
        EXPECT_EQ(readBytes(url / "Layer~0.png"), c.layer);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(url), std::filesystem::directory_iterator()), 2);
    }
}

TEST_F(HostileFilesTest, AnAllocationThatFailsRefusesTheFile) {
    // A 1024 × 1024 layer needs 4 MB decoded; with nothing above 2 MB to be had the
    // decode fails on a queue thread, and the file is refused instead of the program
    // ending. (Two layers name the file, so it is decoded whole to be shared; a file of
    // one layer is only checked a band of rows at a time and needs no such allocation.)
    testing::writeBytes(folder / "big.png", encodePNG(RasterImage::filled(1024, 1024, 9, 9, 9)));
    auto url = make("Memory.lmz", drawing("1024x1024x132", "[{'File': 'Layer~0.png'}] * 2", ", 'entries': {'Layer~0.png': png}"),
                    folder / "big.png");
    const auto before = readBytes(url);
    testing::OpenResult opened;
    {
        testing::FailingLargeAllocations scarce(2 << 20);
        opened = testing::openSync(url);
    }
    EXPECT_FALSE(opened.document);
    EXPECT_TRUE(isDocumentError(opened.error, DocumentErrorCode::CannotOpen));
    EXPECT_EQ(readBytes(url), before);
    // With memory the same file opens.
    EXPECT_TRUE(testing::openSync(url).document);
}

TEST_F(HostileFilesTest, ExportNeverWritesAPSDItsReaderRefuses) {
    // A drawing past the layer bound (as a file could only be made elsewhere) is not
    // exported; one at the bound is, and reads back.
    auto tooMany = PSDDrawing{};
    tooMany.width = 16;
    tooMany.height = 16;
    tooMany.layers.resize(kMaximumDrawingLayers + 1);
    auto refused = createPSDFile(tooMany, folder / "refused.psd");
    EXPECT_FALSE(refused.written());
    EXPECT_FALSE(std::filesystem::exists(folder / "refused.psd"));

    auto atBound = tooMany;
    atBound.layers.resize(kMaximumDrawingLayers);
    ASSERT_TRUE(createPSDFile(atBound, folder / "bound.psd").written());
    auto read = readPSDFile((folder / "bound.psd").string());
    ASSERT_TRUE(read.document) << read.error->reason;
    EXPECT_EQ(read.document->layers.size(), kMaximumDrawingLayers);
}

}  // namespace
}  // namespace lumigra
