#pragma once

// Drawing onto a bitmap: a QPainter with the state stack, fill and stroke colours, blend
// modes, clips, gradients and images that the drawing code expects of a graphics context.
// Coordinates have their origin at the top left and y growing downwards, unless the
// context is made with the bottom-left origin of bitmap contexts.
//
// One thread-local stack holds the current context: code that draws "into the current
// context" (paths, text) finds its target there.

#include "platform/graphics/BezierPath.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <utility>
#include <vector>

namespace lumigra::platform {

enum class BlendMode { normal, multiply, screen, overlay, darken, lighten, clear, copy, sourceIn, sourceOut,
                       sourceAtop, destinationOver, destinationIn, destinationOut, plusLighter };
enum class InterpolationQuality { defaultQuality, none, low, medium, high };
enum class Origin { topLeft, bottomLeft };

// Colour stops at locations 0-1.
struct Gradient {
    std::vector<std::pair<double, Color>> stops;
    static Gradient between(const Color& from, const Color& to) { return {{{0, from}, {1, to}}}; }
};

class GraphicsContext {
public:
    // Draws into the image, whose pixels change as drawing goes on.
    explicit GraphicsContext(QImage& target, Origin origin = Origin::topLeft);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    int pixelWidth() const { return target_.width(); }
    int pixelHeight() const { return target_.height(); }

    // The state stack: transform, colours, line width, blend mode, alpha, clip.
    void saveGState();
    void restoreGState();

    void translateBy(double x, double y);
    void scaleBy(double sx, double sy);
    void rotateBy(double radians);
    void concatCTM(const AffineTransform& t);
    AffineTransform ctm() const;

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(double width);
    void setBlendMode(BlendMode mode);
    void setAlpha(double alpha);
    void setInterpolationQuality(InterpolationQuality quality);

    void fillRect(const Rect& rect);
    // Makes the rectangle transparent, whatever the blend mode.
    void clearRect(const Rect& rect);
    void fillPath(const BezierPath& path);
    // Strokes with the path's own width, caps and joins.
    void strokePath(const BezierPath& path);
    void clipToRect(const Rect& rect);
    void clipToPath(const BezierPath& path);

    // The bitmap as stored, stretched into the rectangle (orientation not applied).
    void drawBitmap(const Image& image, const Rect& rect);
    // The image upright by its orientation flag, stretched into the rectangle.
    void drawImage(const Image& image, const Rect& rect);
    // One line of text in the attributes' font and colour, its baseline starting at the point.
    void drawText(std::string_view text, const TextAttributes& attributes, Point baselineOrigin);
    // Colours along the line from start to end, continued beyond both ends.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end);
    // Colours from the centre (location 0) to the radius (location 1), continued beyond.
    void drawRadialGradient(const Gradient& gradient, Point center, double radius);

    QPainter& painter() { return painter_; }

    static void push(GraphicsContext* context);
    static void pop();
    // The innermost pushed context of this thread, or null.
    static GraphicsContext* current();

private:
    void fillWith(const QPainterPath& path, const QBrush& brush);
    void fillEverything(const QBrush& brush);

    QImage& target_;
    QPainter painter_;
    QBrush fill_;
    QPen stroke_;
    std::vector<std::pair<QBrush, QPen>> savedColors_;
};

// A transparent (or opaque white-free) image drawn in points: the context is scaled by
// the scale factor and pushed as the current context while the renderer lives.
class ImageRenderer {
public:
    ImageRenderer(Size points, double scale, bool opaque = false);
    ~ImageRenderer();
    GraphicsContext& context() { return *context_; }
    Image makeImage() const;

private:
    QImage bitmap_;
    double scale_;
    std::unique_ptr<GraphicsContext> context_;
};

// Pixel size of a side in points at a scale, as image contexts round it.
int pixelsFor(double points, double scale);

}  // namespace lumigra::platform
