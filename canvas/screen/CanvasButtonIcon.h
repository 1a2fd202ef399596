#pragma once

// Line icons for the canvas buttons, drawn as paths so they stay sharp at any scale and
// read on any paper: a symbol with a drawing here shows it instead of its text glyph,
// which the fonts a desktop has render small, thin or not at all.

#include <QColor>
#include <QPainterPath>

#include <optional>
#include <string>

class QPainter;
class QRectF;

namespace lumigra {

class CanvasButtonIcon {
public:
    // The icon for a button symbol ("?", "⋯", "↶", …), or nothing when it has none.
    static std::optional<CanvasButtonIcon> forSymbol(const std::string& symbol);

    // Draws the icon centred in the box, in the colour. With a halo it is first traced
    // in a wide light line, so it shows over dark paint when the button has no disk.
    void draw(QPainter& painter, const QRectF& box, const QColor& colour, bool halo) const;
    // The halo alone, where the icon is drawn over it by something else.
    void drawHalo(QPainter& painter, const QRectF& box) const;

private:
    // Lines are stroked, shapes are filled; both are laid out on a 24-point grid.
    QPainterPath lines_;
    QPainterPath shapes_;
};

}  // namespace lumigra
