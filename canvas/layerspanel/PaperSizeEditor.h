#pragma once

// The custom paper size being edited: a size in pixels and a resolution, shown in
// pixels and in inches or centimetres. An edit of any field is applied only when the
// size it gives is within the drawing limits (8000 pixels a side, 16,777,216 pixels)
// and the resolution is at least 1 dpi; otherwise the field goes back to its text and
// the refusal says why.

#include <optional>
#include <string>

namespace lumigra {

class PaperSizeEditor {
public:
    enum class Unit { inch, cm };
    enum class Field { unitWidth, unitHeight, resolution, pixelWidth, pixelHeight };

    PaperSizeEditor(double width, double height, double dpi);

    double width() const { return width_; }
    double height() const { return height_; }
    double dpi() const { return dpi_; }
    Unit unit() const { return unit_; }
    void setUnit(Unit unit) { unit_ = unit; }
    // Inches per unit: 1 for inches, 1/2.54 for centimetres.
    double ratio() const;

    // What each field and the unit labels show.
    std::string unitName() const { return unit_ == Unit::cm ? "cm" : "inch"; }
    std::string text(Field field) const;

    struct Refusal {
        std::string title;    // "Maximum size", or "Invalid resolution"
        std::string message;
    };
    // Applies the text typed into a field; a refusal keeps everything as it was.
    std::optional<Refusal> applyEdit(Field field, const std::string& text);

    // Why a size in pixels is refused, if it is.
    static std::optional<Refusal> sizeRefusal(double width, double height);

private:
    double width_, height_, dpi_;
    Unit unit_ = Unit::inch;
};

}  // namespace lumigra
