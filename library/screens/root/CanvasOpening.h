#pragma once

// Where a drawing being opened comes from, as the window shows the library now, and the
// move that carries its tile into the canvas from there. The tile grows out of a files
// screen wherever it is on screen: the top of the files stack that is the window's root,
// the folder's screen beside the sidebar of the library's root, or the whole of the
// narrow window's one stack. From anywhere else (the carousel, another folder, a screen
// still moving) the canvas just shows.

#include "library/disk/LibraryURL.h"

#include <functional>
#include <memory>

namespace lumigra::platform {
class TransitionContext;
class ViewController;
class Window;
}  // namespace lumigra::platform

namespace lumigra::library {

class FilesViewController;

enum class CanvasOpeningPlace { none, filesStack, rootSplit, narrowStack };

struct CanvasOpening {
    CanvasOpeningPlace place = CanvasOpeningPlace::none;
    // The screen whose tile grows (null for none).
    std::shared_ptr<FilesViewController> files;
};

// `windowRoot` is the window's root screen, `folder` the folder of the drawing opening.
CanvasOpening canvasOpeningFrom(const std::shared_ptr<platform::ViewController>& windowRoot, const Path& folder);

// The move from the library's root (the window's root now) to the canvas: `stack`, holding
// `canvas` on top, comes in over the library, the files screen's tile grows into the
// canvas, and `makeStackRoot` (called once the move has taken its pieces from the
// library) gives the window its new root. The library stays in the window under the
// move and leaves at its end. Returns the move's context (already under way).
std::shared_ptr<platform::TransitionContext> zoomIntoCanvas(const std::shared_ptr<platform::Window>& window,
                                                            const std::shared_ptr<platform::ViewController>& library,
                                                            const std::shared_ptr<platform::ViewController>& stack,
                                                            const CanvasOpening& opening,
                                                            const std::shared_ptr<platform::ViewController>& canvas,
                                                            const std::function<void()>& makeStackRoot);

}  // namespace lumigra::library
