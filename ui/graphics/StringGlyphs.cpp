/*
 * Lays the text out as one line, collects the glyph outlines at their laid-out positions and then
 * shifts the whole path so that the centre of its bounds is the origin.
 */
#include "ui/graphics/StringGlyphs.h"

namespace lumigra {

using platform::AffineTransform;
using platform::BezierPath;

BezierPath StringGlyphs::bezierPathWithAttributes(std::string_view text, const platform::TextAttributes& attributes) {
    BezierPath result;
    platform::TextLine line = platform::layoutLine(text, attributes);
    for (const platform::GlyphRun& run : line.runs) {
        // Glyph numbers have a meaning only within their run's own font, so outlines are taken run
        // by run.
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            // Outlines come y downwards already, so moving them onto the baseline is enough.
            BezierPath glyph = platform::glyphOutline(run.rawFont, run.glyphs[i]);
            glyph.apply(AffineTransform::translation(run.positions[i].x, run.positions[i].y));
            result.append(glyph);
        }
    }
    // Text without outlines, such as an empty string, has no bounds to centre.
    if (result.isEmpty()) return result;
    platform::Point centre = result.bounds().center();
    result.apply(AffineTransform::translation(-centre.x, -centre.y));
    return result;
}

}  // namespace lumigra
