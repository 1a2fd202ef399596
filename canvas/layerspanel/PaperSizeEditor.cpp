/*
 * Holds one paper size as pixels and dpi and derives the inch and centimetre texts from them, so
 * the two views cannot drift apart. An edit is parsed, worked out on copies, checked by
 * sizeRefusal and only then stored, which is why a refusal changes nothing. Pixel sizes may carry
 * a fraction internally, although they are shown and checked as whole numbers.
 */
#include "canvas/layerspanel/PaperSizeEditor.h"

#include "documents/codec/DrawingLimits.h"
#include "ui/foundation/Localization.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumigra {

namespace {

// Accepts spaces or tabs after the number but no other trailing text: "12 " gives 12, "12px" gives
// nothing. Infinity and NaN, which strtod can read, are turned down too.
std::optional<double> parseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (!end || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string formatted(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

// A dpi below 1 becomes 240, so the divisions in text and applyEdit start from a usable value.
PaperSizeEditor::PaperSizeEditor(double width, double height, double dpi)
    : width_(width), height_(height), dpi_(dpi >= 1 ? dpi : 240) {}

double PaperSizeEditor::ratio() const { return unit_ == Unit::cm ? 0.39370078740157477 : 1; }

std::string PaperSizeEditor::text(Field field) const {
    switch (field) {
    // 2480 pixels at 300 dpi show as 8.27 inches, or as 21.00 in centimetres.
    case Field::unitWidth: return formatted("%.2f", width_ / (dpi_ * ratio()));
    case Field::unitHeight: return formatted("%.2f", height_ / (dpi_ * ratio()));
    case Field::resolution: return std::to_string(static_cast<long long>(dpi_));
    case Field::pixelWidth: return std::to_string(static_cast<long long>(width_));
    case Field::pixelHeight: return std::to_string(static_cast<long long>(height_));
    }
    return {};
}

// Both limits are inclusive: 4096 x 4096 is exactly 16,777,216 pixels and passes. A size that
// breaks both gets both messages, separated by a blank line.
std::optional<PaperSizeEditor::Refusal> PaperSizeEditor::sizeRefusal(double width, double height) {
    const bool sideTooLong = width > kMaximumDrawingSide || height > kMaximumDrawingSide;
    const bool areaTooLarge = width * height > double(kMaximumDrawingPixels);
    if (width < 1 || height < 1)
        return Refusal{localizedValue("Invalid size"), localizedValue("A paper is at least one pixel wide and one pixel high.")};
    if (!sideTooLong && !areaTooLarge) return std::nullopt;
    std::string message;
    if (sideTooLong) message = localizedValue("You can't setup a pixel size above 8000");
    if (areaTooLarge) {
        if (!message.empty()) message += "\n\n";
        message += localizedValue("Document size is limited to 16Mb, roughly 4000 x 4000 pixels.");
    }
    return Refusal{localizedValue("Maximum size"), message};
}

std::optional<PaperSizeEditor::Refusal> PaperSizeEditor::applyEdit(Field field, const std::string& text) {
    const auto value = parseNumber(text);
    if (!value) return Refusal{localizedValue("Invalid value"), localizedValue("Enter a number.")};
    double w = width_, h = height_, d = dpi_;
    switch (field) {
    case Field::unitWidth: w = *value * ratio() * d; break;
    case Field::unitHeight: h = *value * ratio() * d; break;
    case Field::resolution: {
        const double n = std::trunc(*value);
        // The physical size stays and the pixels follow; no resolution below 1 dpi, so
        // nothing ever divides by zero.
        if (n < 1) return Refusal{localizedValue("Invalid resolution"), localizedValue("The resolution is at least 1 dpi.")};
        // Going from 240 to 300 dpi turns 1200 x 900 pixels into 1500 x 1125, still 5 x 3.75
        // inches.
        w = w * n / d;
        h = h * n / d;
        d = n;
        break;
    }
    case Field::pixelWidth: w = std::trunc(*value); break;
    case Field::pixelHeight: h = std::trunc(*value); break;
    }
    // Checks whole pixels but stores the fraction. At 72 dpi a typed 8.27 inches is 595.44 pixels:
    // 595 is checked and shown, and the inch field still reads 8.27.
    if (auto refusal = sizeRefusal(std::trunc(w), std::trunc(h))) return refusal;
    width_ = w;
    height_ = h;
    dpi_ = d;
    return std::nullopt;
}

}  // namespace lumigra
