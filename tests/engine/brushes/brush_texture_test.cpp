/*
 * Checks which texture a brush takes from a layer's paper, and what happens when that link is
 * switched off. The fixture writes small PNGs, then each test gives a layer a paper, turns the
 * paper option on for a brush and calls brushUsePaperTexture. Engine calls run inside
 * canvasSynchronized, and the outcome is read straight from the brush's textureSettings.
 */
#include "BrushFixture.h"

#include "engine/brushes/Brush.h"

#include <QBuffer>
#include <QImage>

namespace {

using lumigra::testing::BrushDocumentsFixture;

// Encodes a uniform square in memory. The buffer must be open for writing before save can fill the
// byte array, which is then copied into the vector.
std::vector<uint8_t> greyPng(int side, int value)
{
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(value);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

class BrushPaperTexture : public BrushDocumentsFixture {
protected:
    void SetUp() override
    {
        BrushDocumentsFixture::SetUp();
        // Canvas and Plain get a flat and a grey file, Rough only a flat one, so Rough has to fall
        // back to the grain written last.
        for (const char* name : {"papers/Canvas.flat.png", "papers/Canvas.grey.png", "papers/Plain.flat.png",
                                 "papers/Plain.grey.png", "papers/Rough.flat.png", "grains/grain.interesting2Cblur.png"})
            write(name, greyPng(16, 128));
    }

    // The brush texture a paper-textured brush takes on a bottom layer with that paper.
    std::string textureFor(const char* paper)
    {
        std::string name;
        canvasSynchronized(canvas, [&] {
            const float clear[4] = {0, 0, 0, 0};
            EngineLayer* layer = layerCreate(GL_RGBA, clear, nullptr, false, 16, 16, 1);
            layerSetPaperTexture(layer, paper);
            Brush* brush = brushCreate();
            brushSetTextureUsePaperTexture(brush, true);
            brushUsePaperTexture(brush, layer);
            name = brush->textureSettings.textureName.value_or("");
            // A texture id of 0 means no texture is set, so a name alone does not pass: "(none)"
            // equals no expected path.
            if (brush->textureSettings.texture == 0) name = "(none)";
            brushFree(brush);
            layerFree(layer);
        });
        return name;
    }
};

TEST_F(BrushPaperTexture, TakesTheGreyVariantOfThePaper)
{
    EXPECT_EQ(textureFor("papers/Canvas.flat.png"), "papers/Canvas.grey.png");
    EXPECT_EQ(textureFor("papers/Plain.flat.png"), "papers/Plain.grey.png");
    // No grey variant of this paper: the grain stands in.
    EXPECT_EQ(textureFor("papers/Rough.flat.png"), "grains/grain.interesting2Cblur.png");
}

TEST_F(BrushPaperTexture, SwitchingPaperTextureOffForgetsIt)
{
    canvasSynchronized(canvas, [&] {
        const float clear[4] = {0, 0, 0, 0};
        EngineLayer* layer = layerCreate(GL_RGBA, clear, nullptr, false, 16, 16, 1);
        layerSetPaperTexture(layer, "papers/Canvas.flat.png");
        Brush* brush = brushCreate();
        brushSetTextureUsePaperTexture(brush, true);
        brushUsePaperTexture(brush, layer);
        brushSetTextureName(brush, "papers/Plain.grey.png");  // ignored while the paper is used
        EXPECT_EQ(brush->textureSettings.textureName.value_or(""), "papers/Canvas.grey.png");
        brushSetTextureUsePaperTexture(brush, false);
        // Both the name and the texture id must go, or the brush would keep drawing with the
        // paper.
        EXPECT_FALSE(brush->textureSettings.textureName);
        EXPECT_EQ(brush->textureSettings.texture, 0u);
        brushSetTextureName(brush, "papers/Plain.grey.png");
        ASSERT_NE(brush->textureSettings.texture, 0u);
        // 16-pixel texture at scale 2: a texture unit is 16 canvas units.
        brushSetTextureScale(brush, 2);
        EXPECT_FLOAT_EQ(brush->textureSettings.textureScaleX, 1.0f / 16);
        // Zero is not stored as given: the scale is raised to 0.0001.
        brushSetTextureScale(brush, 0);
        EXPECT_FLOAT_EQ(brush->textureSettings.textureScale, 0.0001f);
        brushFree(brush);
        layerFree(layer);
    });
}

}  // namespace
