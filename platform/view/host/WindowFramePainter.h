#pragma once

// Paints one frame of a window onto what shows it (the window host's surface, or any
// picture), and hands the frame to the screen recorder when a recording wants it. A
// recorded frame is drawn once into a picture of the recorder's pool and copied onto the
// surface from there, so recording costs the painting thread one copy; the recorder's
// worker converts and encodes it.

class QPaintDevice;

namespace lumigra::platform {

class Window;

class WindowFramePainter {
public:
    // Paints `window` onto `surface` (the window's size, at the surface's device pixel
    // ratio) as the frame shown at `seconds` on the frame clock.
    static void paint(Window& window, QPaintDevice& surface, double seconds);
};

}  // namespace lumigra::platform
