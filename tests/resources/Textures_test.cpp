// The generated textures: present under the names the engine and the app ask for, square
// and decodable, read alike by an independent reader, seamless where they tile.
#include "engine/textures/PngDecode.h"
#include "common/ExternalTool.h"
#include "support/BuiltInResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

using namespace resources_test;

namespace {

constexpr GLenum kLuminanceAlpha = 6410;

// The families of generated textures, with the pixel format their files decode to.
struct Family {
    std::string folder;
    std::string suffix;
    GLenum format;
    bool tiles;
};

const std::vector<Family>& families() {
    static const std::vector<Family> all = {
        {"grains", ".png", GL_ALPHA, true},
        {"papers", ".grey.png", GL_ALPHA, true},
        {"papers", ".paper.png", GL_RGBA, true},
        {"assets/papers", ".png", GL_RGBA, true},
        {"dabs", ".png", GL_ALPHA, false},
        {"cursors", ".png", GL_RGBA, false},
        {"guides", ".png", kLuminanceAlpha, true},
    };
    return all;
}

std::vector<std::string> allTextures() {
    std::vector<std::string> names;
    for (const auto& family : families())
        for (const auto& name : resourcesIn(family.folder, family.suffix)) names.push_back(name);
    return names;
}

PngImage decode(const std::string& name) {
    const auto bytes = readResource(name);
    return pngDecode(bytes.data(), bytes.size());
}

// One value per pixel: the alpha of alpha-only and grey-alpha images, the red of colour.
std::vector<float> plane(const PngImage& image) {
    const size_t stride = image.format == GL_RGBA ? 4 : image.format == kLuminanceAlpha ? 2 : 1;
    const size_t offset = image.format == kLuminanceAlpha ? 1 : 0;
    std::vector<float> values(size_t(image.width) * image.height);
    for (size_t i = 0; i < values.size(); ++i) values[i] = image.pixels[i * stride + offset];
    return values;
}

bool isPowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

}  // namespace

TEST(GeneratedTextures, NamesTheEngineAndTheAppAskForExist) {
    const char* names[] = {
        "grains/Perlin3c.png", "grains/Perlin Hard Light.png", "grains/grain.interesting2Cblur.png",
        "papers/Plain.grey.png", "papers/transparent.paper.flat.png",
        "cursors/plus.magnifyingglass.png", "cursors/minus.magnifyingglass.png", "cursors/hand.raised.png",
        // Every paper grain the app offers, for the paper layer and for the app's swatches.
        "papers/finegrain.paper.png", "papers/Pressgrain.paper.png", "papers/legrandbloc.paper.png",
        "papers/watercolor.paper.png", "papers/watercolor2.paper.png", "papers/canvas.paper.png",
        "papers/Recycle paper 01.png", "papers/cardboard paper 02.png", "papers/Wood paper 03.png",
        "papers/paper.pattern.line.png", "papers/paper.pattern.square.png", "papers/paper.pattern.dot.png",
        "papers/paper.pattern.school.png", "assets/papers/finegrain.paper.png", "assets/papers/Wood paper 03.png",
        // The grey variants brushes take from those papers (name.x.png gives name.grey.png).
        "papers/finegrain.grey.png", "papers/Pressgrain.grey.png", "papers/legrandbloc.grey.png",
        "papers/watercolor.grey.png", "papers/watercolor2.grey.png", "papers/canvas.grey.png",
        "papers/paper.pattern.grey.png", "papers/transparent.paper.grey.png",
        // Guides: a descriptor per type and the image it names.
        "guides/45.xml", "guides/55.xml", "guides/squares.xml", "guides/squares.4lines.xml", "guides/calligraphic.xml",
        "guides/45.png", "guides/55.png", "guides/squares.png", "guides/squares.4lines.png", "guides/calligraphic.png",
    };
    for (const char* name : names) EXPECT_TRUE(resourceExists(name)) << name;
}

TEST(GeneratedTextures, EveryTextureIsASquarePowerOfTwoInItsFamilysFormat) {
    for (const auto& family : families()) {
        const auto names = resourcesIn(family.folder, family.suffix);
        EXPECT_FALSE(names.empty()) << family.folder;
        for (const auto& name : names) {
            const PngImage image = decode(name);
            ASSERT_GT(image.width, 0u) << name << " does not decode";
            EXPECT_EQ(image.width, image.height) << name;
            EXPECT_TRUE(isPowerOfTwo(image.width)) << name << " is " << image.width << " wide";
            EXPECT_EQ(image.format, family.format) << name;
        }
    }
}

TEST(GeneratedTextures, ImageMagickReadsTheSameImages) {
    const auto names = allTextures();
    std::string command = "identify -format '%i|%w|%h|%[channels]\\n'";
    for (const auto& name : names) command += " " + lumigra::testing::shellQuoted((resourceRoot() / name).string());
    const auto result = lumigra::testing::runCommand(command);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::map<std::string, std::pair<uint32_t, uint32_t>> sizes;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string path, width, height;
        std::getline(fields, path, '|');
        std::getline(fields, width, '|');
        std::getline(fields, height, '|');
        sizes[path] = {std::stoul(width), std::stoul(height)};
    }
    for (const auto& name : names) {
        const PngImage image = decode(name);
        const auto found = sizes.find((resourceRoot() / name).string());
        ASSERT_NE(found, sizes.end()) << name << " unread by ImageMagick";
        EXPECT_EQ(found->second, std::make_pair(image.width, image.height)) << name;
    }
}

// A tiling texture must match across its wrap: the step from the last row to the first
// (and last column to the first) is no rougher than steps inside the image. Textures must
// also show structure: a flat placeholder would pass any seam test.
TEST(GeneratedTextures, TilingTexturesAreSeamlessAndNotFlat) {
    for (const auto& family : families()) {
        if (!family.tiles) continue;
        for (const auto& name : resourcesIn(family.folder, family.suffix)) {
            const PngImage image = decode(name);
            ASSERT_GT(image.width, 2u) << name;
            const auto values = plane(image);
            const size_t n = image.width;
            auto at = [&](size_t x, size_t y) { return values[y * n + x]; };
            double inside = 0, seam = 0, mean = 0, square = 0;
            for (size_t i = 0; i < n; ++i) {
                seam += std::abs(at(i, 0) - at(i, n - 1)) + std::abs(at(0, i) - at(n - 1, i));
                inside += std::abs(at(i, n / 2) - at(i, n / 2 - 1)) + std::abs(at(n / 2, i) - at(n / 2 - 1, i));
            }
            for (float v : values) {
                mean += v;
                square += double(v) * v;
            }
            mean /= values.size();
            const double deviation = std::sqrt(std::max(0.0, square / values.size() - mean * mean));
            EXPECT_LE(seam, 2.0 * inside + 2.0 * n) << name << " shows a seam when tiled";
            EXPECT_GT(deviation, 2.0) << name << " is flat";
        }
    }
}

// A dab is stamped as a square quad: anything but nothing at its border would show the
// square. Its middle carries paint.
TEST(GeneratedTextures, DabsFadeToNothingAtTheirBorder) {
    for (const auto& name : resourcesIn("dabs", ".png")) {
        const PngImage image = decode(name);
        ASSERT_GT(image.width, 0u) << name;
        const auto values = plane(image);
        const size_t n = image.width;
        float border = 0, middle = 0;
        for (size_t i = 0; i < n; ++i)
            border = std::max({border, values[i], values[(n - 1) * n + i], values[i * n], values[i * n + n - 1]});
        for (size_t y = n * 3 / 8; y < n * 5 / 8; ++y)
            for (size_t x = n * 3 / 8; x < n * 5 / 8; ++x) middle = std::max(middle, values[y * n + x]);
        EXPECT_EQ(border, 0.0f) << name;
        EXPECT_GT(middle, 128.0f) << name;
    }
}
