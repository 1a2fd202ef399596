/*
 * Checks that the reader turns PSD bytes into a PSDReadDocument of layers and a merged image, or
 * refuses them with an error. Input comes from fixture files, from ImageMagick, from headers and
 * layer records put together with ByteBuilder, and from a small file made by PSDWriter. A result
 * holds either a document or an error, so the tests look at which one is set before using it.
 * Expected fixture pixels are computed with testing::fixtureSample, where index 9 stands for the
 * merged image.
 */
#include "documents/psd/PSDReader.h"
#include "documents/psd/PSDWriter.h"
#include "documents/psd/PSDTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace lumigra {
namespace {

using testing::ByteBuilder;
using testing::TemporaryFolder;

// A failed read is recorded and gives an empty document, so tests check its sizes before reaching
// into it.
PSDReadDocument readFixture(const std::string& name)
{
    PSDReadResult result = readPSDFile((testing::psdFixtures() / name).string());
    EXPECT_FALSE(result.error) << (result.error ? result.error->reason : "");
    return result.document ? std::move(*result.document) : PSDReadDocument{};
}

// Walks the stored pixels, which may be only the part of the layer inside the canvas, and turns
// their position into one within the whole layer. For the layer at (-5, -3), stored pixel (0, 0)
// is sample (5, 3).
void expectFixturePixels(const PSDReadLayer& layer, int index)
{
    ASSERT_TRUE(layer.hasPixels()) << layer.name;
    for (int y = 0; y < layer.pixelsHeight; ++y)
        for (int x = 0; x < layer.pixelsWidth; ++x)
            for (int c = 0; c < 4; ++c) {
                int layerX = layer.pixelsLeft + x - layer.left, layerY = layer.pixelsTop + y - layer.top;
                ASSERT_EQ(layer.pixels[size_t((y * layer.pixelsWidth + x) * 4 + c)],
                          testing::fixtureSample(index, layerX, layerY, c))
                    << layer.name << " at " << x << "," << y << " channel " << c;
            }
}

TEST(PSDReader, ReadsLayersOfEveryCompressionWithTheirSettings)
{
    PSDReadDocument psd = readFixture("layered.psd");
    EXPECT_EQ(psd.width, 64);
    EXPECT_EQ(psd.height, 48);
    struct Expected {
        PSDLayerKind kind;
        std::string name;
        std::array<int32_t, 4> bounds;  // left, top, right, bottom
        std::string key;
        uint8_t opacity;
        bool visible, protectedFlag, clipping;
        int fixture;  // sample() index, -1 when the record has no pixels
    };
    // Records run from the bottom up, so a group's end marker comes before its layers and the
    // groupStart record with the group's name after them. Both markers have empty bounds and no
    // pixels.
    const Expected expected[] = {
        {PSDLayerKind::pixel, "Raw base", {0, 0, 64, 48}, "norm", 255, true, false, false, 0},
        {PSDLayerKind::pixel, "Packed offset", {20, 30, 30, 40}, "mul ", 128, true, false, false, 1},
        {PSDLayerKind::pixel, "Zip hidden", {6, 5, 36, 25}, "norm", 255, false, true, true, 2},
        {PSDLayerKind::pixel, "Predicted edge", {-5, -3, 15, 17}, "scrn", 255, true, false, false, 3},
        {PSDLayerKind::groupEnd, "</Layer group>", {0, 0, 0, 0}, "norm", 255, true, false, false, -1},
        {PSDLayerKind::pixel, "Grüße ✓", {50, 40, 64, 48}, "over", 255, true, false, false, 4},
        {PSDLayerKind::groupStart, "Group", {0, 0, 0, 0}, "pass", 255, true, false, false, -1},
        {PSDLayerKind::pixel, "Pass", {0, 0, 4, 4}, "pass", 255, true, false, false, 5},
    };
    ASSERT_EQ(psd.layers.size(), std::size(expected));
    for (size_t i = 0; i < psd.layers.size(); ++i) {
        const PSDReadLayer& layer = psd.layers[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(layer.kind, e.kind);
        EXPECT_EQ(layer.name, e.name);
        EXPECT_EQ((std::array<int32_t, 4>{layer.left, layer.top, layer.right, layer.bottom}), e.bounds);
        EXPECT_EQ(psdBlendKeyString(layer.blendKey), e.key);
        EXPECT_EQ(layer.opacity, e.opacity);
        EXPECT_EQ(layer.visible, e.visible);
        EXPECT_EQ(layer.transparencyProtected, e.protectedFlag);
        EXPECT_EQ(layer.clipping, e.clipping);
        if (e.fixture >= 0)
            expectFixturePixels(layer, e.fixture);
        else
            EXPECT_FALSE(layer.hasPixels());
    }
    // The layer hanging over the top-left corner keeps only its part inside the canvas.
    const PSDReadLayer& edge = psd.layers[3];
    // The bounds keep the full rectangle of 20 x 20, while the pixels start at the canvas corner:
    // 15 - 0 wide and 17 - 0 high.
    EXPECT_EQ(std::make_tuple(edge.pixelsLeft, edge.pixelsTop, edge.pixelsWidth, edge.pixelsHeight),
              std::make_tuple(0, 0, 15, 17));
    // This is the reader's number for the pass key, not a drawing mode: among the drawing's modes
    // 23 is luminosity, and pass is imported as 0.
    EXPECT_EQ(psd.layers[7].blendValue, 23);
}

TEST(PSDReader, ReadsTheMergedImage)
{
    struct Case {
        const char* file;
        bool alpha;
    };
    for (Case c : {Case{"flat.psd", false}, Case{"flat-raw.psd", true}, Case{"layered.psd", true}}) {
        SCOPED_TRACE(c.file);
        PSDReadDocument psd = readFixture(c.file);
        ASSERT_EQ(psd.composite.size(), size_t(64 * 48 * 4));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                for (int channel = 0; channel < 4; ++channel) {
                    // flat.psd has no alpha, so 255 is filled in; the other two files carry a
                    // fourth channel with its own samples.
                    uint8_t want = channel == 3 && !c.alpha ? 255 : testing::fixtureSample(9, x, y, channel);
                    ASSERT_EQ(psd.composite[size_t((y * 64 + x) * 4 + channel)], want) << x << "," << y;
                }
    }
}

TEST(PSDReader, ReadsWhatImageMagickWrites)
{
    TemporaryFolder dir;
    std::string path = (dir / "magick.psd").string();
    // Three images are passed but two layers are expected, the gradient and the square. An alpha
    // of 0.5 falls between 127 and 128, so the check below allows one step.
    testing::CommandResult made = testing::runCommand(
        "convert -size 40x30 xc:'rgb(200,40,10)' "
        "\\( -size 40x30 gradient:'rgb(255,0,0)-rgb(0,0,255)' \\) "
        "\\( -size 10x8 xc:'rgba(0,255,0,0.5)' -repage +5+6 \\) -depth 8 " + testing::shellQuoted(path));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    PSDReadResult result = readPSDFile(path);
    ASSERT_TRUE(result.document) << result.error->reason;
    const PSDReadDocument& psd = *result.document;
    EXPECT_EQ(std::make_pair(psd.width, psd.height), std::make_pair(40, 30));
    ASSERT_EQ(psd.layers.size(), 2u);
    const PSDReadLayer& gradient = psd.layers[0];
    EXPECT_EQ(gradient.pixels[0], 255);  // top row red
    EXPECT_EQ(gradient.pixels[2], 0);
    EXPECT_EQ(gradient.pixels[(29 * 40) * 4 + 2], 255);  // bottom row blue
    const PSDReadLayer& square = psd.layers[1];
    EXPECT_EQ(std::make_tuple(square.left, square.top, square.right, square.bottom), std::make_tuple(5, 6, 15, 14));
    EXPECT_EQ(square.pixels[1], 255);
    EXPECT_NEAR(square.pixels[3], 128, 1);
    EXPECT_EQ(psdBlendKeyString(square.blendKey), "norm");  // stored reversed by this writer
    EXPECT_EQ(psd.composite[0], 200);  // the first image is the merged one
}

TEST(PSDReader, RefusesWhatTheAppCannotOpen)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;  // a part of the error's reason
    };
    // The header arguments are width, height, channels, bits per channel, colour mode and version.
    // 5000 x 5000 keeps to the limit per side but has 25,000,000 pixels. For 0xffffffff squared, a
    // 32-bit product would wrap to 1 and look small.
    const Case cases[] = {
        {"greyscale", ByteBuilder().header(4, 4, 1, 8, 1).bytes, "Greyscale"},
        {"CMYK", ByteBuilder().header(4, 4, 4, 8, 4).bytes, "CMYK"},
        {"Lab", ByteBuilder().header(4, 4, 3, 8, 9).bytes, "Lab"},
        {"indexed", ByteBuilder().header(4, 4, 1, 8, 2).bytes, "Indexed"},
        {"bitmap", ByteBuilder().header(4, 4, 1, 1, 0).bytes, "Bitmap"},
        {"duotone", ByteBuilder().header(4, 4, 1, 8, 8).bytes, "Duotone"},
        {"16-bit", ByteBuilder().header(4, 4, 3, 16).bytes, "16-bit"},
        {"32-bit", ByteBuilder().header(4, 4, 3, 32).bytes, "32-bit"},
        {"large document", ByteBuilder().header(4, 4, 3, 8, 3, 2).bytes, "PSB"},
        {"wider than 8000", ByteBuilder().header(8001, 10).bytes, "larger than a drawing"},
        {"more than 16,777,216 pixels", ByteBuilder().header(5000, 5000).bytes, "larger than a drawing"},
        {"absurd size", ByteBuilder().header(0xffffffff, 0xffffffff).bytes, "larger than a drawing"},
        {"no pixels", ByteBuilder().header(0, 10).bytes, "no pixels"},
        {"not a PSD", ByteBuilder().raw("\x89PNG\r\n\x1a\n").bytes, "not a PSD"},
        {"empty", {}, "not a PSD"},
        {"header only", ByteBuilder().header(4, 4).bytes, "ends inside"},
        {"section past the end", ByteBuilder().header(4, 4).value(0x7fffffff, 4).bytes, "ends inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PSDReadResult result = readPSDData(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(result.error);
        EXPECT_FALSE(result.document);
        EXPECT_EQ(result.error->code, 6);
        EXPECT_STREQ(PSDError::domain, "DocumentErrorDomain");
        EXPECT_NE(result.error->reason.find(c.reason), std::string::npos) << result.error->reason;
    }
    // A blend key is never a reason to refuse: the import says what it made of it.
    EXPECT_TRUE(readPSDFile((testing::psdFixtures() / "unknown-blend.psd").string()).document);
    EXPECT_TRUE(readPSDFile((testing::psdFixtures() / "missing.psd").string()).error);
}

// Many large layers in a small file: refused by their sizes before anything is decoded.
// So are many one-pixel layers, which the import would place into as many canvas-sized
// layers.
TEST(PSDReader, RefusesLayersNeedingMoreMemoryThanADrawing)
{
    // Builds 70 identical layer records by hand, since their bounds have to claim far more pixels
    // than the file holds.
    auto layeredFile = [](int32_t bottom, int32_t right) {
        ByteBuilder file;
        file.header(8000, 2000);
        ByteBuilder info;
        // 70 layers: 70 canvas-sized layers of 64 MB are past the 4 GiB a drawing's layers may take.
        info.value(70, 2);
        for (int i = 0; i < 70; ++i) {
            // One record starts with top, left, bottom and right, then a single channel with id 0
            // and a data length of 2.
            info.value(0, 4).value(0, 4).value(uint32_t(bottom), 4).value(uint32_t(right), 4).value(1, 2).value(0, 2).value(2, 4);
            // Signature and blend key, opacity, three zero bytes, then 12 bytes of extra data: an
            // empty mask block, empty blending ranges and the name as a length byte with three
            // letters, 4 + 4 + 4.
            info.raw("8BIMnorm").value(255, 1).zeros(3).value(12, 4).value(0, 4).value(0, 4).value(3, 1).raw("abc");
        }
        // The two bytes per channel are just the compression code 0, raw, without pixels. Decoding
        // would run out of data, so the size check has to come first to give the expected reason.
        for (int i = 0; i < 70; ++i)
            info.value(0, 2);
        // The outer length counts the four bytes of the inner one as well, hence the + 4.
        file.value(info.bytes.size() + 4, 4).value(info.bytes.size(), 4);
        file.bytes.insert(file.bytes.end(), info.bytes.begin(), info.bytes.end());
        return file.bytes;
    };
    // Layers as large as the canvas need 70 * 8000 * 2000 * 4 = 4,480,000,000 bytes, above the
    // limit of 4,294,967,296. With one pixel per layer the stored data is tiny, so the refusal has
    // to come from the layer count at canvas size.
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {layeredFile(2000, 8000), "more memory"},
        {layeredFile(1, 1), "more layers"},
    };
    for (const auto& [bytes, reason] : cases) {
        PSDReadResult result = readPSDData(bytes.data(), bytes.size());
        ASSERT_TRUE(result.error) << reason;
        EXPECT_NE(result.error->reason.find(reason), std::string::npos) << result.error->reason;
    }
}

// Three layers that shrink and shift inside the canvas: 24 x 16 at (0, 0), 19 x 13 at (2, 1) and
// 14 x 10 at (4, 2). Their bytes rise by 3, 4 and 5 and wrap at 256.
std::vector<uint8_t> smallLayeredFile()
{
    PSDWriter writer(24, 16);
    for (int i = 0; i < 3; ++i) {
        PSDLayerImage image{{}, 24 - i * 5, 16 - i * 3};
        for (size_t p = 0; p < size_t(image.width * image.height * 4); ++p)
            image.pixels.push_back(uint8_t(p * (i + 3)));
        writer.addLayer(std::move(image), {.name = "Layer", .offsetX = i * 2, .offsetY = i});
    }
    std::vector<uint8_t> bytes;
    writer.createPSDData(bytes);
    return bytes;
}

// Every cut of a file and random damage to it gives a clean error or a document, never a
// read outside the bytes (run under AddressSanitizer as well).
TEST(PSDReader, SurvivesTruncationAndDamage)
{
    for (const std::filesystem::path& source :
         {testing::psdFixtures() / "layered.psd", testing::psdFixtures() / "flat.psd", std::filesystem::path()}) {
        std::vector<uint8_t> whole = source.empty() ? smallLayeredFile() : testing::readBytes(source.string());
        ASSERT_FALSE(whole.empty());
        // The undamaged file has to open, or the errors expected for its cuts would prove nothing.
        ASSERT_TRUE(readPSDData(whole.data(), whole.size()).document);
        // The first 600 bytes are cut at each length; after that, steps of 97 keep the number of
        // reads down.
        for (size_t length = 0; length < whole.size(); length += (length < 600 ? 1 : 97)) {
            // A copy of just the kept bytes, so that a read past the cut leaves the allocation and
            // AddressSanitizer can notice it. Passing whole with a shorter length would hide it.
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
            PSDReadResult result = readPSDData(cut.data(), cut.size());
            ASSERT_TRUE(result.error) << "cut at " << length;
            EXPECT_EQ(result.error->code, 6);
        }
        // The fixed seed gives the same damage in each run, so a failure can be repeated.
        std::mt19937 random(7);
        for (int trial = 0; trial < 300; ++trial) {
            std::vector<uint8_t> damaged = whole;
            for (int n = 0; n < 4; ++n) {
                // Starts after the 26-byte header, so the signature, size and colour mode stay
                // valid and the damage reaches the sections behind them.
                size_t at = 26 + random() % (damaged.size() - 26);
                damaged[at] = uint8_t(random());
            }
            PSDReadResult result = readPSDData(damaged.data(), damaged.size());
            // Damage may hit only pixel data and leave a readable file, so either outcome is
            // accepted, but exactly one of the two must be set.
            EXPECT_NE(result.document.has_value(), result.error.has_value());
        }
    }
}

} // namespace
} // namespace lumigra
