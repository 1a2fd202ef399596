#pragma once

// The entries of the colour lists (colour bars and the zen colour grid): a colour, the
// cell that adds the edited colour, and the eraser. Colour entries are the same entry
// when the document counts their colours as the same colour, so a list diffed against
// its previous self agrees with the document's own list and near-equal colours never
// come and go.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "ui/graphics/Drawable.h"

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

namespace lumigra {

struct ColorItem {
    platform::Color color;
};
struct AddColorItem {
    platform::Color color;
};
struct EraserItem {};

using ColorBarItem = std::variant<ColorItem, AddColorItem, EraserItem>;

bool sameItem(const ColorBarItem& a, const ColorBarItem& b);
bool isColorItem(const ColorBarItem& item);
bool isEraserItem(const ColorBarItem& item);
bool isAddColorItem(const ColorBarItem& item);
// The colour of a colour entry; nothing for the others.
std::optional<platform::Color> itemColor(const ColorBarItem& item);
// Colour 50 x 40, add 36 x 36, eraser 50 x 50.
platform::Size itemSize(const ColorBarItem& item);
// What the swatch shows: the colour, the add image, or the image "color.eraser".
Drawable itemDrawable(const ColorBarItem& item);
// Painted behind the drawable: the add cell's colour, white behind the eraser.
std::optional<platform::Color> itemBackgroundColor(const ColorBarItem& item);
// The image "color.eraser" (a drawn eraser when the assets have none).
platform::Image eraserImage();
// The add cell's picture: a soft white disc with a black plus.
platform::Image addColorImage(platform::Size size);

std::vector<ColorBarItem> colorItems(const std::vector<platform::Color>& colors);
// The first equal entry.
std::optional<std::size_t> indexOfItem(const std::vector<ColorBarItem>& list, const ColorBarItem& item);

// Indexes of the new list's entries the old list lacks, and of the old list's entries the
// new one lacks.
struct ListDifference {
    std::vector<std::size_t> inserted, deleted;
    bool empty() const { return inserted.empty() && deleted.empty(); }
};
ListDifference itemDifference(const std::vector<ColorBarItem>& before, const std::vector<ColorBarItem>& after);

// The zen grid's list: black, white and the eraser, then the document's colours (black
// and white not repeated), and, when `canAdd`, the add cell of `color` where the colour
// will stand once added: 3 + its sorted place among the document's other colours.
std::vector<ColorBarItem> zenColorSet(const std::vector<platform::Color>& documentColors, const platform::Color& color,
                                      bool canAdd);

}  // namespace lumigra
