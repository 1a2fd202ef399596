#pragma once

// The screen of the text overlay: its view is a TextOverlayView with the chosen text in
// the current colour, following the canvas view's transform.

#include "canvas/presenters/CanvasChildViewController.h"

#include <memory>

namespace lumigra {

class Text;
class TextOverlayView;

class TextOverlayViewController : public CanvasChildViewController {
public:
    static std::shared_ptr<TextOverlayViewController> textOverlayViewControllerWithText(const std::shared_ptr<Text>& text);
    std::string className() const override { return "TextOverlayViewController"; }

    std::shared_ptr<TextOverlayView> textOverlayView() const;
    const std::shared_ptr<Text>& text() const { return text_; }
    // The current text tool and colour again.
    void reload();
    void selectText();
    void empty();
    // Stamps the text into the current layer where it is (one undo step).
    bool renderOnCanvas();

    void loadView() override;
    void canvasTransformDidChange(EngineCanvas* canvas, const platform::AffineTransform& transform) override;

private:
    TextOverlayViewController() = default;
    friend class platform::ViewController;
    std::shared_ptr<Text> text_;
};

}  // namespace lumigra
