/*
 * Handles the cells of a colour bar, held as a variant of three kinds: a colour, an add button and
 * the eraser. The kind held decides a cell's size, picture and background. Searching and comparing
 * lists rests on sameItem, through indexOfItem; zenColorSet also uses it to build a list without
 * repeating its fixed cells.
 */
#include "colour/model/ColorItems.h"

#include "documents/model/DocumentColor.h"
#include "ui/graphics/AssetImages.h"
#include "ui/graphics/ColorUtils.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumigra {

using platform::Color;
using platform::Size;

namespace {
// Merges several lambdas into one visitor; a kind of item that no lambda accepts then fails to
// compile in std::visit.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

// The index check guarantees that std::get finds a colour in b. Two add cells count as the same
// item even when they offer different colours, so itemDifference does not report that change.
bool sameItem(const ColorBarItem& a, const ColorBarItem& b) {
    if (a.index() != b.index()) return false;
    if (auto ca = std::get_if<ColorItem>(&a)) return isSameColor(ca->color, std::get<ColorItem>(b).color);
    return true;
}

bool isColorItem(const ColorBarItem& item) { return std::holds_alternative<ColorItem>(item); }
bool isEraserItem(const ColorBarItem& item) { return std::holds_alternative<EraserItem>(item); }
bool isAddColorItem(const ColorBarItem& item) { return std::holds_alternative<AddColorItem>(item); }

// An add cell gives nothing here although it carries a colour; itemBackgroundColor returns that
// one.
std::optional<Color> itemColor(const ColorBarItem& item) {
    if (auto c = std::get_if<ColorItem>(&item)) return c->color;
    return std::nullopt;
}

Size itemSize(const ColorBarItem& item) {
    return std::visit(Overloaded{[](const ColorItem&) { return Size{50, 40}; },
                                 [](const AddColorItem&) { return Size{36, 36}; },
                                 [](const EraserItem&) { return Size{50, 50}; }},
                      item);
}

platform::Image addColorImage(Size size) {
    const double scale = 2;
    QImage image(int(size.width * scale), int(size.height * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // From here the painter works in points: size 36 is a 72-pixel bitmap holding a disc 22 points
    // across and bars 14 points long.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, int(0.3 * 255)));
    painter.drawEllipse(QRectF(7, 7, size.width - 14, size.height - 14));
    painter.setBrush(Qt::black);
    const double cx = size.width / 2, cy = size.height / 2;
    const double bar = size.height - 22, across = size.width - 22;
    QPainterPath plus;
    plus.addRoundedRect(QRectF(cx - 1, cy - bar / 2, 2, bar), 1, 1);
    plus.addRoundedRect(QRectF(cx - across / 2, cy - 1, across, 2), 1, 1);
    // The bars overlap in the centre, where the default odd-even rule would leave a hole.
    plus.setFillRule(Qt::WindingFill);
    painter.drawPath(plus);
    painter.end();
    return platform::Image(image);
}

platform::Image eraserImage() {
    // Built on the first call and shared by later ones; the drawn eraser is used only when the
    // asset is null.
    static const platform::Image image = [] {
        platform::ViewImage asset = assetImageNamed("color.eraser");
        if (!asset.isNull()) return platform::Image(asset.pixels, asset.scale);
        // A slanted eraser: a dark body with a light tip.
        const double scale = 2, side = 30;
        QImage bitmap(int(side * scale), int(side * scale), QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::transparent);
        bitmap.setDevicePixelRatio(scale);
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the origin moved to the centre first, the rotation turns the eraser about its own
        // middle.
        painter.translate(side / 2, side / 2);
        painter.rotate(-45);
        painter.setPen(QPen(QColor(40, 40, 40), 1.5));
        painter.setBrush(QColor(235, 120, 140));
        painter.drawRoundedRect(QRectF(-11, -6, 14, 12), 2, 2);
        painter.setBrush(QColor(245, 245, 245));
        painter.drawRoundedRect(QRectF(3, -6, 8, 12), 2, 2);
        painter.end();
        return platform::Image(bitmap, scale);
    }();
    return image;
}

Drawable itemDrawable(const ColorBarItem& item) {
    return std::visit(Overloaded{[](const ColorItem& c) -> Drawable { return c.color; },
                                 [](const AddColorItem& a) -> Drawable { return addColorImage(itemSize(a)); },
                                 [](const EraserItem&) -> Drawable { return eraserImage(); }},
                      item);
}

std::optional<Color> itemBackgroundColor(const ColorBarItem& item) {
    if (auto a = std::get_if<AddColorItem>(&item)) return a->color;
    if (isEraserItem(item)) return Color::white();
    return std::nullopt;
}

std::vector<ColorBarItem> colorItems(const std::vector<Color>& colors) {
    std::vector<ColorBarItem> items;
    items.reserve(colors.size());
    for (const Color& color : colors) items.emplace_back(ColorItem{color});
    return items;
}

std::optional<std::size_t> indexOfItem(const std::vector<ColorBarItem>& list, const ColorBarItem& item) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (sameItem(list[i], item)) return i;
    return std::nullopt;
}

// Inserted positions count in the new list, deleted ones in the old: going from red, blue to blue,
// green gives inserted 1 and deleted 0. A cell that only moved appears in neither.
ListDifference itemDifference(const std::vector<ColorBarItem>& before, const std::vector<ColorBarItem>& after) {
    ListDifference difference;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (!indexOfItem(before, after[i])) difference.inserted.push_back(i);
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!indexOfItem(after, before[i])) difference.deleted.push_back(i);
    return difference;
}

std::vector<ColorBarItem> zenColorSet(const std::vector<Color>& documentColors, const Color& color, bool canAdd) {
    std::vector<ColorBarItem> list{ColorItem{Color::black()}, ColorItem{Color::white()}, EraserItem{}};
    const std::size_t fixed = list.size();
    // Compares with the fixed cells only, so repeats among the document's other colours stay.
    for (const Color& c : documentColors)
        if (!indexOfItem({list.begin(), list.begin() + long(fixed)}, ColorItem{c})) list.emplace_back(ColorItem{c});
    if (canAdd) {
        // The document's colours without black and white are exactly the cells after the
        // fixed three; the add cell goes where the colour will be inserted among them.
        auto first = list.begin() + long(fixed);
        // The search needs documentColors ordered by compareColors, and std::get needs a range of
        // colour cells only, hence the start after the fixed three. If the new colour sorts
        // between two document colours, the add cell lands at index 4, between them.
        auto at = std::lower_bound(first, list.end(), color, [](const ColorBarItem& item, const Color& c) {
            return compareColors(std::get<ColorItem>(item).color, c) < 0;
        });
        list.insert(at, AddColorItem{color});
    }
    return list;
}

}  // namespace lumigra
