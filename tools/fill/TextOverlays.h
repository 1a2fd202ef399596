#pragma once

// The text tool on the canvas screen: the overlay where the text is typed and placed,
// and the text bar under it (change font, select the text, cancel, validate). Validating
// draws the text into the current layer where it stands, as one undo step; cancelling
// throws the text away. Any other tool, or a stroke on the canvas, puts the text down
// the same way.

#include <memory>

namespace lumigra {

class CanvasViewController;
class Text;
class TextOverlayViewController;

bool isPresentingTextOverlay(const CanvasViewController& screen);
std::shared_ptr<TextOverlayViewController> presentedTextOverlay(const CanvasViewController& screen);
// Shows the overlay with the text in the current colour, and the text bar.
void presentTextOverlay(const std::shared_ptr<CanvasViewController>& screen, const std::shared_ptr<Text>& text);
// Closes the overlay and the bar; with `commit` a text with ink is drawn into the layer.
void dismissTextOverlay(CanvasViewController& screen, bool commit);
// The tool changed: a text restyles the overlay, anything else puts the text down.
void textToolDidChange(CanvasViewController& screen);

}  // namespace lumigra
