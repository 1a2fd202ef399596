/*
 * Keeps views, the owners of their content and their settings apart. A NibView shows whatever view
 * its owner exposes, while TextBinding and Selectable hold pointers to controls inside such
 * content; these may be null, so the accessors test them before use. Setters on the drawn views
 * ask for a repaint, and those on the layer-backed view ask for a layout. Constructors are
 * protected, and a befriended base class creates the objects.
 */
#pragma once

// Views whose content comes from an interface file (a builder registered by name) and
// a handful of small reusable views: translated labels with insets and an underline,
// evenly spaced lines, a colour-or-image view, a dashed outline, and two header views.

#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SimpleControls.h"
#include "platform/view/core/View.h"
#include "ui/controls/Highlightable.h"

#include <functional>
#include <optional>
#include <string>

namespace lumigra {

// Holds one content view at a time: a new load takes the old one out of the hierarchy before
// building the next.
class NibView : public platform::View {
public:
    std::shared_ptr<platform::View> contentView() const { return contentView_; }
    // Read at the moment of loading, so it must be set before loadWithFileOwner; changing it later
    // does not reload anything.
    std::string nibFileName;
    // Replaces the content with the nib's view for this owner.
    virtual void loadWithFileOwner(const std::shared_ptr<NibFileOwner>& owner);
    // Loads a nib for an owner that is not shown in a NibView.
    static void loadViewWithFileName(const std::string& name, const std::shared_ptr<NibFileOwner>& owner);

protected:
    NibView() = default;

private:
    std::shared_ptr<platform::View> contentView_;
    friend class platform::View;
};

// Drives the title label of loaded content. The resting colour is kept here as well as on the
// label, because highlighting overwrites the label's colour and the stored value is what restores
// it.
class TextBinding : public Highlightable {
public:
    std::shared_ptr<platform::Label> titleLabel;
    std::optional<std::string> title() const { return titleLabel ? titleLabel->text() : std::nullopt; }
    // Without a label the title is dropped, unlike the colour, which is stored in the binding.
    void setTitle(const std::optional<std::string>& t) { if (titleLabel) titleLabel->setText(t); }
    std::optional<platform::ViewColor> titleColor() const { return titleColor_; }
    void setTitleColor(const std::optional<platform::ViewColor>& color);
    bool isHighlighted() const override { return highlighted_; }
    // Highlighted shows the title in the accent colour; the view does not move.
    void setHighlighted(bool highlighted) override;
    // Returns a closure that carries the title, colour and font over to the label of the new
    // content, then runs the base class's closure.
    std::function<void()> viewWillLoad() override;

protected:
    TextBinding() = default;
    friend class Highlightable;

private:
    // The colour at rest; nullopt means that none has been chosen through this binding.
    std::optional<platform::ViewColor> titleColor_;
    bool highlighted_ = false;
};

// Has no flag of its own: the check mark's visibility is the state. Without a check mark view it
// reads as unselected, and setSelected does nothing.
class Selectable : public Highlightable {
public:
    std::shared_ptr<platform::View> checkMarkView;
    bool isSelected() const { return checkMarkView && !checkMarkView->isHidden(); }
    void setSelected(bool selected) { if (checkMarkView) checkMarkView->setHidden(!selected); }

protected:
    Selectable() = default;
    friend class Highlightable;
};

// Separates the text as set from the text as shown. The text and its two flags go through reload,
// which rebuilds the shown form. The insets and underline settings are plain fields that do not
// ask for a repaint, so set them before the label is measured and drawn.
class CustomLabel : public platform::Label {
public:
    // The raw text as set (the label shows its translation).
    std::optional<std::string> text() const override { return raw_; }
    void setText(std::optional<std::string> text) override;
    // The form the base label holds, after translation and any capitals; text() gives the raw one.
    std::optional<std::string> localizedText() const { return text_; }
    bool isLocalized() const { return localized_; }
    void setLocalized(bool localized);
    bool isCapitalized() const { return capitalized_; }
    void setCapitalized(bool capitalized);
    bool underlined = false;
    double leftInset = 0, rightInset = 0, topInset = 0, bottomInset = 0;
    double underlineHeight = 1;
    // With nullopt the underline takes the text's colour.
    std::optional<platform::ViewColor> underlineColor;

    platform::Rect textRectForBounds(const platform::Rect& bounds, int numberOfLines) const override;
    void drawTextInRect(QPainter& painter, const platform::Rect& rect) override;
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    CustomLabel();

private:
    void reload();
    // Kept unchanged because capitals cannot be undone: switching either flag works the shown text
    // out again from here.
    std::optional<std::string> raw_;
    // Translation is on from the start, so text that must appear literally needs
    // setLocalized(false).
    bool localized_ = true, capitalized_ = false;
    // Written by drawTextInRect and read by draw in the same pass, for the underline's position
    // and width.
    platform::Rect lastDrawnRect_;
    friend class platform::View;
};

class LinesView : public platform::View {
public:
    bool vertical() const { return vertical_; }
    void setVertical(bool v) { vertical_ = v; setNeedsDisplay(); }
    double spacing() const { return spacing_; }
    void setSpacing(double s) { spacing_ = s; setNeedsDisplay(); }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; setNeedsDisplay(); }
    platform::ViewColor lineColor() const { return lineColor_; }
    void setLineColor(const platform::ViewColor& c) { lineColor_ = c; setNeedsDisplay(); }
    double lineOpacity() const { return lineOpacity_; }
    // Held within 0 to 1, so 1.4 is stored as 1.
    void setLineOpacity(double o);
    // The line rectangles drawn for a rectangle (empty without a positive spacing).
    std::vector<platform::Rect> lineRects(const platform::Rect& rect) const;
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    LinesView() { setDrawsContent(true); }

private:
    bool vertical_ = false;
    double spacing_ = 10, lineWidth_ = 1, lineOpacity_ = 1;
    platform::ViewColor lineColor_ = platform::ViewColor::black();
    friend class platform::View;
};

// Shows a colour or an image, never both, since setting one clears the other; with neither, draw
// paints nothing.
class DrawableView : public platform::View {
public:
    std::optional<platform::Color> color() const { return color_; }
    void setColor(const std::optional<platform::Color>& c);
    std::optional<platform::Image> image() const { return image_; }
    void setImage(const std::optional<platform::Image>& i);
    std::optional<Drawable> drawable() const;
    // Goes through the matching setter; nullopt empties the view.
    void setDrawable(const std::optional<Drawable>& d);
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    DrawableView() { setDrawsContent(true); }

private:
    std::optional<platform::Color> color_;
    std::optional<platform::Image> image_;
    friend class platform::View;
};

// A dashed rounded rectangle drawn by a shape layer, which exists only once the view
// has woken from its interface file: a DashedView made in code shows nothing.
class DashedView : public platform::View {
public:
    platform::ViewColor strokeColor() const { return strokeColor_; }
    // Asks for layout rather than a repaint, because layoutSubviews is what copies the stored
    // values to the shape layer. The other setters here do the same.
    void setStrokeColor(const platform::ViewColor& c) { strokeColor_ = c; setNeedsLayout(); }
    platform::ViewColor fillColor() const { return fillColor_; }
    void setFillColor(const platform::ViewColor& c) { fillColor_ = c; setNeedsLayout(); }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; setNeedsLayout(); }
    // x: the dash length, y: the gap.
    platform::Point lineDashPattern() const { return dashPattern_; }
    void setLineDashPattern(platform::Point p) { dashPattern_ = p; setNeedsLayout(); }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; setNeedsLayout(); }

    // Creates the layer on the first call; later calls change nothing.
    void awakeFromNib();
    const std::shared_ptr<platform::ShapeLayer>& shapeLayer() const { return shape_; }
    // Rebuilds the path from the current bounds, so the outline follows a change of size.
    void layoutSubviews() override;

protected:
    DashedView() = default;
    friend class platform::View;

private:
    void updateShapeLayer();
    // Null until awakeFromNib; until then updates return early and the values wait in the fields
    // below.
    std::shared_ptr<platform::ShapeLayer> shape_;
    platform::ViewColor strokeColor_ = platform::ViewColor::black(), fillColor_ = platform::ViewColor::clear();
    double lineWidth_ = 1, cornerRadius_ = 0;
    platform::Point dashPattern_{4, 4};
};

// A header with one button whose title and width constraint are set together by setButtonTitle. A
// subclass overrides minimumWidth or margin to change the values passed to that sizing.
class CollectionButtonReusableView : public platform::View {
public:
    std::shared_ptr<platform::Button> button;
    std::shared_ptr<platform::LayoutConstraint> buttonWidthConstraint;
    // May be empty, in which case tap does nothing.
    std::function<void()> tapHandler;
    virtual double minimumWidth() const { return 100; }
    virtual double margin() const { return 10; }
    void setButtonTitle(const std::optional<std::string>& title);
    std::optional<std::string> buttonTitle() const;
    void tap() { if (tapHandler) tapHandler(); }

protected:
    CollectionButtonReusableView() = default;
    friend class platform::View;
};

// A header with a switch. The switch itself holds the value, so without one value() is false and
// setValue has no effect.
class CollectionSwitchReusableView : public platform::View {
public:
    std::shared_ptr<platform::Label> titleLabel, subtitleLabel;
    std::shared_ptr<platform::Switch> control;
    std::function<void()> valueChangedHandler;
    bool value() const { return control && control->isOn(); }
    void setValue(bool on) { if (control) control->setOn(on, false); }
    // Calls the handler for a change; setValue does not call it itself.
    void valueChanged() { if (valueChangedHandler) valueChangedHandler(); }

protected:
    CollectionSwitchReusableView() = default;
    friend class platform::View;
};

}  // namespace lumigra
