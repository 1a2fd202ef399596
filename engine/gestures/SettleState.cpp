/*
 * Carries the view to a target over time. The constructor stores the target as five numbers:
 * centre x and y, width, height and rotation. Entering the state records the clock time and the
 * transform shown at that moment, and each update blends the two sets of numbers and applies the
 * result. Entering must come before updating, because the blend has no starting point otherwise.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineInteractionState.h"
#include "engine/gestures/ViewConstraints.h"
#include "engine/gestures/ViewGestures.h"

#include <cmath>
#include <numbers>

namespace {

// Eases the view from where it is to a target: accelerating for the first half of the
// duration, decelerating for the second, and taking the short way round when it turns.
struct SettleState : EngineInteractionState {
    SettleState(const float centre[2], const float size[2], float rotation, float duration) : duration(duration) {
        type = kStateSettle;
        to[0] = centre[0], to[1] = centre[1], to[2] = size[0], to[3] = size[1], to[4] = rotation;
    }

    void enter(EngineCanvas* canvas) override {
        start = canvas->clockTime;
        if (!canvas->paperLayer) return;
        float c[2], s[2], r;
        canvasReadPaperTransform(canvas, c, s, &r);
        from[0] = c[0], from[1] = c[1], from[2] = s[0], from[3] = s[1], from[4] = r;
        // Shifts the target by a full turn so that the blend takes the shorter arc: from 6.0 to
        // 0.2 the target becomes about 6.48, a turn of 0.48 instead of 5.8.
        if (std::fabs(from[4] - to[4]) > std::numbers::pi) to[4] += from[4] > to[4] ? 2 * std::numbers::pi : -2 * std::numbers::pi;
    }

    void update(const EngineStateUpdate& step) override {
        EngineCanvas* canvas = step.canvas;
        // Without a positive duration the progress is 2, past the end, so the first update lands
        // on the target.
        double a = duration > 0 ? (static_cast<double>(step.time) - start) / duration : 2;
        if (a > 1 || !canvas->paperLayer) {
            set(canvas, to);
            // Comes last because this state is replaced here and its fields must not be used
            // afterwards.
            canvasSetState(canvas, stateIdleCreate(false));
            return;
        }
        // Both halves meet at e = 0.5; a = 0.25 gives 0.125 and a = 0.75 gives 0.875.
        double e = a < 0.5 ? 2 * a * a : 1 - 2 * (a - 1) * (a - 1);
        double now[5];
        for (int i = 0; i < 5; ++i) now[i] = (1 - e) * from[i] + e * to[i];
        set(canvas, now);
    }

    static void set(EngineCanvas* canvas, const double v[5]) {
        canvasSetTransform(canvas, static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                           static_cast<float>(v[3]), static_cast<float>(v[4]));
    }

    double from[5] = {0, 0, 0, 0, 0}, to[5];
    double start = 0;
    float duration;
};

}  // namespace

EngineInteractionState* stateSettleCreate(float centreX, float centreY, float width, float height, float rotation,
                                          float duration) {
    const float centre[2] = {centreX, centreY}, size[2] = {width, height};
    return new SettleState(centre, size, rotation, duration);
}

bool stateSettleTarget(const EngineInteractionState* state, float centre[2], float size[2], float* rotation) {
    auto* settle = dynamic_cast<const SettleState*>(state);
    if (!settle) return false;
    centre[0] = static_cast<float>(settle->to[0]), centre[1] = static_cast<float>(settle->to[1]);
    size[0] = static_cast<float>(settle->to[2]), size[1] = static_cast<float>(settle->to[3]);
    *rotation = static_cast<float>(normaliseAngle(settle->to[4]));
    return true;
}
