/*
 * Exercises the PSD writer by adding RGBA layers, writing them to memory or to a file, and
 * examining the result. Some tests read bytes at fixed offsets, others go through this project's
 * reader or through external tools, so an error shared by writer and reader can still show. Layers
 * must be added after the document size is set, and a successful write empties them while the
 * flattened image stays available. The file tests also cover failure, cancellation and
 * simultaneous writes, where the folder must hold no leftovers. Pixel data comes from two small
 * generators, one plain and one whose samples vary with position, channel and seed.
 */
#include "documents/psd/PSDReader.h"
#include "documents/psd/PSDWriter.h"
#include "documents/psd/PSDTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sstream>
#include <sys/resource.h>
#include <thread>

namespace lumigra {
namespace {

using testing::TemporaryFolder;

constexpr size_t firstRecord = 86;  // header 26, mode data 4, resources 4 + 42, section lengths 8, count 2
// A record of a layer named "A": the 4-byte Pascal name and a 20-byte Unicode name block.
constexpr size_t recordSize = 90;

// Reads four bytes, highest first, to match the file's byte order. There is no bounds check, so
// the offset plus four must lie inside the vector.
uint32_t be32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}
uint16_t be16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }

// Appends the same four bytes once per pixel, giving the width × height × 4 bytes that addLayer
// expects.
PSDLayerImage solid(int width, int height, std::array<uint8_t, 4> rgba)
{
    PSDLayerImage image{{}, width, height};
    for (int i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
    return image;
}

// Rows are stored top to bottom with R, G, B, A together, and the seed takes the layer's place in
// the fixture formula. Alpha varies too: seed 1 gives 40 at (0, 0). Tests that need an opaque
// layer must overwrite it.
PSDLayerImage pattern(int width, int height, int seed)
{
    PSDLayerImage image{{}, width, height};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                image.pixels.push_back(testing::fixtureSample(seed, x, y, c));
    return image;
}

// Empties the writer's layers, so each writer can be used for one call. A failed write is recorded
// without stopping the test, and the caller still gets whatever bytes were made.
std::vector<uint8_t> writeToMemory(PSDWriter& writer)
{
    std::vector<uint8_t> bytes;
    PSDWriteResult result = writer.createPSDData(bytes);
    EXPECT_TRUE(result.written()) << result.reason;
    return bytes;
}

// The offsets hold only for this setup: one layer with a one-letter name. A longer name or a
// further image resource moves what follows it.
TEST(PSDWriter, LaysOutHeaderResourcesRecordsAndMergedRows)
{
    PSDWriter writer(2, 2);
    ASSERT_TRUE(writer.addLayer(solid(2, 2, {10, 20, 30, 255}), {.name = "A"}).written());
    std::vector<uint8_t> b = writeToMemory(writer);
    EXPECT_TRUE(writer.layers.empty());  // a write consumes the layers

    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "8BPS");
    EXPECT_EQ(be16(b, 4), 1);
    EXPECT_EQ(be16(b, 12), 4);  // channels
    EXPECT_EQ(be32(b, 14), 2u);
    EXPECT_EQ(be32(b, 18), 2u);
    EXPECT_EQ(be16(b, 22), 8);
    EXPECT_EQ(be16(b, 24), 3);
    EXPECT_EQ(be32(b, 26), 0u);
    // Two resources fill the 42 bytes: 12 of heading plus 16 of resolution data, then 12 of
    // heading plus 2 of data.
    EXPECT_EQ(be32(b, 30), 42u);
    EXPECT_EQ(be16(b, 38), 1005);
    // Resolution is 16.16 fixed point, so 72 × 65536 is 0x00480000. The horizontal value is at 46
    // and the vertical one eight bytes on, at 54.
    EXPECT_EQ(be32(b, 46), 0x00480000u);  // 72 pixels per inch unless told
    EXPECT_EQ(be32(b, 54), 0x00480000u);
    EXPECT_EQ(be16(b, 66), 1024);

    uint32_t sectionLength = be32(b, 76), infoLength = be32(b, 80);
    // The section holds the four-byte length of the layer info and the info itself, with nothing
    // after them.
    EXPECT_EQ(sectionLength, infoLength + 4);
    EXPECT_EQ(infoLength % 2, 0u);
    EXPECT_EQ(be16(b, 84), 1);  // layer count
    const size_t r = firstRecord;
    EXPECT_EQ(be32(b, r + 8), 2u);   // bottom
    EXPECT_EQ(be32(b, r + 12), 2u);  // right
    // The channel count is followed by six-byte entries, a two-byte id and a four-byte data
    // length. That puts the ids at r + 18, 24, 30 and 36, and 0xffff is -1, the transparency
    // channel.
    EXPECT_EQ(be16(b, r + 16), 4);
    EXPECT_EQ(be16(b, r + 18), 0);
    EXPECT_EQ(be16(b, r + 24), 1);
    EXPECT_EQ(be16(b, r + 30), 2);
    EXPECT_EQ(be16(b, r + 36), 0xffff);
    EXPECT_EQ(be32(b, r + 54), 32u);  // extra data: empty mask and ranges, 4-byte name, "luni"
    EXPECT_EQ(b[r + 66], 1);
    EXPECT_EQ(std::string(b.begin() + long(r + 67), b.begin() + long(r + 70)), std::string("A\0\0", 3));
    EXPECT_EQ(std::string(b.begin() + long(r + 70), b.begin() + long(r + 78)), "8BIMluni");
    EXPECT_EQ(be32(b, r + 78), 8u);  // count and one unit, padded to four bytes
    EXPECT_EQ(be32(b, r + 82), 1u);
    EXPECT_EQ(be16(b, r + 86), 'A');

    // Channel data: compression 2 and a zlib stream, the lengths as the record lists them.
    size_t channel = r + recordSize;
    // Each listed length includes the two-byte compression code, so adding it lands on the next
    // channel. The lengths sit at r + 20, 26, 32 and 38.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(be16(b, channel), 2);
        EXPECT_EQ(b[channel + 2], 0x78);
        channel += be32(b, r + 20 + size_t(i) * 6);
    }
    // The info length counts from byte 84, just after its own field, so the merged image starts at
    // 84 plus that length.
    size_t merged = 84 + infoLength;
    // The channel data ends at the merged image, or one byte before it when a padding byte was
    // needed to make the info length even.
    EXPECT_EQ(channel + (channel - 84) % 2, merged);
    EXPECT_EQ(be16(b, merged), 1);  // PackBits
    size_t packedTotal = 0;
    for (int row = 0; row < 8; ++row)  // 4 channels × 2 rows
        packedTotal += be16(b, merged + 2 + size_t(row) * 2);
    // After the compression code come eight two-byte row lengths, 16 bytes, then the packed rows.
    // Reaching exactly the end of the file shows that the table is right and that nothing trails
    // it.
    EXPECT_EQ(merged + 2 + 16 + packedTotal, b.size());
}

// Each case writes one layer and checks the raw record, then reads the file back for the full
// name. Opacity 0.5 is 127.5 of 255 and is stored as 128. Blend modes outside the table, here 28
// and -1, fall back to "norm". In the flags byte, 2 marks a hidden layer and 1 a locked alpha,
// while a grouped layer sets the clipping byte.
TEST(PSDWriter, WritesRecordFieldsFromLayerSettings)
{
    struct Case {
        PSDLayerSettings settings;
        std::string pascalName;  // the legacy name, ASCII
        std::string key;
        uint8_t opacity, clipping, flags;
    };
    // The Pascal name has a one-byte length, so 300 characters are cut to 255 there, while the
    // Unicode name keeps them all.
    const std::string longName(300, 'n');
    const Case cases[] = {
        {{.name = "Background layer name"}, "Background layer name", "norm", 255, 0, 0},
        {{.name = "A", .opacity = 0.5f}, "A", "norm", 128, 0, 0},
        {{.name = "Hidden", .visible = false}, "Hidden", "norm", 255, 0, 2},
        {{.name = "Multiply", .blendMode = 4}, "Multiply", "mul ", 255, 0, 0},
        {{.name = "Out of table", .blendMode = 28}, "Out of table", "norm", 255, 0, 0},
        {{.name = "Negative", .blendMode = -1}, "Negative", "norm", 255, 0, 0},
        {{.name = "Clip", .grouped = true, .alphaLocked = true}, "Clip", "norm", 255, 1, 1},
        {{.name = "Grüße ✓ 𝄞"}, "Gr??e ? ?", "norm", 255, 0, 0},
        {{.name = ""}, "", "norm", 255, 0, 0},
        {{.name = longName}, longName.substr(0, 255), "norm", 255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.name.substr(0, 20));
        PSDWriter writer(3, 3);
        ASSERT_TRUE(writer.addLayer(solid(3, 3, {0, 0, 0, 255}), c.settings).written());
        std::vector<uint8_t> b = writeToMemory(writer);
        const size_t r = firstRecord;
        EXPECT_EQ(std::string(b.begin() + long(r + 46), b.begin() + long(r + 50)), c.key);
        EXPECT_EQ(b[r + 50], c.opacity);
        EXPECT_EQ(b[r + 51], c.clipping);
        EXPECT_EQ(b[r + 52], c.flags);
        // The Pascal name, padded with zero bytes to a multiple of four.
        const size_t length = b[r + 66], padded = (length + 1 + 3) / 4 * 4;
        // A character outside ASCII becomes one question mark however many bytes it takes, so "ü"
        // and the four-byte "𝄞" each give one.
        EXPECT_EQ(std::string(b.begin() + long(r + 67), b.begin() + long(r + 67 + length)), c.pascalName);
        for (size_t i = length + 1; i < padded; ++i)
            EXPECT_EQ(b[r + 66 + i], 0) << i;
        // The Unicode block starts straight after the padding. "Clip" has 4 letters and a length
        // byte, 5 bytes padded to 8, while an empty name still takes 4.
        EXPECT_EQ(std::string(b.begin() + long(r + 66 + padded), b.begin() + long(r + 74 + padded)), "8BIMluni");
        // The Unicode name carries the whole name.
        PSDReadResult read = readPSDData(b.data(), b.size());
        ASSERT_TRUE(read.document) << read.error->reason;
        // The reader must prefer the Unicode name, since the Pascal one has lost characters in two
        // of the cases.
        EXPECT_EQ(read.document->layers[0].name, c.settings.name);
    }
}

// Whole resolutions fit 16.16 fixed point exactly, 132 becoming 8650752, so the value read back
// can be compared without a tolerance.
TEST(PSDWriter, WritesTheResolutionItIsGiven)
{
    for (double dpi : {132.0, 300.0, 72.0}) {
        PSDWriter writer(3, 3);
        writer.resolution = dpi;
        ASSERT_TRUE(writer.addLayer(solid(3, 3, {0, 0, 0, 255}), {.name = "A"}).written());
        std::vector<uint8_t> b = writeToMemory(writer);
        EXPECT_EQ(be32(b, 46), uint32_t(dpi * 65536)) << dpi;
        EXPECT_EQ(be32(b, 54), uint32_t(dpi * 65536)) << dpi;
        PSDReadResult read = readPSDData(b.data(), b.size());
        ASSERT_TRUE(read.document);
        EXPECT_EQ(read.document->resolution, dpi);
    }
}

// Layers are added bottom first, and the hidden black one must leave no trace in the result.
TEST(PSDWriter, MergedImageDrawsVisibleLayersOverWhite)
{
    PSDWriter writer(2, 1);
    ASSERT_TRUE(writer.addLayer(solid(2, 1, {200, 100, 50, 255}), {.name = "Base"}).written());
    ASSERT_TRUE(writer.addLayer(solid(2, 1, {0, 0, 0, 255}), {.name = "Hidden", .visible = false}).written());
    ASSERT_TRUE(writer.addLayer(solid(1, 1, {100, 100, 100, 255}), {.name = "Multiply", .blendMode = 4, .offsetX = 1})
                    .written());
    ASSERT_TRUE(writer.addLayer(solid(2, 1, {0, 0, 255, 255}), {.name = "Half", .opacity = 0.5f}).written());
    writeToMemory(writer);
    ASSERT_TRUE(writer.flattenedData);
    // Left: base, then half blue. Right: base multiplied by 100/255, then half blue.
    const std::vector<uint8_t> expected = {100, 50, 153, 255, 39, 20, 137, 255};
    // On the right, red is 200 × 100 ÷ 255 = 78.4, and half of that under blue is 39.2. The
    // tolerance of 1 allows for how the blend rounds.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR((*writer.flattenedData)[i], expected[i], 1) << "byte " << i;
}

// The alpha of 128 makes red 64 ÷ (128 ÷ 255) = 127.5, cut to 127, and blue 508, held at 255.
// Alpha itself is not changed.
TEST(PSDWriter, UnpremultipliesLayersWhenAsked)
{
    PSDWriter writer(1, 1);
    writer.shouldUnpremultiplyLayerData = true;
    ASSERT_TRUE(writer.addLayer(solid(1, 1, {64, 128, 255, 128}), {}).written());
    // Called directly because a full write would empty the layers before they could be looked at.
    writer.preprocess();
    // value ÷ (alpha ÷ 255), clamped and truncated
    EXPECT_EQ(writer.layers[0].imageData, (std::vector<uint8_t>{127, 255, 255, 128}));
}

// The first layer would cover x from -2 to 3 and y from 3 to 7 in an 8 × 6 document, which leaves
// a 3 × 3 piece. The second lies wholly to the right, and it stays in the layer list but has no
// pixels.
TEST(PSDWriter, ClipsOffsetLayersToTheDocumentAndRecordsTheirBounds)
{
    PSDWriter writer(8, 6);
    ASSERT_TRUE(writer.addLayer(pattern(5, 4, 1), {.name = "Edge", .offsetX = -2, .offsetY = 3}).written());
    ASSERT_TRUE(writer.addLayer(pattern(4, 4, 2), {.name = "Outside", .offsetX = 20}).written());
    std::vector<uint8_t> bytes = writeToMemory(writer);
    PSDReadResult read = readPSDData(bytes.data(), bytes.size());
    ASSERT_TRUE(read.document) << read.error->reason;
    const PSDReadLayer& edge = read.document->layers[0];
    EXPECT_EQ(std::tie(edge.left, edge.top, edge.right, edge.bottom), std::make_tuple(0, 3, 3, 6));
    // The two columns left of the document are gone, so column x here was column x + 2 in the
    // source. Rows still start at the source's first, as only the bottom was cut.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(edge.pixels[size_t((y * 3 + x) * 4 + c)], testing::fixtureSample(1, x + 2, y, c));
    EXPECT_FALSE(read.document->layers[1].hasPixels());
}

// Each block uses its own writer, so one refusal cannot influence the next. The reasons compared
// in full are part of what callers see, and rewording them breaks this test.
TEST(PSDWriter, RefusesWhatItCannotWrite)
{
    TemporaryFolder dir;
    std::string path = (dir / "out.psd").string();
    {
        PSDWriter writer(4, 4);
        PSDWriteResult result = writer.createPSDFile(path);
        EXPECT_EQ(result.status, PSDWriteResult::Status::failed);
        EXPECT_EQ(result.reason, "Please provide layer data, flattened data and set layer channel count to at least 3.");
    }
    {
        PSDWriter writer;  // no size
        PSDWriteResult result = writer.addLayer(solid(1, 1, {0, 0, 0, 255}), {});
        EXPECT_EQ(result.reason, "You must specify a non-zero documentSize before calling addLayer:");
        EXPECT_TRUE(writer.layers.empty());
    }
    {
        PSDWriter writer(4, 4);
        ASSERT_TRUE(writer.addLayer(solid(4, 4, {0, 0, 0, 255}), {}).written());
        writer.documentWidth = 0;  // size lost after layers were added
        EXPECT_EQ(writer.createPSDFile(path).status, PSDWriteResult::Status::failed);
    }
    {
        PSDWriter writer(4, 4);
        PSDLayerImage wrong = solid(4, 4, {0, 0, 0, 255});
        // Leaves 63 bytes where 4 × 4 pixels need 64.
        wrong.pixels.pop_back();
        EXPECT_FALSE(writer.addLayer(std::move(wrong), {}).written());
    }
    {
        PSDWriter writer(4, 4);
        ASSERT_TRUE(writer.addLayer(solid(4, 4, {0, 0, 0, 255}), {}).written());
        ASSERT_TRUE(writer.createPSDFile(path).written());
        // The layers were consumed: a second write has nothing to write.
        EXPECT_EQ(writer.createPSDFile(path).reason,
                  "Please provide layer data, flattened data and set layer channel count to at least 3.");
    }
    {
        PSDWriter writer(4, 4);
        ASSERT_TRUE(writer.addLayer(solid(4, 4, {0, 0, 0, 255}), {}).written());
        // The writer does not create the folder, so a path inside one that does not exist is a
        // failure.
        EXPECT_EQ(writer.createPSDFile((dir / "missing/out.psd").string()).status, PSDWriteResult::Status::failed);
    }
}

// A write that fails halfway (here: the file-size limit, as a full disk would) reports the
// failure, leaves any earlier file at the path as it was, and leaves no temporary file.
TEST(PSDWriter, FailedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    TemporaryFolder dir;
    std::string path = (dir / "drawing.psd").string();
    testing::writeBytes(path, {'o', 'l', 'd'});

    PSDWriter writer(512, 512);
    // The finished file has to be larger than the 64 KiB limit set below, or the write would
    // succeed.
    ASSERT_TRUE(writer.addLayer(pattern(512, 512, 3), {}).written());

    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again. It applies to the whole
    // process and is put back right after the write, before the checks.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    PSDWriteResult result = writer.createPSDFile(path);
    ::setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(result.status, PSDWriteResult::Status::failed);
    EXPECT_NE(result.reason.find("Could not write"), std::string::npos) << result.reason;
    EXPECT_EQ(testing::readBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // One entry means only the old drawing.psd is there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Pausing before the thread starts keeps the export from finishing before it is cancelled. It also
// shows that a paused write notices the cancel, as join would otherwise not return.
TEST(PSDWriter, CancelledWhilePausedLeavesNoFile)
{
    TemporaryFolder dir;
    std::string path = (dir / "drawing.psd").string();
    PSDWriter writer(16, 16);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(writer.addLayer(pattern(16, 16, i), {}).written());
    writer.paused = true;
    PSDWriteResult result;
    std::thread export_([&] { result = writer.createPSDFile(path); });
    // Waits until the export is under way, so the cancel arrives during the write.
    while (!writer.processing)
        std::this_thread::yield();
    writer.cancelled = true;
    export_.join();
    // The result is written by the other thread and may be read only after join.
    EXPECT_EQ(result.status, PSDWriteResult::Status::cancelled);
    EXPECT_FALSE(writer.processing);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Four threads share nothing but the path. Each has its own writer and its own result slot, and i
// is captured by value because the loop changes it.
TEST(PSDWriter, ConcurrentExportsToOnePathEachWriteAWholeFile)
{
    TemporaryFolder dir;
    std::string path = (dir / "Lumigra.psd").string();
    std::vector<std::thread> exports;
    std::array<PSDWriteResult, 4> results;
    for (int i = 0; i < 4; ++i)
        exports.emplace_back([&, i] {
            PSDWriter writer(300, 200);
            writer.addLayer(pattern(300, 200, i), {.name = "Layer " + std::to_string(i)});
            results[size_t(i)] = writer.createPSDFile(path);
        });
    for (std::thread& t : exports)
        t.join();
    for (const PSDWriteResult& result : results)
        EXPECT_TRUE(result.written()) << result.reason;
    // Any of the four may be the file left at the end, so the test asks only for a readable one
    // with a single layer.
    PSDReadResult read = readPSDFile(path);
    ASSERT_TRUE(read.document) << read.error->reason;
    EXPECT_EQ(read.document->layers.size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// psd-tools and ImageMagick read what we write.
TEST(PSDWriter, IndependentReadersSeeTheLayers)
{
    TemporaryFolder dir;
    std::string path = (dir / "layers.psd").string();
    PSDWriter writer(40, 30);
    PSDLayerImage base = pattern(40, 30, 0);
    // Makes the lowest layer opaque, since the pattern's own alpha varies from pixel to pixel.
    for (size_t i = 3; i < base.pixels.size(); i += 4)
        base.pixels[i] = 255;
    ASSERT_TRUE(writer.addLayer(base, {.name = "Layer 1"}).written());
    ASSERT_TRUE(writer.addLayer(pattern(40, 30, 1), {.name = "Layer 2", .opacity = 0.5f, .blendMode = 9}).written());
    ASSERT_TRUE(writer.addLayer(pattern(12, 10, 2), {.name = "Offset", .visible = false, .blendMode = 4,
                                                     .offsetX = 5, .offsetY = 7}).written());
    ASSERT_TRUE(writer.createPSDFile(path).written());

    testing::CommandResult inspected = testing::runPsdToolsScript(
        "read_psd_layers.py", testing::shellQuoted(path) + " " + testing::shellQuoted(dir.path().string()));
    ASSERT_EQ(inspected.exitCode, 0) << inspected.output;
    // After the name come the blend key, the opacity and the visibility, and the last four numbers
    // are left, top, right and bottom. The 12 × 10 layer at (5, 7) therefore ends at 17, 17.
    EXPECT_EQ(inspected.output,
              "size 40 30\n"
              "resolution 72\n"
              "layer\tLayer 1\tnorm\t255\t1\t0\t0\t0\t0\t40\t30\n"
              "layer\tLayer 2\tscrn\t128\t1\t0\t0\t0\t0\t40\t30\n"
              "layer\tOffset\tmul \t255\t0\t0\t0\t5\t7\t17\t17\n");
    // Layer pixels are stored as given: half opacity and a hidden layer change the record and the
    // composite, not these bytes.
    EXPECT_EQ(testing::readBytes((dir / "layer-0.rgba").string()), base.pixels);
    EXPECT_EQ(testing::readBytes((dir / "layer-1.rgba").string()), pattern(40, 30, 1).pixels);
    EXPECT_EQ(testing::readBytes((dir / "layer-2.rgba").string()), pattern(12, 10, 2).pixels);
    EXPECT_EQ(testing::readBytes((dir / "composite.rgba").string()), *writer.flattenedData);

    testing::CommandResult identified = testing::runCommand("identify " + testing::shellQuoted(path));
    ASSERT_EQ(identified.exitCode, 0) << identified.output;
    std::istringstream lines(identified.output);
    std::vector<std::string> frames;
    for (std::string line; std::getline(lines, line);)
        frames.push_back(line);
    ASSERT_EQ(frames.size(), 4u) << identified.output;  // the merged image and three layers
    // The merged image comes first, so frame 3 is the topmost layer, the 12 × 10 one.
    EXPECT_NE(frames[0].find("PSD 40x30"), std::string::npos) << frames[0];
    EXPECT_NE(frames[3].find("12x10"), std::string::npos) << frames[3];
}

} // namespace
} // namespace lumigra
