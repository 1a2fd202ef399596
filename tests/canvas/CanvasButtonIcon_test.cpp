/*
 * Checks the button icons by painting them into transparent images and looking at the alpha of the
 * pixels. One test counts the ink inside and outside a button's box, another compares undo with
 * redo turned left to right, and the last wants no icon for a word.
 */
#include "canvas/screen/CanvasButtonIcon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace lumigra {
namespace {

struct Ink {
    int inside = 0, outside = 0;
};

// Draws the icon into the middle 46-point box of a larger picture and counts the
// pixels it marked inside and outside that box.
Ink inkOf(const CanvasButtonIcon& icon, bool halo) {
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Leaves 25 pixels free on every side (25 + 46 + 25 = 96), where spilled ink shows.
    const QRectF box(25, 25, 46, 46);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        icon.draw(painter, box, QColor(40, 40, 40), halo);
    }
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) (box.contains(x + 0.5, y + 0.5) ? ink.inside : ink.outside)++;
    return ink;
}

TEST(CanvasButtonIcon, EveryChromeSymbolDrawsALegibleIconInsideItsButton) {
    for (const std::string symbol : {"?", "⋯", "⤢", "✎", "▤", "●", "◎", "☰", "↶", "↷", "≈"}) {
        SCOPED_TRACE(symbol);
        auto icon = CanvasButtonIcon::forSymbol(symbol);
        ASSERT_TRUE(icon.has_value());
        for (bool halo : {false, true}) {
            const Ink ink = inkOf(*icon, halo);
            // Enough ink to read at a glance, and none spilling past the button.
            EXPECT_GT(ink.inside, 40);
            EXPECT_EQ(ink.outside, 0);
        }
    }
}

TEST(CanvasButtonIcon, UndoAndRedoAreMirrorImages) {
    QImage undo(24, 24, QImage::Format_ARGB32_Premultiplied), redo(24, 24, QImage::Format_ARGB32_Premultiplied);
    for (auto [image, symbol] : {std::pair{&undo, "↶"}, std::pair{&redo, "↷"}}) {
        image->fill(Qt::transparent);
        QPainter painter(image);
        CanvasButtonIcon::forSymbol(symbol)->draw(painter, QRectF(0, 0, 24, 24), Qt::black, false);
    }
    // Rules out two empty or equal images, which could pass the mirror check.
    EXPECT_NE(undo, redo);
    // Counts only alpha differences above 96 of 255, so slight differences in edge smoothing pass;
    // fewer than 12 of the 576 pixels may differ more.
    int differing = 0;
    const QImage mirrored = undo.mirrored(true, false);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) differing += std::abs(qAlpha(mirrored.pixel(x, y)) - qAlpha(redo.pixel(x, y))) > 96;
    EXPECT_LT(differing, 12);
}

TEST(CanvasButtonIcon, AWordKeepsItsText) { EXPECT_FALSE(CanvasButtonIcon::forSymbol("Dry").has_value()); }

}  // namespace
}  // namespace lumigra
