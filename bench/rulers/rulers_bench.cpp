// A ruler's mask is drawn at full paper size and uploaded every time the ruler is
// applied (each end of a gesture); an overlay is redrawn on every touch move and every
// frame of a pan or zoom.

#include "devtools/host/HeadlessEngineHost.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/resources/EngineResources.h"
#include "platform/view/core/View.h"
#include "platform/view/render/ViewRenderer.h"
#include "rulers/model/EllipseRuler.h"
#include "rulers/model/GraduatedRuler.h"
#include "rulers/model/RulerIdentifiers.h"
#include "rulers/model/RulerMask.h"
#include "rulers/model/SplineRuler.h"
#include "rulers/model/ShapeRuler.h"
#include "rulers/overlays/RulerOverlayView.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace {

using lumigra::Ruler;
using lumigra::TransformedRuler;

// Needed by fonts (the straight edge's angle label) and painting.
void ensureApplication() {
    // Qt keeps references to argc and argv for as long as the application lives, so they are
    // static rather than locals of the call.
    static int argc = 1;
    static char name[] = "lumigra-bench-rulers";
    static char* argv[] = {name, nullptr};
    // Qt allows one application per process, so an existing one is used as it is. Otherwise it is
    // made on the first call and kept until the process ends; later calls do nothing.
    static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
}

// A ruler in its "Over" mode, turned and moved away from the identity so that the mask is not
// drawn in the plain, untransformed position. The identifier must be of a kind that derives from
// TransformedRuler, since the result of the cast is used directly.
std::shared_ptr<TransformedRuler> maskRuler(const char* identifier) {
    auto ruler = std::dynamic_pointer_cast<TransformedRuler>(Ruler::rulerWithPropertyList({{"identifier", identifier}}));
    ruler->setGuide(TransformedRuler::kGuideOver);
    ruler->setTransform(lumigra::platform::AffineTransform::rotation(0.3).concat(
        lumigra::platform::AffineTransform::translation(120, -80)));
    return ruler;
}

// Undo callback that releases each command through its own dealloc without keeping it, so undo
// data does not pile up over the rounds.
void discard(EngineUndoCommand* command) { command->dealloc(command->argument); }

// Drawing the mask and handing it to the engine on a 2048 × 1536 paper.
void ApplyRulerMask(benchmark::State& state, const char* identifier) {
    ensureApplication();
    // A resource folder given in the environment wins over the built-in default; even an empty
    // value counts as given.
    if (!std::getenv("LUMIGRA_RESOURCES")) resourceSetRoot(LUMIGRA_DEFAULT_RESOURCES);
    // The host and its view stay small; the paper gets its full size from canvasResize below.
    lumigra::devtools::HeadlessEngineHost host(64, 64);
    // The GL calls below, glFinish among them, need a current context on this thread.
    host.gl().makeCurrent();
    EngineCallbacks callbacks = host.drawableCallbacks();
    callbacks.registerUndo = discard;
    EngineCanvas* canvas = canvasCreate(64, 64, 64, 64, 60, 0, &host, &callbacks, 1);
    canvasResize(canvas, 2048, 1536);
    auto ruler = maskRuler(identifier);
    for (auto _ : state) {
        canvasSynchronized(canvas, [&] {
            Ruler::applyRuler(ruler.get(), canvas);
            // GL may merely queue the upload. Waiting for it to finish puts the whole cost inside
            // the round that caused it.
            glFinish();
        });
    }
    // Destroyed by hand while the host, declared earlier, is still alive with its context.
    canvasDestroy(canvas);
}
BENCHMARK_CAPTURE(ApplyRulerMask, ellipse, lumigra::rulers::kEllipse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyRulerMask, graduated, lumigra::rulers::kGraduated)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyRulerMask, spline, lumigra::rulers::kSpline)->Unit(benchmark::kMillisecond);

// Only drawing the mask into memory, without the upload.
void DrawRulerMask(benchmark::State& state) {
    ensureApplication();
    auto ruler = maskRuler(lumigra::rulers::kEllipse);
    // Same ruler, pose and paper size as the ellipse case of ApplyRulerMask, but with no canvas,
    // so the difference between the two is roughly the cost of handing the mask over.
    for (auto _ : state) benchmark::DoNotOptimize(lumigra::rulerMaskPixels(*ruler, 2048, 1536, 1));
}
BENCHMARK(DrawRulerMask)->Unit(benchmark::kMillisecond);

// One overlay frame on a 1366 × 1024 screen at 2 pixels a point: the paths rebuilt for a
// new canvas transform, then the overlay drawn the way the window draws it (over what the
// frames before left, which costs the same as over the canvas).
void OverlayFrame(benchmark::State& state, const char* identifier, int64_t guide) {
    ensureApplication();
    auto ruler = Ruler::rulerWithPropertyList({{"identifier", identifier}});
    // The guide reaches just the kinds that derive from TransformedRuler; for the others the cast
    // gives null and the argument has no effect.
    if (auto transformed = std::dynamic_pointer_cast<TransformedRuler>(ruler)) transformed->setGuide(guide);
    // The shape ruler gets a fixed outline, so its cases draw the same figure in each run.
    if (auto shape = std::dynamic_pointer_cast<lumigra::ShapeRuler>(ruler)) shape->setShapeIdentifier("star");
    auto overlay = lumigra::RulerOverlayView::overlayViewWithRuler(ruler);
    overlay->setFrame({0, 0, 1366, 1024});
    overlay->setPaper({2048, 1536}, 2);
    QImage target(1366 * 2, 1024 * 2, QImage::Format_ARGB32_Premultiplied);
    // The image has 2732 × 2048 pixels, but with this ratio the painter works in points, so the
    // 1366 × 1024 frame covers it exactly.
    target.setDevicePixelRatio(2);
    target.fill(Qt::white);
    double zoom = 1;
    for (auto _ : state) {
        // Zoom grows by 1% a round, passes 3 after 111 rounds (about 3.02) and then starts again
        // at 1. No round has the transform of the one before, so the paths cannot simply be kept.
        zoom = zoom > 3 ? 1 : zoom * 1.01;
        // The turn follows the zoom, from 0.1 to about 0.3, so lines are drawn at many angles. The
        // offset 683, 512 is half the frame, its centre.
        overlay->setCanvasTransform(lumigra::platform::AffineTransform::scale(zoom, zoom)
                                        .concat(lumigra::platform::AffineTransform::rotation(zoom * 0.1))
                                        .concat(lumigra::platform::AffineTransform::translation(683, 512)));
        // Made anew each round: its destructor ends the painting inside the timed part and frees
        // the image for the next painter.
        QPainter painter(&target);
        lumigra::platform::ViewRenderer::render(*overlay, painter);
    }
}
// A window frame in which the overlay did not change (the canvas under it did, or the
// dashes moved on): only drawing.
void OverlayRedraw(benchmark::State& state, const char* identifier, int64_t guide) {
    ensureApplication();
    auto ruler = Ruler::rulerWithPropertyList({{"identifier", identifier}});
    if (auto transformed = std::dynamic_pointer_cast<TransformedRuler>(ruler)) transformed->setGuide(guide);
    if (auto shape = std::dynamic_pointer_cast<lumigra::ShapeRuler>(ruler)) shape->setShapeIdentifier("star");
    auto overlay = lumigra::RulerOverlayView::overlayViewWithRuler(ruler);
    overlay->setFrame({0, 0, 1366, 1024});
    overlay->setPaper({2048, 1536}, 2);
    // Set once, before the loop, unlike in OverlayFrame, so the rounds below leave out the
    // rebuilding of the paths for a new transform.
    overlay->setCanvasTransform(lumigra::platform::AffineTransform::scale(1.5, 1.5)
                                    .concat(lumigra::platform::AffineTransform::rotation(0.2))
                                    .concat(lumigra::platform::AffineTransform::translation(683, 512)));
    QImage target(1366 * 2, 1024 * 2, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    target.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&target);
        lumigra::platform::ViewRenderer::render(*overlay, painter);
    }
}
// These four use the same labels and guides as their OverlayFrame cases below, so each pair shows
// what a changing transform adds to plain drawing.
BENCHMARK_CAPTURE(OverlayRedraw, graduated, lumigra::rulers::kGraduated, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayRedraw, ellipse, lumigra::rulers::kEllipse, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayRedraw, ellipseInside, lumigra::rulers::kEllipse, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayRedraw, splineOver, lumigra::rulers::kSpline, 1)->Unit(benchmark::kMillisecond);

// Every kind in each of its modes: along the line (0), masking inside (1: "Over") and
// masking outside (2: "Under").
BENCHMARK_CAPTURE(OverlayFrame, graduated, lumigra::rulers::kGraduated, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, graduatedOver, lumigra::rulers::kGraduated, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, graduatedUnder, lumigra::rulers::kGraduated, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, ellipse, lumigra::rulers::kEllipse, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, ellipseInside, lumigra::rulers::kEllipse, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, ellipseUnder, lumigra::rulers::kEllipse, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, arc, lumigra::rulers::kArc, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, arcOver, lumigra::rulers::kArc, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, arcUnder, lumigra::rulers::kArc, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, shape, lumigra::rulers::kShape, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, shapeOver, lumigra::rulers::kShape, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, shapeUnder, lumigra::rulers::kShape, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, spline, lumigra::rulers::kSpline, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, splineOver, lumigra::rulers::kSpline, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, splineUnder, lumigra::rulers::kSpline, 2)->Unit(benchmark::kMillisecond);
// The last three kinds are run with guide 0 alone.
BENCHMARK_CAPTURE(OverlayFrame, symmetry, lumigra::rulers::kSymmetry, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, straightLine, lumigra::rulers::kStraightLine, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFrame, grid, lumigra::rulers::kGrid, 0)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The two halves of a frame apart: rebuilding the paths, and painting them.
void OverlayPaths(benchmark::State& state) {
    // The loop times nothing but the transform's setter, so it covers the work done when the
    // transform is set, not work left until drawing. There is no image or painter here.
    ensureApplication();
    auto overlay = lumigra::RulerOverlayView::overlayViewWithRuler(Ruler::rulerWithPropertyList({{"identifier", lumigra::rulers::kGraduated}}));
    overlay->setFrame({0, 0, 1366, 1024});
    double zoom = 1;
    for (auto _ : state) {
        // The same 1% steps as in OverlayFrame, here without a turn, so every call brings a new
        // transform.
        zoom = zoom > 3 ? 1 : zoom * 1.01;
        overlay->setCanvasTransform(lumigra::platform::AffineTransform::scale(zoom, zoom)
                                        .concat(lumigra::platform::AffineTransform::translation(683, 512)));
    }
}
BENCHMARK(OverlayPaths)->Unit(benchmark::kMillisecond);

// The painting half: the transform is set once before the loop, and draw is called directly,
// leaving out ViewRenderer's share of a frame.
void OverlayPaint(benchmark::State& state) {
    ensureApplication();
    auto overlay = lumigra::RulerOverlayView::overlayViewWithRuler(Ruler::rulerWithPropertyList({{"identifier", lumigra::rulers::kGraduated}}));
    overlay->setFrame({0, 0, 1366, 1024});
    // The argument is in hundredths: 0 leaves the ruler unturned, 10 turns it by 0.1, so its lines
    // run at a slant.
    overlay->setCanvasTransform(lumigra::platform::AffineTransform::rotation(state.range(0) * 0.01).concat(lumigra::platform::AffineTransform::translation(683, 512)));
    QImage target(1366 * 2, 1024 * 2, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        // The image has no pixel ratio set here, so the painter is scaled by hand to fill 2732 ×
        // 2048 pixels. Each round's new painter starts unscaled, so the factor does not build up.
        painter.scale(2, 2);
        overlay->draw(painter, overlay->bounds());
    }
}
BENCHMARK(OverlayPaint)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
