#pragma once

// A plain round pen that paints strokes into the current layer while the engine has no
// stroke pipeline of its own: enough to draw, undo, redo and save with. It follows the
// view's touch samples, paints them at the next frame under the engine lock, and takes
// the engine's road for undo: the layer's pixels are registered when a stroke starts,
// and a second finger landing mid-stroke rolls the stroke back.

#include <cstdint>
#include <string>
#include <vector>

struct EngineCanvas;
struct EngineLayer;

namespace lumigra {

class CanvasView;

class StandInPen {
public:
    // Routes the view's samples and frames through this pen (replacing earlier ones).
    void attach(CanvasView& view);

    float red = 0, green = 0, blue = 0;
    bool erasing = false;
    float width = 6;  // paper pixels at full pressure

    // The stroke width of a tool case's tools.
    static float widthForToolCase(const std::string& identifier);

private:
    struct Pending {
        std::string uuid;
        int32_t phase;
        bool pencil;
        float x, y, force;
    };
    void flush(EngineCanvas* canvas);
    void paintTo(EngineCanvas* canvas, EngineLayer* layer, uint8_t* pixels, float x, float y, float force);
    void dab(EngineLayer* layer, uint8_t* pixels, float px, float py, float radius);

    CanvasView* view_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<std::string> down_;
    std::string stroke_;
    bool cancelled_ = false;
    int32_t layerIndex_ = -1;
    float lastX_ = 0, lastY_ = 0;
};

}  // namespace lumigra
