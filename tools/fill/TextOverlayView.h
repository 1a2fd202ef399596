#pragma once

// The text being placed: an editable text box (our text view: caret, selection, input
// method) over the canvas, in the text's font and the current colour. The box stays
// attached to the paper while the canvas is panned, zoomed or turned: its model maps
// text coordinates (points, origin at the box's centre) to canvas space (paper pixels
// divided by the display scale, counted from the paper's centre), and the projection
// (the canvas view's transform) maps those to the overlay. Both live in the overlay's
// gesture recogniser: one finger moves the box, two fingers move, turn and scale it (a
// touchpad's pinch and a mouse with Ctrl or Shift held act as two fingers), and a
// two-finger move stamps a copy of the text onto the layer where it starts. A tap
// outside ends editing and does not reach the canvas. The font size takes the model's
// scale (64 to 1024 points) when a gesture ends, the rest stays in the model.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/view/core/View.h"
#include "platform/view/text/TextView.h"
#include "tools/fill/TextOverlayGestureRecognizer.h"
#include "tools/fill/TextStamp.h"

#include <memory>

namespace lumigra {

class Text;
class TextOverlayViewController;

class TextOverlayView : public platform::View {
public:
    static constexpr double kMinimumTextSize = 64, kMaximumTextSize = 1024;
    static constexpr platform::Point kTextOffset{0, -100};

    static std::shared_ptr<TextOverlayView> overlayViewWithText(const std::shared_ptr<Text>& text,
                                                                const platform::Color& color);

    const std::shared_ptr<Text>& text() const { return text_; }
    void setText(const std::shared_ptr<Text>& text);
    const platform::Color& color() const { return color_; }
    void setColor(const platform::Color& color);
    const platform::AffineTransform& canvasTransform() const { return gestureRecognizer_->projection; }
    void setCanvasTransform(const platform::AffineTransform& projection);
    const platform::AffineTransform& model() const { return gestureRecognizer_->model; }
    void setModel(const platform::AffineTransform& model);
    const std::shared_ptr<TextOverlayGestureRecognizer>& gestureRecognizer() const { return gestureRecognizer_; }
    // The screen that stamps the text when two fingers move it.
    std::weak_ptr<TextOverlayViewController> textOverlayViewController;
    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    // The font size in points (drawing units), as the text's font is asked for.
    double fontSize() const { return fontSize_; }

    void selectAll();
    // Moves the model's scale into the font size (within its bounds) and sizes the box.
    void sizeToFit();
    void empty();
    // What stamping the text needs: the lines, font, colour, and the model carried on to
    // paper pixels by the display scale (paper pixels per canvas-space unit).
    TextStampRequest stampRequest(double displayScale = 1) const;

    void layoutSubviews() override;
    std::shared_ptr<platform::View> hitTest(platform::Point point) override;

protected:
    void didCreate() override;
    friend class platform::View;

private:
    void placeInitially();
    void setFontSize(double size);
    void gestureRecognized();
    void textOverlayStateDidChange(int64_t state);
    std::shared_ptr<Text> text_;
    platform::Color color_ = platform::Color::black();
    bool placed_ = false;
    double fontSize_ = 0;
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<TextOverlayGestureRecognizer> gestureRecognizer_;
};

}  // namespace lumigra
