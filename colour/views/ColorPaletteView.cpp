/*
 * Lays a palette out as a fixed-width grid and paints it. The row count drives both the reported
 * size and squareIndexes, which decides what each square shows; draw just follows that list, so
 * size and picture agree.
 */
#include "colour/views/ColorPaletteView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumigra {

using namespace platform;

std::shared_ptr<ColorPaletteView> ColorPaletteView::paletteView() { return View::make<ColorPaletteView>(); }

void ColorPaletteView::didCreate() {
    View::didCreate();
    setDrawsContent(true);
}

int ColorPaletteView::numberOfRowsForColorCount(std::size_t count) {
    // Rounds up, then clamps: 18 colours give 26 / 9 = 2 rows, 19 give 3, none still gives 2 and
    // 100 gives 3.
    int rows = int((count + kColorsPerRow - 1) / kColorsPerRow);
    return std::clamp(rows, kMinimumNumberOfRows, kMaximumNumberOfRows);
}

Size ColorPaletteView::contentSizeForColorCount(std::size_t count) {
    return {kColorSize * kColorsPerRow, kColorSize * numberOfRowsForColorCount(count)};
}

std::vector<long> ColorPaletteView::squareIndexes(std::size_t count) {
    const int rows = numberOfRowsForColorCount(count);
    const std::size_t most = std::size_t(kColorsPerRow * kMaximumNumberOfRows);
    // 54 colours give step 2, so the squares show 0, 2, 4 and so on up to 52.
    const double step = count > most ? double(count) / double(most) : 1.0;
    std::vector<long> indexes;
    double position = 0;
    for (int square = 0; square < rows * kColorsPerRow; ++square, position += step) {
        // With a step above 1 the last position is 26/27 of the count, which rounds to a valid
        // index. The -1 therefore arises just for small palettes.
        const long k = std::lround(position);
        indexes.push_back(k < long(count) ? k : -1);
    }
    return indexes;
}

Color ColorPaletteView::defaultColor() { return Color::grey(0.5, 0.25); }

void ColorPaletteView::setColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    // The number of colours can change the row count and with it the size.
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ColorPaletteView::draw(QPainter& painter, const Rect& rect) {
    (void)rect;
    const auto indexes = squareIndexes(colors_.size());
    for (std::size_t square = 0; square < indexes.size(); ++square) {
        const double x = kColorSize * double(square % kColorsPerRow), y = kColorSize * double(square / kColorsPerRow);
        if (indexes[square] >= 0) {
            painter.fillRect(QRectF(x, y, kColorSize, kColorSize), colors_[std::size_t(indexes[square])].toBrush());
        } else {
            // Empty squares are inset by one point on each side, leaving 30 by 30, while filled
            // ones touch their neighbours.
            painter.fillRect(QRectF(x + kColorSpacing, y + kColorSpacing, kColorSize - 2 * kColorSpacing,
                                    kColorSize - 2 * kColorSpacing),
                             defaultColor().toBrush());
        }
    }
}

}  // namespace lumigra
