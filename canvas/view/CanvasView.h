#pragma once

// The view a drawing is shown and edited on. It owns the engine canvas and an EGL
// context whose framebuffer object is the canvas's drawable: each frame the engine draws
// into it, the pixels are read back and the view layer paints them, in a window and
// headless alike. It keeps the user's view transform across a destruction and
// re-creation of the canvas and across its own size changes, turns the engine's
// callbacks into calls of its event handlers, and turns touches, keys, scrolling and hovering
// into queued engine input.

#include "canvas/view/CanvasEventHandlers.h"
#include "engine/canvas/EngineCanvas.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/view/core/View.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {
class HeadlessGLContext;
class SharedContextWorker;
class Touch;
}

namespace lumigra {

class UndoOperation;

struct EnginePoint {
    float x = 0, y = 0;
};
struct EngineSize {
    float width = 0, height = 0;
};

class CanvasView : public platform::View {
public:
    CanvasView();
    ~CanvasView() override;
    void didCreate() override;

    // The class synchronize: runs the block under the engine lock (directly while no
    // canvas exists anywhere). For engine work that needs no particular GL context.
    static void classSynchronizeBlock(const std::function<void()>& block);
    // States in which nothing is in progress: idle, the keyboard modes and hovering.
    static bool isIdle(int32_t state);

    // The view synchronize: runs the block under the engine lock with this view's
    // drawable bound and its canvas's GL state loaded.
    void synchronizeBlock(const std::function<void()>& block);
    // The worker whose GL context shares this view's textures, made the first time it is
    // asked for (inside synchronizeBlock); nullptr when EGL gives no shared context.
    platform::SharedContextWorker* readBackWorker();

    void initialize();
    void destroy();
    // One frame: size checks, the first-frame set-up, one engine frame, read-back; nothing
    // when the view already shows everything (see needsFrame).
    void display();
    // Whether a frame drawn now would show anything new: a size or set-up to apply, or
    // an engine frame with work (input, a change, an animation, a reveal, a sticker).
    bool needsFrame();
    // Something may have changed that the view shows: whoever drives display() starts
    // again (frameRequestBlock). Safe from any thread; the engine calls it on changes.
    void requestFrame();
    std::function<void()> frameRequestBlock;

    // Transform of the paper in view points (see canvasTransform in the notes below).
    platform::AffineTransform canvasTransform();
    void setCanvasTransform(const platform::AffineTransform& transform);
    void beginTransform();
    void endTransform();
    void discardTransform() { transform_ = false; }
    void resetWindowSize() { windowWidth_ = windowHeight_ = -1; }
    void setDefaultWindowSizeAnimated(bool animated);
    virtual void setDefaultWindowSize() { setDefaultWindowSizeAnimated(false); }
    // The paper at the default turn and centre, as large as covers the window (fill) or
    // as large as shows all of it (fit).
    void sizeToFill();
    void sizeToFit();
    void zoomIn(double factor);
    void zoomOut(double factor) { zoomIn(1 / factor); }

    // Whether the paper is fitted into the screen rather than into the view. A desktop
    // window is often much smaller than its screen: a drawing fitted to the screen would
    // open magnified with its edges out of the window, so the view's own size is used.
    virtual bool usesScreenSize() const { return false; }
    virtual std::string backgroundTexturePath() const { return "papers/transparent.paper.flat.png"; }
    void updateBackgroundColor();
    void setBackgroundColor(std::optional<platform::ViewColor> color) override;

    // A flattened image of the drawing of the given size, the paper centred; none
    // without a canvas.
    std::optional<QImage> snapshotOfSize(int width, int height);

    bool isReady();
    bool isIdle();
    bool isWet();
    bool isDisplaying() const { return displaying_; }
    bool isEditingPattern() const { return editingPattern_; }
    void setEditingPattern(bool editing) { editingPattern_ = editing; }
    EngineCanvas* canvas() const { return canvas_; }
    const platform::AffineTransform& defaultCanvasTransform() const { return defaultCanvasTransform_; }
    EnginePoint center() const { return center_; }
    EngineSize size() const { return size_; }
    float rotation() const { return rotation_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }

    // Drawable pixels per view point.
    double contentScaleFactor() const { return contentScale_; }
    void setContentScaleFactor(double scale) { contentScale_ = scale > 0 ? scale : 1; }
    // The drawable's size in pixels: the bounds times the content scale.
    int drawableWidth() const;
    int drawableHeight() const;
    // The screen the view shows on, in pixels (the fit's reference size).
    static void setScreenPixelSize(int width, int height);
    static std::pair<int, int> screenPixelSize();
    // The last frame read back from the drawable, top row first.
    const QImage& frameImage() const { return frame_; }

    // Who answers the engine's events (none owned; see CanvasEventHandlers.h).
    const CanvasEventHandlers& eventHandlers() const { return handlers_; }
    void setEventHandlers(const CanvasEventHandlers& handlers);
    // Whether the point handler moves touches and stroke points (a ruler that does);
    // the engine asks only then.
    void setTransformsTouches(bool transforms);
    void setTransformsPoints(bool transforms);
    bool transformsTouches() const { return transformsTouches_; }
    bool transformsPoints() const { return transformsPoints_; }
    void setNeedsUpdateCallbacks() { needsUpdateCallbacks_ = true; }
    bool needsUpdateCallbacks() const { return needsUpdateCallbacks_; }

    // The callback table this view hands the engine.
    EngineCallbacks callbacks() const;
    void updateCallbacks();
    // The engine moved the paper: the first transform is the default fit; then the
    // transform handler is told.
    void canvasTransformChanged(const platform::AffineTransform& from, const platform::AffineTransform& to);

    // The drawable: made current on the calling thread and bound; released after the
    // synchronized body, so another thread (a tool load) can take it next.
    void bindDrawable();
    void afterSynchronize();

    // Input (all queued for the next frame; dropped without a canvas; touches held, see
    // holdTouches).
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    void handleTouch(const platform::Touch& touch, const std::string& uuid);
    void keyPressed(int64_t usage, double timestamp);
    void keyReleased(int64_t usage, double timestamp);
    // Continuous scrolling: position and delta since the previous call, in points.
    void scroll(platform::Point location, platform::Point delta);
    void hover(platform::Point location, double zOffset, bool pencil);
    // The recognisers behind scroll and hover (added once, when the view is made). The
    // scroll one takes no touches, only continuous scrolling (trackpads, wheels).
    void addScrollGestureRecognizer();
    void addHoverGestureRecognizer();
    // Identifiers of the touches in flight.
    std::vector<std::string> touchIdentifiers() const;
    // Touches that come while the canvas has no tool to draw with yet are kept, in order,
    // and handed to the engine on release: a stroke begun the moment the window appears
    // is painted once the tool is in. A new canvas holds them until released.
    void holdTouches();
    void releaseHeldTouches();
    bool isHoldingTouches() const { return holdingTouches_; }

    // Engine transform ↔ affine form in view points.
    static platform::AffineTransform affineFromEngine(float cx, float cy, float w, float h, float r, double paperW,
                                                      double paperH, double scale);
    static void engineFromAffine(const platform::AffineTransform& t, double paperW, double paperH, double scale,
                                 float* cx, float* cy, float* w, float* h, float* r);

    void draw(QPainter& painter, const platform::Rect& rect) override;

private:
    struct Angles {
        float altitude = 1.5707964f, azimuthX = 1, azimuthY = 0;
    };
    struct LiveTouch {
        std::shared_ptr<platform::Touch> touch;
        uint64_t lastTime = 0;
    };
    // One touch sample as the engine takes it.
    struct TouchSample {
        std::string uuid;
        int32_t phase = 0;
        bool pencil = false;
        uint64_t time = 0;
        float x = 0, y = 0, force = 0;
        Angles angles;
    };
    void sendTouch(const TouchSample& sample);
    std::string uuidOf(const platform::Touch& touch) const;
    void handleTouches(const platform::TouchSet& touches);
    uint64_t touchTime(const std::string& uuid, double seconds);
    void drawRect();
    void readBackFrame();
    void ensureDrawableSize();
    void scaleToWindow(bool cover);
    // Whether the paper is where the last fit put it (the user has not moved or zoomed it).
    bool showsDefaultFit();

    std::unique_ptr<platform::HeadlessGLContext> gl_;
    // Declared after the context it shares: it ends first.
    std::unique_ptr<platform::SharedContextWorker> readBackWorker_;
    bool readBackWorkerFailed_ = false;
    int bindDepth_ = 0;  // the engine's and our own bindings nest
    std::map<std::string, LiveTouch> touches_;
    std::map<std::string, Angles> parameters_;
    bool holdingTouches_ = false;
    std::vector<TouchSample> heldTouches_;
    bool needsUpdateCallbacks_ = false;
    bool transform_ = false;
    int32_t dx_ = 0, dy_ = 0;
    int32_t windowWidth_ = -1, windowHeight_ = -1;
    EnginePoint center_;
    EngineSize size_;
    float rotation_ = 0;
    bool displaying_ = false;
    bool editingPattern_ = false;
    CanvasEventHandlers handlers_;
    bool transformsTouches_ = false, transformsPoints_ = false;
    bool initializationPending_ = false;  // the lifecycle handler is told once per canvas
    EngineCanvas* canvas_ = nullptr;
    platform::AffineTransform defaultCanvasTransform_{0, 0, 0, 0, 0, 0};
    double contentScale_ = 1;
    QImage frame_;
    uint64_t framesReadBack_ = 0;  // the engine's frame count frame_ shows
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The engine's frame requests, from any thread, reach the view through this.
    struct FrameRequests;
    std::shared_ptr<FrameRequests> frameRequests_;
    bool insideDisplay_ = false;
};

}  // namespace lumigra
