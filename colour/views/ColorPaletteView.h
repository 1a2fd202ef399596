#pragma once

// A stored palette drawn as a small grid: 9 squares of 32 points a row, 2 or 3 rows. Up
// to 27 colours show in order, followed by empty squares to the end of the last row; a
// larger palette shows 27 colours spread evenly over it, starting with its first.

#include "platform/graphics/Color.h"
#include "platform/view/core/View.h"

#include <vector>

namespace lumigra {

class ColorPaletteView : public platform::View {
public:
    static constexpr int kColorsPerRow = 9;
    static constexpr int kMinimumNumberOfRows = 2;
    static constexpr int kMaximumNumberOfRows = 3;
    static constexpr double kColorSize = 32;
    static constexpr double kColorSpacing = 1;

    static std::shared_ptr<ColorPaletteView> paletteView();
    static int numberOfRowsForColorCount(std::size_t count);
    static platform::Size contentSizeForColorCount(std::size_t count);
    // Which colour each square shows, row by row: an index, or -1 for an empty square.
    static std::vector<long> squareIndexes(std::size_t count);
    // The fill of an empty square ("palette.background").
    static platform::Color defaultColor();

    const std::vector<platform::Color>& colors() const { return colors_; }
    void setColors(std::vector<platform::Color> colors);
    platform::Size intrinsicContentSize() const override { return contentSizeForColorCount(colors_.size()); }
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    ColorPaletteView() = default;
    void didCreate() override;
    friend class platform::View;

private:
    std::vector<platform::Color> colors_;
};

}  // namespace lumigra
