/*
 * Checks psdDrawPixels, which blends an RGBA source into a target image in place, on small pixel
 * buffers. The blend cases send single pixels through drawn() and compare them with expectNear();
 * the clipping case calls psdDrawPixels directly on a 3 x 2 target. Alpha is the last of the four
 * bytes and is not multiplied into the colour.
 */
#include "documents/psd/PSDComposite.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

// Takes the backdrop by value, since psdDrawPixels writes into its target; the caller's grey stays
// unchanged for the next case.
std::array<uint8_t, 4> drawn(std::array<uint8_t, 4> backdrop, std::array<uint8_t, 4> source, PSDBlend blend,
                             float opacity = 1)
{
    psdDrawPixels({backdrop.data(), 1, 1}, {source.data(), 1, 1}, 0, 0, opacity, blend);
    return backdrop;
}

void expectNear(std::array<uint8_t, 4> actual, std::array<uint8_t, 4> expected)
{
    for (size_t c = 0; c < 4; ++c)
        EXPECT_NEAR(actual[c], expected[c], 1) << "channel " << c;
}

TEST(PSDComposite, BlendsOverAnOpaqueBackdrop)
{
    const std::array<uint8_t, 4> grey{128, 128, 128, 255}, colour{64, 192, 255, 255};
    // Overlay, for red: the grey 128 is above half, so 255 - 2 * (255 - 128) * (255 - 64) / 255
    // gives 64.7, hence 65.
    const std::pair<PSDBlend, std::array<uint8_t, 4>> cases[] = {
        {PSDBlend::normal, {64, 192, 255, 255}},
        {PSDBlend::multiply, {32, 96, 128, 255}},
        {PSDBlend::screen, {160, 224, 255, 255}},
        {PSDBlend::darken, {64, 128, 128, 255}},
        {PSDBlend::lighten, {128, 192, 255, 255}},
        {PSDBlend::difference, {64, 64, 127, 255}},
        {PSDBlend::exclusion, {128, 127, 127, 255}},
        {PSDBlend::overlay, {65, 192, 255, 255}},
        {PSDBlend::color, {31, 159, 222, 255}},       // the colour's hue and saturation, the grey's luminosity
        {PSDBlend::luminosity, {161, 161, 161, 255}}, // the grey lifted to the colour's luminosity
    };
    for (auto [blend, expected] : cases) {
        SCOPED_TRACE(int(blend));
        expectNear(drawn(grey, colour, blend), expected);
    }
    // Opacity mixes the blended colour with the backdrop.
    expectNear(drawn(grey, colour, PSDBlend::multiply, 0.5f), {80, 112, 128, 255});
}

TEST(PSDComposite, TransparentBackdropTakesTheSourceAsItIs)
{
    // With nothing below, multiply has no colour to work on, so the source passes through with its
    // alpha 128. The next call has a fully transparent source, which leaves the backdrop alone.
    expectNear(drawn({0, 0, 0, 0}, {64, 192, 255, 128}, PSDBlend::multiply), {64, 192, 255, 128});
    expectNear(drawn({255, 255, 255, 255}, {0, 0, 0, 0}, PSDBlend::difference), {255, 255, 255, 255});
}

TEST(PSDComposite, ClipsAtTheTargetEdges)
{
    std::vector<uint8_t> target(3 * 2 * 4, 0);
    std::vector<uint8_t> source(2 * 2 * 4, 200);
    // At x 2, y -1 only the source's lower left pixel meets the target, at column 2 of row 0,
    // which is pixel 2 in the loop.
    psdDrawPixels({target.data(), 3, 2}, {source.data(), 2, 2}, 2, -1, 1, PSDBlend::normal);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(target[size_t(i) * 4], i == 2 ? 200 : 0) << "pixel " << i;
}

} // namespace
} // namespace lumigra
