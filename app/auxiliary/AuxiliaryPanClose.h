#pragma once

// The rightward pan that closes an auxiliary page into its folder cover. It begins at
// the touch and ends where the cover's centre will be drawn, so the page follows the
// finger; a pan that ends moving left cancels the close. A page with no width (a window
// shrunk to nothing, a cover that sits on the touch) has no distance to cover: its
// progress stays 0 rather than dividing by zero.

namespace lumigra {

struct AuxiliaryPanClose {
    double start = 0, end = 0;

    // start: the touch's x; end: (start − the cover's centre x) × 0.67 + half the width.
    static AuxiliaryPanClose began(double touchX, double coverCentreX, double viewWidth);
    // How far the close has gone, 0…1.
    double progress(double touchX) const;
    // A pan ending while moving left cancels; ending still or moving right closes.
    static bool cancels(double velocityX) { return velocityX < 0; }
};

}  // namespace lumigra
