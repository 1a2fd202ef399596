#pragma once

// Draws a view tree with QPainter, as it is on screen now (presentation values of
// running animations): shadows (blurred once and cached), rounded and masked corners,
// backgrounds, cached view contents, free sublayers (shapes and gradients), borders,
// clipping, masks and group opacity. The window host and the offscreen snapshots use
// the same code.

#include <QImage>
#include <QString>

class QPainter;

namespace lumigra::platform {

class View;

class ViewRenderer {
public:
    // Draws `root` with its top-left bounds corner at the painter's origin.
    static void render(View& root, QPainter& painter);
    // An image of the view at `scale` pixels per point (layout runs first).
    static QImage renderToImage(View& root, double scale = 1);
    // Writes the snapshot as PNG; false when the file cannot be written.
    static bool writePNG(View& root, const QString& path, double scale = 1);
};

}  // namespace lumigra::platform
