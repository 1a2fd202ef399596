/*
 * Follows images from file bytes to GL textures: decoding PNGs, checking PVR headers, sharing
 * loaded textures by name and reading XML descriptors that give an image a size and filtering. The
 * parser tests pass bytes straight in. The fixture tests write files, load them by relative name
 * and inspect the result through GL, the log or the registry. All images are made in memory, so
 * the expected pixels follow from the code beside them. GL work runs inside canvasSynchronized,
 * and what a test acquires or loads it must give back, because a leftover would stay in the
 * registry.
 */
#include "EngineTestHost.h"
#include "LogCapture.h"

#include "engine/resources/EngineResources.h"
#include "engine/textures/EngineTexture.h"
#include "engine/textures/PngDecode.h"
#include "engine/textures/PvrHeader.h"
#include "engine/textures/TextureCache.h"

#include <QBuffer>
#include <QImage>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using lumigra::testing::CanvasFixture;
using lumigra::testing::LogCapture;
using lumigra::testing::Rgba;

// PNG is lossless, so the tests can predict decoded bytes from the colours they set. The buffer
// writes into bytes, which is complete once save returns.
std::vector<uint8_t> pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

TEST(PngDecoding, PremultipliesAndMapsGreyToAlpha) {
    QImage rgba(2, 1, QImage::Format_RGBA8888);
    rgba.setPixelColor(0, 0, QColor(200, 100, 50, 128));
    rgba.setPixelColor(1, 0, QColor(10, 20, 30, 0));
    auto bytes = pngBytes(rgba);
    PngImage decoded = pngDecode(bytes.data(), bytes.size());
    ASSERT_EQ(decoded.format, static_cast<GLenum>(GL_RGBA));
    ASSERT_EQ(decoded.width, 2u);
    // Divides c * a by 255 with rounding, using only divisions by 256. For 200 at alpha 128: 25600
    // + 128 is 25728, a 256th of that is 100, and 25828 / 256 gives 100.
    auto premultiplied = [](int c, int a) { return (c * a + 128 + (c * a + 128) / 256) / 256; };
    EXPECT_EQ(decoded.pixels[0], premultiplied(200, 128));
    EXPECT_EQ(decoded.pixels[1], premultiplied(100, 128));
    EXPECT_EQ(decoded.pixels[2], premultiplied(50, 128));
    EXPECT_EQ(decoded.pixels[3], 128);
    EXPECT_EQ(decoded.pixels[4] | decoded.pixels[5] | decoded.pixels[6] | decoded.pixels[7], 0) << "alpha 0 clears all";

    QImage grey(3, 2, QImage::Format_Grayscale8);
    grey.fill(77);
    bytes = pngBytes(grey);
    decoded = pngDecode(bytes.data(), bytes.size());
    EXPECT_EQ(decoded.format, static_cast<GLenum>(GL_ALPHA));
    // 3 by 2 pixels at one byte each: the decoded rows are packed without padding, so index 5 is
    // the last pixel.
    EXPECT_EQ(decoded.byteSize, 6u);
    EXPECT_EQ(decoded.pixels[5], 77);

    QImage rgb(1, 1, QImage::Format_RGB888);
    rgb.fill(QColor(1, 2, 3));
    bytes = pngBytes(rgb);
    decoded = pngDecode(bytes.data(), bytes.size());
    EXPECT_EQ(decoded.format, static_cast<GLenum>(GL_RGBA));
    EXPECT_EQ(decoded.pixels, (std::vector<uint8_t>{1, 2, 3, 255})) << "an opaque filler follows the colour";

    // The cuts leave nothing at all, the eight signature bytes alone, and a file that stops
    // halfway. Each must give no image rather than a partly filled one.
    for (size_t cut : {size_t(0), size_t(8), bytes.size() / 2}) {
        PngImage broken = pngDecode(bytes.data(), cut);
        EXPECT_EQ(broken.format, 0u) << cut;
        EXPECT_TRUE(broken.pixels.empty());
    }
}

// A PNG that claims to be very wide: signature, header and end only.
std::vector<uint8_t> pngHeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // PNG stores integers with the highest byte first: 100000 becomes 00 01 86 a0.
    auto put32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
    };
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        put32(static_cast<uint32_t>(data.size()));
        // Taken after the length has been written, because a chunk's checksum covers its type and
        // data but not its length.
        size_t start = bytes.size();
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        put32(static_cast<uint32_t>(crc32(0, bytes.data() + start, static_cast<uInt>(bytes.size() - start))));
    };
    std::vector<uint8_t> header;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(v >> shift));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    // There is no pixel data, so a reader has only the size in the header to judge by.
    chunk("IDAT", {});
    chunk("IEND", {});
    return bytes;
}

std::vector<uint8_t> pvrFile(uint32_t format, uint32_t width, uint32_t height, uint32_t metadata, size_t dataBytes) {
    // The layout is 52 header bytes, then the metadata, then the image data. Whatever is not put
    // below stays zero.
    std::vector<uint8_t> bytes(52 + metadata + dataBytes, 0);
    // Copies the integer in the machine's own byte order, unlike the big-endian numbers of the PNG
    // builder above.
    auto put = [&](size_t offset, uint32_t v) { std::memcpy(bytes.data() + offset, &v, 4); };
    put(0, 0x03525650);
    put(8, format);
    // Height comes before width in this header. The square sizes used in these tests would not
    // reveal a swap.
    put(24, height);
    put(28, width);
    put(44, 1);
    put(48, metadata);
    return bytes;
}

TEST(PvrFiles, HeaderIsCheckedAgainstTheFileLength) {
    PvrHeader header;
    // PVRTC4 takes four bits a pixel, so 8 by 8 pixels need 32 bytes. With the header and 4 bytes
    // of metadata the data starts at 52 + 4 = 56 and the file is 88 bytes long.
    auto good = pvrFile(3, 8, 8, 4, 8 * 8 * 4 / 8);
    ASSERT_TRUE(pvrParseHeader(good.data(), good.size(), &header));
    EXPECT_EQ(header.glFormat, kGLCompressedRGBAPVRTC4);
    EXPECT_EQ(header.dataOffset, 56u);
    EXPECT_EQ(header.dataLength, 32u);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The metadata length is chosen to overflow: 0xfffffff0 + 52 wraps to 36 in 32 bits, and 36 +
    // 32 would fit in this file of 84 bytes. The check has to hold without such a wrap.
    auto hugeMetadata = pvrFile(3, 8, 8, 0, 32);
    uint32_t metadata = 0xfffffff0;
    std::memcpy(hugeMetadata.data() + 48, &metadata, 4);
    // Only the first case is too short for a header. The second lacks a single data byte, and the
    // last is long enough but holds nothing except zeros.
    for (const Case& c : {Case{"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
                          Case{"data cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
                          Case{"metadata past the end", hugeMetadata},
                          Case{"not a PVR", std::vector<uint8_t>(60, 0)}})
        EXPECT_FALSE(pvrParseHeader(c.bytes.data(), c.bytes.size(), &header)) << c.what;
}

// Adds a way to look at the pixels that reached GL. readTexture needs the context to be current,
// so call it inside canvasSynchronized.
class Textures : public lumigra::testing::DocumentsFixture {
protected:
    // Reads a texture back through a layer-sized framebuffer.
    std::vector<uint8_t> readTexture(GLuint texture, int width, int height) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Leaves framebuffer 0 bound, whatever was bound before the call.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }
};

TEST_F(Textures, ImagesAreMadeSquare) {
    QImage wide(100, 50, QImage::Format_RGBA8888);
    wide.fill(QColor(255, 0, 0, 255));
    write("t/wide.png", pngBytes(wide));
    QImage tall(50, 100, QImage::Format_RGBA8888);
    // Each row carries its own number as its red value, so a pixel read back tells which source
    // row it came from.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x) tall.setPixelColor(x, y, QColor(y, 0, 0, 255));
    write("t/tall.png", pngBytes(tall));
    canvasSynchronized(canvas, [&] {
        GLuint texture = textureAcquire("t/wide.png", 0);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(textureGetWidth("t/wide.png"), 100u);
        EXPECT_EQ(textureGetHeight("t/wide.png"), 100u);
        auto pixels = readTexture(texture, 100, 100);
        auto alphaAtRow = [&](int row) { return pixels[(static_cast<size_t>(row) * 100 + 50) * 4 + 3]; };
        // A wide image is padded: (100 - 50) / 2 leaves 25 clear rows above and below, so the
        // picture fills rows 25 to 74. The four checks sit on both sides of each edge.
        EXPECT_EQ(alphaAtRow(24), 0);
        EXPECT_EQ(alphaAtRow(25), 255);
        EXPECT_EQ(alphaAtRow(74), 255);
        EXPECT_EQ(alphaAtRow(75), 0);

        texture = textureAcquire("t/tall.png", 0);
        // A tall image is cropped instead, to its width of 50, by dropping 25 rows at the top and
        // at the bottom.
        EXPECT_EQ(textureGetHeight("t/tall.png"), 50u);
        pixels = readTexture(texture, 50, 50);
        EXPECT_EQ(pixels[0], 25) << "rows 25 to 74 are kept";
        // The first pixel of the last row: 25 + 49 is source row 74.
        EXPECT_EQ(pixels[(49 * 50) * 4], 74);
        textureRelease("t/wide.png");
        textureRelease("t/tall.png");
    });
}

TEST_F(Textures, SharedByNameUntilTheLastRelease) {
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(Qt::blue);
    write("t/dab.png", pngBytes(image));
    canvasSynchronized(canvas, [&] {
        GLuint first = textureAcquire("t/dab.png", 0);
        // The name alone decides the sharing. A different second argument still gives the texture
        // that is already loaded, and counts one more user.
        GLuint second = textureAcquire("t/dab.png", 2);
        EXPECT_EQ(first, second);
        EXPECT_EQ(textureGetReferenceCount("t/dab.png"), 2u);
        textureRelease("t/dab.png");
        EXPECT_TRUE(glIsTexture(first));
        textureRelease("t/dab.png");
        // Retaining never loads: once the last user is gone it answers 0, where textureAcquire
        // would read the file again.
        EXPECT_EQ(textureRetain("t/dab.png"), 0u);
        EXPECT_FALSE(glIsTexture(first));
        EXPECT_EQ(textureAcquire("t/missing.png", 0), 0u);
    });
}

// A context that keeps what its users release: the texture stays loaded for the next user
// until keeping stops; a layer's own texture goes at once all the same.
TEST_F(Textures, AKeepingContextHoldsReleasedResourceTexturesUntilItStops) {
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    write("t/kept.png", pngBytes(image));
    canvasSynchronized(canvas, [&] {
        textureKeepReleased(true);
        GLuint first = textureAcquire("t/kept.png", 0);
        textureRelease("t/kept.png");
        EXPECT_TRUE(glIsTexture(first));
        EXPECT_EQ(textureAcquire("t/kept.png", 0), first) << "taken again, not decoded again";
        // The count starts again at 1: a kept texture has no user of its own while it waits.
        EXPECT_EQ(textureGetReferenceCount("t/kept.png"), 1u);
        textureRelease("t/kept.png");
        const std::vector<uint8_t> pixels(16, 0);
        GLuint own = textureCreateGL(nullptr, 2, 2, GL_RGBA, pixels.data(), 0, 0, false);
        textureReleaseGL(own);
        EXPECT_FALSE(glIsTexture(own));
        // The only user has already released the texture, so it is the end of keeping that deletes
        // it.
        textureKeepReleased(false);
        EXPECT_FALSE(glIsTexture(first));
        EXPECT_EQ(textureRetain("t/kept.png"), 0u);
    });
}

// Levels 1 and 2 of an explicit chain come from the files numbered after level 0.
TEST_F(Textures, ExplicitMipChainsLoadEveryNumberedLevel) {
    for (int level = 0; level < 3; ++level) {
        // The sizes are 8, 4 and 2: GL expects each mip level to be half the one before.
        QImage image(8 >> level, 8 >> level, QImage::Format_RGBA8888);
        image.fill(QColor(level * 100, 0, 0, 255));
        write("t/dab" + std::to_string(level) + ".png", pngBytes(image));
    }
    canvasSynchronized(canvas, [&] {
        // GL holds an error until it is read, so old ones are drained first. Otherwise the check
        // after the load could report a mistake made earlier.
        while (glGetError() != GL_NO_ERROR) {
        }
        GLuint texture = textureAcquire("t/dab0.png", 1);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLint filter = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
        textureRelease("t/dab0.png");
    });
}

TEST_F(Textures, UnusableImagesAreRefusedWithALoggedError) {
    LogCapture log;
    // The file has no pixels to decode, so the refusal has to come from the claimed width.
    write("t/huge.png", pngHeaderOnly(100000, 2));
    write("t/compressed.pvr", pvrFile(3, 8, 8, 0, 32));
    // 64 by 64 pixels at four bits each need 2048 bytes, and the file has 10. The file before this
    // one has its full 32 bytes, so it can only fail for its format.
    write("t/damaged.pvr", pvrFile(3, 64, 64, 0, 10));
    canvasSynchronized(canvas, [&] {
        EXPECT_EQ(textureAcquire("t/huge.png", 0), 0u);
        EXPECT_TRUE(log.contains("needs a texture larger than the GL allows"));
        // A missing PNG falls back to the PVR file of the same name; this GL has no PVRTC.
        EXPECT_EQ(textureAcquire("t/compressed.png", 0), 0u);
        EXPECT_TRUE(log.contains("🔨TEXTURES: PVRTC textures are not supported"));
        EXPECT_EQ(textureAcquire("t/damaged.pvr", 0), 0u);
        EXPECT_TRUE(log.contains("Damaged PVR file t/damaged.pvr"));
        // A failed load must leave no entry behind, or a later request for that name would find
        // it.
        EXPECT_EQ(mapCount(textureRegistry()), 0) << "nothing was cached";
    });
}

TEST_F(Textures, ImageDescriptorsChooseFileTileSizeAndFiltering) {
    LogCapture log;
    QImage image(8, 8, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    write("t/paper.png", pngBytes(image));
    write("t/smooth.xml", "<Image file=\"t/paper.png\" width=\"64\" height=\"32.5\"/>");
    write("t/sharp.xml", "<Image file=\"t/paper.png\" width=\"16\" height=\"16\" needsInterpolation=\"false\" colour=\"red\"/>");
    write("t/empty.xml", "<Image width=\"4\"/>");
    canvasSynchronized(canvas, [&] {
        EngineTexture* smooth = textureLoad("t/smooth.xml", 2);
        ASSERT_NE(smooth, nullptr);
        EXPECT_STREQ(textureGetName(smooth), "t/smooth.xml");
        // The texture keeps the descriptor's name, while the file name is that of the image it
        // refers to.
        EXPECT_EQ(smooth->fileName, "t/paper.png");
        // The tile size comes from the descriptor times the scale of 2, not from the 8 by 8 image.
        // 32.5 becomes 65, so the fraction must survive until after the scaling.
        EXPECT_EQ(textureGetPlacement(smooth)[2], 128);
        EXPECT_EQ(textureGetPlacement(smooth)[3], 65);
        GLint filter = 0, wrap = 0;
        glBindTexture(GL_TEXTURE_2D, textureGetGLTexture(smooth));
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(wrap, GL_REPEAT);
        textureFree(smooth);

        EngineTexture* sharp = textureLoad("t/sharp.xml", 1);
        glBindTexture(GL_TEXTURE_2D, textureGetGLTexture(sharp));
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, GL_NEAREST);
        // An unknown attribute is logged and skipped; the texture still loads with the attributes
        // that are known.
        EXPECT_TRUE(log.contains("🔨TILED TEXTURE XML PARSER DELEGATE: Unknown Image attribute colour.\n"));
        textureFree(sharp);

        EngineTexture* empty = textureLoad("t/empty.xml", 1);
        ASSERT_NE(empty, nullptr) << "a descriptor without a file gives no texture, and no failure";
        EXPECT_EQ(textureGetGLTexture(empty), 0u);
        textureFree(empty);
        // The text "null" means no texture, just like a null pointer, and is not looked up as a
        // file.
        EXPECT_EQ(textureLoad("null", 1), nullptr);
        EXPECT_EQ(textureLoad(nullptr, 1), nullptr);
        // Freeing each loaded texture also gave up its hold on the shared image, so nothing is
        // left registered.
        EXPECT_EQ(mapCount(textureRegistry()), 0);
    });
}

}  // namespace
