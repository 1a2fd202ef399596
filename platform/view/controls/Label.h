#pragma once

// A line (or lines) of text drawn with a QFont: text, font, colour, alignment, number
// of lines, an optional underline, and the intrinsic size and baseline that layout
// needs.

#include "platform/view/core/View.h"

#include <QFont>
#include <optional>
#include <string>

namespace lumigra::platform {

enum class TextAlignment { Left, Center, Right, Natural };

// The system font of the app at a point size.
QFont systemFont(double pointSize, bool bold = false);

class Label : public View {
public:
    virtual std::optional<std::string> text() const { return text_; }
    virtual void setText(std::optional<std::string> text);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    ViewColor textColor() const { return textColor_; }
    void setTextColor(const ViewColor& color);
    TextAlignment textAlignment = TextAlignment::Natural;
    // A one-line text wider than the label is drawn smaller, down to this fraction of its
    // font's size, before it is cut short with an ellipsis; 0 cuts it at once. A translated
    // title may be far longer than the one the screen was laid out for.
    double minimumScaleFactor = 0;
    // The font a one-line text is drawn with in WIDTH points.
    QFont fontFittingWidth(double width) const;
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    // Underlines the whole text (the one text attribute the app uses).
    bool underlinesText() const { return underline_; }
    void setUnderlinesText(bool underline);

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    double baselineOffsetFromTop(bool last) const override;

    virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
    virtual void drawTextInRect(QPainter& painter, const Rect& rect);
    void draw(QPainter& painter, const Rect& rect) override;

protected:
    Label();
    // The text shown (subclasses may show a transformed text).
    std::optional<std::string> text_;

private:
    Size measure(double width) const;
    QFont font_;
    ViewColor textColor_ = ViewColor::black();
    int numberOfLines_ = 1;
    bool underline_ = false;
    friend class View;
};

}  // namespace lumigra::platform
