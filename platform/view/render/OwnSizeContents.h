#pragma once

// Keeps a view's drawing as a picture at the size the view has before its own
// transform, and draws that picture through the transform. A view whose scale changes
// on every frame (a carousel's covers growing towards the middle and shrinking away
// from it) then draws itself once instead of on every frame at each new size. The
// picture follows everything above the view (the window's pixel ratio, a zoomed
// ancestor) and is drawn again whenever the view asks to be redrawn or is resized.
// The picture is kept in the view's layer, whose own cached contents such a view
// leaves unused.

namespace lumigra::platform {

class View;

class OwnSizeContents {
public:
    // Draws `view` (its `draw`) this way from now on. The view leaves its content to
    // this (drawsContent off), or the renderer would keep a picture of its own too.
    static void install(View& view);
    // The pixels per point of the view's picture under a painter that has already
    // applied the view's own transform `ownScale` (its largest axis scale).
    static double pictureScale(double deviceScale, double ownScale);
    // Draws the view's picture now at `pictureScale` pixels per point (unless the one
    // kept is already that and current), so the frame that first shows the view only
    // draws that picture through its transform: a view about to come into sight is
    // drawn in a frame that has time for it. False when the view has no size.
    static bool prepare(View& view, double pictureScale);
    // The pixels per point of the picture kept now (0: none yet).
    static double keptScale(const View& view);
};

}  // namespace lumigra::platform
