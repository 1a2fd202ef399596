#pragma once

// Keeps a view's drawing as a picture at the size the view has before its own
// transform, and draws that picture through the transform. A view whose scale changes
// on every frame (a carousel's covers growing towards the middle and shrinking away
// from it) then draws itself once instead of on every frame at each new size. The
// picture follows everything above the view (the window's pixel ratio, a zoomed
// ancestor) and is drawn again whenever the view asks to be redrawn or is resized.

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
};

}  // namespace lumigra::platform
