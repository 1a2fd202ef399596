#pragma once

// Text as pixels: the text's box (the widest line by the line count, centred lines at
// the font's line spacing), drawn through the graphics layer either into an image (for a
// sticker) or straight into a layer of the engine with one undo step for the touched box.
// Text coordinates have their origin at the centre of the box, y downwards; the model
// maps them to paper pixels counted from the paper's centre, y downwards.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <string>
#include <vector>

struct EngineCanvas;

namespace lumigra {

namespace platform {
class GraphicsContext;
}

struct TextStampRequest {
    std::string text;  // lines separated by "\n"
    platform::Font font = platform::Font::systemFont(64);
    platform::Color color = platform::Color::black();
    platform::AffineTransform model;  // text coordinates → centred paper pixels
};

class TextStamp {
public:
    // Whether anything but white space and line breaks is there.
    static bool hasInk(const std::string& text);
    static std::vector<std::string> lines(const std::string& text);
    // The box the lines take: the widest line plus half the font size, by the lines' height.
    static platform::Size boxSize(const std::string& text, const platform::Font& font);
    // Draws the lines centred in the box (−w/2, −h/2, w, h) of the context's current
    // transform.
    static void draw(platform::GraphicsContext& context, const TextStampRequest& request);
    // The text at the model's scale as an upright picture the size of its box.
    static platform::Image image(const TextStampRequest& request, double scale);
    // Renders into the current layer of the canvas (engine lock held by the caller): an
    // undo step for the box, the glyphs, the box redrawn. False (nothing done) for an
    // empty text or a box outside the layer.
    static bool stampIntoCurrentLayer(EngineCanvas* canvas, const TextStampRequest& request);
};

}  // namespace lumigra
