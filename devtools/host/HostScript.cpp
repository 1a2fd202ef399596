/*
 * Runs a text script against a canvas: the first word of a line picks the operation and the
 * remaining words are its arguments. A line that cannot be carried out prints its number and
 * reason to standard error and ends the script. Operations that need several engine calls or
 * direct GL work are grouped in helpers that run inside one canvasSynchronized block, and input
 * commands go to HostInputScript. Scripts count pixel rows from the top while GL and the layers
 * count from the bottom, so rows are flipped on the way in or out.
 */
#include "HostScript.h"

#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"

#include "engine/layers/EngineLayer.h"
#include "engine/passes/StrokePasses.h"
#include "engine/fill/CanvasFill.h"
#include "engine/selection/Selection.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/undo/EngineUndo.h"

#include <GLES2/gl2.h>

#include <QImage>

#include <cstdio>
#include <sstream>
#include <vector>

namespace lumigra::devtools {

namespace {

// Rows bottom-up, premultiplied RGBA, as GL and the engine keep them.
bool savePng(const std::vector<uint8_t>& bottomUp, int width, int height, const std::string& path) {
    // QImage uses the vector's memory without copying it, so the vector must outlive the image.
    // The explicit stride says that rows are packed without padding. Mirroring then makes a
    // flipped copy, which puts the top row first in the file.
    QImage image(bottomUp.data(), width, height, width * 4, QImage::Format_RGBA8888_Premultiplied);
    return image.mirrored().save(QString::fromStdString(path), "PNG");
}

}  // namespace

// Overwrites a whole layer with one colour, given unpremultiplied in 0-255. It does not ask for a
// redraw; the caller has to do that.
void fillLayer(EngineCanvas* canvas, EngineLayer* layer, int r, int g, int b, int a) {
    canvasSynchronized(canvas, [&] {
        // The width is widened before the multiplication, so the pixel count of a large layer
        // cannot overflow 32 bits.
        size_t count = static_cast<size_t>(layerGetPixelWidth(layer)) * layerGetPixelHeight(layer);
        // Adding 127 rounds to nearest where plain division would cut down: 201 at alpha 128 gives
        // 25855 / 255 = 101, not 100. At alpha 255 the component comes out unchanged.
        auto premultiply = [a](int c) { return static_cast<uint8_t>((c * a + 127) / 255); };
        const uint8_t pixel[4] = {premultiply(r), premultiply(g), premultiply(b), static_cast<uint8_t>(a)};
        std::vector<uint8_t> pixels(count * 4);
        for (size_t i = 0; i < count; ++i) std::copy(pixel, pixel + 4, pixels.begin() + static_cast<long>(i * 4));
        layerWritePixels(layer, pixels.data());
    });
}

// Stops at the first failing line, so later lines never run on a state they did not expect. An
// empty script succeeds.
bool HostScript::run(std::istream& lines) {
    std::string line;
    while (std::getline(lines, line))
        if (!runLine(line)) return false;
    return true;
}

// Saves what the framebuffer holds now and draws nothing itself, so a script must draw a frame
// first to see its latest changes.
bool HostScript::writeFrame(const std::string& path) {
    std::vector<uint8_t> pixels = host_.gl().readPixels();
    return savePng(pixels, host_.gl().width(), host_.gl().height(), path);
}

bool HostScript::writeLayer(unsigned index, const std::string& path) {
    EngineLayer* layer = canvasGetLayer(canvas_, index);
    if (!layer) return false;
    // The block's result is passed through, so a failed save makes writeLayer return false just as
    // a missing layer does.
    return canvasSynchronized(canvas_, [&] {
        int w = static_cast<int>(layerGetPixelWidth(layer)), h = static_cast<int>(layerGetPixelHeight(layer));
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        layerReadPixels(layer, 0, 0, w, h, pixels.data());
        return savePng(pixels, w, h, path);
    });
}

// Paints a plain rectangle the way a stroke is painted: a stroke pass is created, its target is
// bound and filled, and the pass is committed to the selected layer. The order matters, since the
// clear must land in the bound target and the commit must come after that target is ended. The
// rectangle is in layer pixels, counted from the top.
void HostScript::paintStroke(unsigned index, int x, int y, int w, int h, const int rgba[4]) {
    canvasSynchronized(canvas_, [&] {
        canvasSelectLayer(canvas_, index);
        // Selecting may leave no current layer, and the height below is read from it.
        if (!canvas_->currentLayer) return;
        canvasSetStrokePass(canvas_, strokePassCreate(2, 0));
        canvasStrokePassBindTarget(canvas_, 0, nullptr);
        int height = static_cast<int>(layerGetPixelHeight(canvas_->currentLayer));
        // The scissor confines glClear to the rectangle. It is context-wide state, so it is
        // switched off afterwards; otherwise later drawing would be clipped too.
        glEnable(GL_SCISSOR_TEST);
        // GL measures from the bottom edge. In a layer 100 high, y 10 and h 20 give 70, which
        // covers rows 70 to 89 from below, the same as rows 10 to 29 from above.
        glScissor(x, height - y - h, w, h);
        float a = static_cast<float>(rgba[3]) / 255;
        // Layers hold premultiplied colour, so each component is scaled by alpha: full red at
        // alpha 128 is cleared as about 0.5, 0, 0, 0.5.
        glClearColor(rgba[0] / 255.f * a, rgba[1] / 255.f * a, rgba[2] / 255.f * a, a);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        canvasStrokePassEndTarget(canvas_);
        // The commit takes its rectangle divided by the canvas scale: at scale 2, pixel 100
        // becomes 50. A scale of zero or less counts as 1, which avoids dividing by zero.
        float scale = canvas_->scale > 0 ? canvas_->scale : 1;
        canvasStrokePassCommit(canvas_, 1, static_cast<float>(x) / scale, static_cast<float>(y) / scale,
                               static_cast<float>(w) / scale, static_cast<float>(h) / scale);
        canvasSetStrokePass(canvas_, strokePassCreateEmpty());
        canvasSetNeedsDisplayInRect(canvas_, 0, 0, -1, -1);
    });
}

// Builds a selection from alternating X and Y values, cuts or fills with it, and removes it again.
// The caller must pass an even number of values, at least six.
void HostScript::lassoAction(const std::vector<float>& points, bool cut) {
    canvasSynchronized(canvas_, [&] {
        // The pointer is about to be overwritten, so an earlier selection has to be released
        // first.
        selectionFree(canvas_->selection);
        canvas_->selection = selectionCreate(1, canvas_->scale);
        const auto count = static_cast<int32_t>(points.size() / 2);
        selectionBegin(canvas_->selection, points.data(), 1);
        // The loop leaves out both ends, because selectionBegin takes the first point and
        // selectionClose the last. With three points it adds only point 1.
        for (int32_t i = 1; i + 1 < count; ++i) selectionAddPoints(canvas_->selection, &points[2 * i], 1);
        selectionClose(canvas_->selection, &points[2 * (count - 1)], 1);
        if (cut) {
            // As the cut tool does at the end of its stroke.
            if (EngineSticker* sticker = canvasCutSelection(canvas_)) canvasReportStickerCreated(canvas_, sticker, true);
        } else {
            canvasFillSelection(canvas_);
        }
        selectionFree(canvas_->selection);
        // Cleared so that the canvas keeps no pointer to the freed selection, which the next lasso
        // would free a second time.
        canvas_->selection = nullptr;
    });
}

bool HostScript::runLine(const std::string& text) {
    // Blank and comment lines count too, so the number in an error matches the line in the script.
    ++lineNumber_;
    // Everything from the first # is dropped, so a path cannot contain that character. Without
    // one, find gives npos and the whole line is kept.
    std::istringstream in(text.substr(0, text.find('#')));
    std::string command;
    if (!(in >> command)) return true;
    // Returns false so that a branch can report and leave in one statement.
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "lumigra-host: line %d (%s): %s\n", lineNumber_, command.c_str(), why);
        return false;
    };
    unsigned index = 0, other = 0;
    if (command == "resize") {
        int w = 0, h = 0;
        if (!(in >> w >> h) || w <= 0 || h <= 0) return fail("expected WIDTH HEIGHT");
        canvasResize(canvas_, w, h);
    } else if (command == "tool") {
        std::string path;
        if (!(in >> path)) return fail("expected a preset PATH or none");
        canvasSetTool(canvas_, path == "none" ? nullptr : path.c_str(), kToolSlotFinger | kToolSlotStylus);
        // A failed load shows only as an empty slot. Checking the stylus slot is enough to notice
        // it, since both slots were given the same path.
        if (path != "none" && !canvasGetStylusTool(canvas_)) return fail("the preset did not load");
    } else if (command == "colour") {
        float r = 0, g = 0, b = 0;
        if (!(in >> r >> g >> b)) return fail("expected R G B (0-1)");
        canvasSynchronized(canvas_, [&] {
            presetSetColor(canvasGetFingerTool(canvas_), r, g, b);
            presetSetColor(canvasGetStylusTool(canvas_), r, g, b);
        });
    } else if (command == "create") {
        if (!(in >> index)) return fail("expected INDEX");
        if (!canvasCreateLayer(canvas_, index)) return fail("no layer at that position (is the paper sized?)");
    } else if (command == "fill") {
        int r, g, b, a;
        if (!(in >> index >> r >> g >> b >> a)) return fail("expected INDEX R G B A (0-255)");
        EngineLayer* layer = canvasGetLayer(canvas_, index);
        if (!layer) return fail("no such layer");
        fillLayer(canvas_, layer, r, g, b, a);
        // The fill wrote the layer's pixels directly, and the drawable keeps its contents between
        // frames, so without this request the next frame could still show the old ones.
        canvasSetNeedsDisplayInRect(canvas_, 0, 0, -1, -1);
    } else if (command == "clear") {
        if (!(in >> index)) return fail("expected INDEX");
        canvasClearLayer(canvas_, index);
    } else if (command == "mode") {
        if (!(in >> index >> other)) return fail("expected INDEX MODE");
        canvasSetLayerCompositingMode(canvas_, index, other);
    } else if (command == "opacity") {
        float opacity;
        if (!(in >> index >> opacity)) return fail("expected INDEX OPACITY");
        canvasSetLayerOpacity(canvas_, index, opacity);
    } else if (command == "hidden" || command == "grouped" || command == "alphalocked") {
        int flag;
        if (!(in >> index >> flag)) return fail("expected INDEX 0|1");
        if (command == "hidden") canvasSetLayerHidden(canvas_, index, flag);
        else if (command == "grouped") canvasSetLayerGrouped(canvas_, index, flag);
        else canvasSetLayerAlphaLocked(canvas_, index, flag);
    } else if (command == "select" || command == "delete") {
        if (!(in >> index)) return fail("expected INDEX");
        if (command == "select") canvasSelectLayer(canvas_, index);
        else canvasDeleteLayer(canvas_, index);
    } else if (command == "move" || command == "merge" || command == "copy") {
        if (!(in >> index >> other)) return fail("expected FROM TO");
        if (command == "move") canvasMoveLayer(canvas_, index, other);
        else if (command == "merge") canvasMergeLayers(canvas_, index, other);
        else canvasCopyLayer(canvas_, index, other);
    } else if (command == "paint") {
        int x, y, w, h, rgba[4];
        if (!(in >> index >> x >> y >> w >> h >> rgba[0] >> rgba[1] >> rgba[2] >> rgba[3]))
            return fail("expected INDEX X Y W H R G B A (top-down pixels, 0-255)");
        // Checked here because paintStroke returns nothing and would skip a missing layer without
        // a word.
        if (!canvasGetLayer(canvas_, index)) return fail("no such layer");
        paintStroke(index, x, y, w, h, rgba);
    } else if (command == "lasso-cut" || command == "lasso-fill") {
        std::vector<float> points;
        // Reading stops at the end of the line or at the first word that is not a number; the rest
        // of the line is then ignored.
        for (float v; in >> v;) points.push_back(v);
        if (points.size() < 6 || points.size() % 2 != 0)
            return fail("expected X Y X Y X Y ... (three view points at least)");
        lassoAction(points, command == "lasso-cut");
    } else if (command == "flood-fill") {
        float x, y;
        if (!(in >> x >> y)) return fail("expected X Y (paper pixels, top-down)");
        canvasFloodFill(canvas_, x, y);
    } else if (command == "sticker") {
        std::string action;
        if (!(in >> action)) return fail("expected put-down, stamp or move CX CY W H ROTATION");
        if (action == "put-down") {
            // Fetched before the put-down, since the canvas may not hold the sticker afterwards.
            // The deletion is reported only if there was one.
            EngineSticker* sticker = canvasGetSticker(canvas_);
            canvasPutDownSticker(canvas_);
            if (sticker) canvasReportStickerDeleted(canvas_, sticker);
        } else if (action == "stamp") {
            canvasStampSticker(canvas_);
        } else if (action == "move") {
            float cx, cy, w, h, rotation;
            if (!(in >> cx >> cy >> w >> h >> rotation)) return fail("expected move CX CY W H ROTATION");
            canvasSetStickerTransform(canvas_, cx, cy, w, h, rotation);
        } else {
            return fail("expected put-down, stamp or move");
        }
    } else if (command == "undo" || command == "redo") {
        // Having nothing to undo or redo is printed but is not an error, so the script goes on.
        bool done = command == "undo" ? undoStack_.undo() : undoStack_.redo();
        std::printf("%s %s\n", command.c_str(), done ? "done" : "(nothing to do)");
        canvasSetNeedsDisplayInRect(canvas_, 0, 0, -1, -1);
    } else if (command == "transform") {
        float cx, cy, w, h, rotation;
        if (!(in >> cx >> cy >> w >> h >> rotation)) return fail("expected CX CY W H ROTATION");
        canvasSetTransform(canvas_, cx, cy, w, h, rotation);
    } else if (command == "background") {
        float r, g, b, a;
        if (!(in >> r >> g >> b >> a)) return fail("expected R G B A (0-1)");
        canvasSetBackgroundColor(canvas_, r, g, b, a);
    } else if (command == "set-int" || command == "set-float" || command == "set-string") {
        std::string name, value;
        // The value is a single word, because reading stops at white space.
        if (!(in >> name >> value)) return fail("expected NAME VALUE");
        if (command == "set-int") canvasSetIntParameter(canvas_, name.c_str(), std::stoi(value));
        else if (command == "set-float") canvasSetFloatParameter(canvas_, name.c_str(), std::stof(value));
        else canvasSetStringParameter(canvas_, name.c_str(), value == "none" ? nullptr : value.c_str());
    } else if (command == "frame") {
        canvasDrawFrame(canvas_);
    } else if (command == "probe") {
        int x, y;
        // The bounds keep the index below inside the frame.
        if (!(in >> x >> y) || x < 0 || y < 0 || x >= host_.gl().width() || y >= host_.gl().height())
            return fail("expected X Y inside the window (top-down)");
        std::vector<uint8_t> frame = host_.readFrame();
        // The frame comes with its top row first, so y needs no flip here. In a window 64 wide,
        // the point 3,2 starts at byte (2 * 64 + 3) * 4 = 524.
        const uint8_t* p = &frame[(static_cast<size_t>(y) * host_.gl().width() + x) * 4];
        std::printf("probe %d,%d = %d %d %d %d\n", x, y, p[0], p[1], p[2], p[3]);
    } else if (command == "write") {
        std::string path;
        if (!(in >> path)) return fail("expected FILE");
        if (!writeFrame(path)) return fail("cannot write the file");
        std::printf("wrote frame %s\n", path.c_str());
    } else if (command == "write-layer") {
        std::string path;
        if (!(in >> index >> path)) return fail("expected INDEX FILE");
        if (!writeLayer(index, path)) return fail("no such layer, or the file cannot be written");
        std::printf("wrote layer %u %s\n", index, path.c_str());
    } else if (HostInputScript::handles(command)) {
        std::string error;
        // The command word has already been taken from the stream, so run finds the arguments
        // next.
        if (!input_.run(command, in, &error)) return fail(error.c_str());
    } else {
        return fail("unknown command");
    }
    return true;
}

}  // namespace lumigra::devtools
