// The pictures of the layers panel's buttons and option rows: which one a layer's state
// shows, and that every name the panels use has a picture.

#include "canvas/layerspanel/LayerGlyphs.h"
#include "canvas/layerspanel/LayerRowView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumigra {
namespace {

TEST(LayerGlyphs, ALayersStateShowsItsPictures) {
    using Names = LayerRowView::ButtonImageNames;
    struct Case {
        bool locked, grouped, clippingBase;
        Names expected;
    } cases[] = {
        {true, true, false, {"lm20.lock32.group.on", "lm20.lock32.group"}},
        {true, true, true, {"lm20.lock32.group.on", "lm20.lock32.group"}},
        {true, false, true, {"lm20.lock32.on", "lm20.lock32"}},
        {false, true, true, {"lm20.lock32.group", "lm20.lock32.on"}},
        {false, false, true, {"lm20.lock32.mask", "lm20.lock32.on"}},
        {false, false, false, {"lm20.lock32", "lm20.lock32.on"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerRowView::alphaLockImageNames(c.locked, c.grouped, c.clippingBase), c.expected)
            << c.locked << c.grouped << c.clippingBase;
    EXPECT_EQ(LayerRowView::hideImageNames(true), (Names{"lm20.eye.closed.32", "lm20.eye.closed.32.on"}));
    EXPECT_EQ(LayerRowView::hideImageNames(false), (Names{"lm20.eye.open.32", "lm20.eye.open.32.on"}));
    EXPECT_EQ(LayerRowView::compositingImageName(12), "lm20.blending.soft.light.32");
    // A mode the interface does not offer (from an imported file) shows the normal picture.
    EXPECT_EQ(LayerRowView::compositingImageName(5), "lm20.blending.normal.32");
    EXPECT_EQ(LayerRowView::compositingImageName(-1), "lm20.blending.normal.32");
}

TEST(LayerGlyphs, EveryNameThePanelsUseHasAPicture) {
    std::vector<std::string> names = {"lm20.opacity", "lm20.eye.open", "lm20.eye.open.on", "lm20.eye.closed",
                                      "lm20.eye.closed.on", "lm20.trash", "lm20.move", "lm20.duplicate",
                                      "lm20.flip", "lm20.mask", "lm20.lock32.mask"};
    for (bool on : {false, true}) {
        names.push_back(LayerRowView::hideImageNames(on).normal);
        names.push_back(LayerRowView::hideImageNames(on).highlighted);
        for (bool grouped : {false, true}) {
            names.push_back(LayerRowView::alphaLockImageNames(on, grouped, false).normal);
            names.push_back(LayerRowView::alphaLockImageNames(on, grouped, false).highlighted);
        }
    }
    for (int mode : {0, 1, 2, 11, 12, 13, 22}) {
        const std::string row = LayerRowView::compositingImageName(mode);
        names.push_back(row);
        names.push_back(row.substr(0, row.size() - 3));  // the blend-mode list's row: without ".32"
    }
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(LayerGlyphs::isKnown(name));
        const auto image = LayerGlyphs::image(name, platform::ViewColor::white(), 22);
        ASSERT_FALSE(image.isNull());
        EXPECT_DOUBLE_EQ(image.size().width, 22);
        // Something is drawn, and in the colour asked.
        int inked = 0;
        for (int y = 0; y < image.pixels.height(); ++y)
            for (int x = 0; x < image.pixels.width(); ++x)
                if (const QRgb pixel = image.pixels.pixel(x, y); qAlpha(pixel) > 128) {
                    ++inked;
                    // White, premultiplied: red as strong as the coverage.
                    EXPECT_GE(qRed(pixel), qAlpha(pixel) - 2);
                }
        EXPECT_GT(inked, 20);
        // Asked again, the very same image (buttons see no change).
        EXPECT_EQ(LayerGlyphs::image(name, platform::ViewColor::white(), 22), image);
    }
    EXPECT_FALSE(LayerGlyphs::isKnown("lm20.nothing"));
    EXPECT_TRUE(LayerGlyphs::image("lm20.nothing", platform::ViewColor::white(), 22).isNull());
    EXPECT_TRUE(LayerGlyphs::image("../lm20.trash", platform::ViewColor::white(), 22).isNull());
}

}  // namespace
}  // namespace lumigra
