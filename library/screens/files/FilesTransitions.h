#pragma once

// The moves between the files screen and the canvas.
//
// Opening a drawing, a copy of its tile grows from its place in the grid to the
// drawing's size on screen, centred, and turns a quarter when the drawing and the screen
// lie differently; copies of the other tiles fade out, the folder's header slides a
// little aside (60 points up on a vertical display, 75 right otherwise) and the canvas
// screen's controls fade in over the growing tile. The canvas itself shows only at the
// end, when its panels slide in from the bottom (vertical) or the left edge.
//
// Leaving the canvas, the drawing shrinks from where the canvas shows it (place, size
// and turn of the paper) into its tile, the other tiles fade in around it, the header
// slides back into place and the canvas controls fade out. The files screen's
// navigation bar takes no input while the drawing comes back.
//
// The grid and the header hide while a move runs: the pieces that move are copies, so
// the screen the drawing opens from may be anywhere in the window (beside the sidebar,
// or the whole of a narrow window). Neither move follows a gesture.

#include "platform/view/controls/ImageView.h"
#include "platform/view/transitions/Transitioning.h"

#include <memory>
#include <optional>

namespace lumigra {
class CanvasViewController;
}

namespace lumigra::library {

class FilesViewController;

// The paper as a canvas screen shows it: its centre and size in the canvas view's pixels,
// its turn, the view's pixels per point, and a picture of it (null while turned or
// before the first frame). Taken before the drawing closes, since closing it lets go of
// the engine canvas the way back starts from. All zero for any other screen.
struct CanvasPaper {
    float centre[2] = {0, 0}, size[2] = {0, 0}, rotation = 0;
    double scale = 1;
    platform::ViewImage picture;
    static CanvasPaper of(const platform::ViewController* screen);
};

class FilesToCanvasTransition : public platform::AnimatedTransitioning {
public:
    static constexpr double kDuration = 0.25;
    // `files` is the screen whose tile grows, `canvas` the screen it grows into; the
    // context's views are what is left (files, or what holds them) and what comes.
    FilesToCanvasTransition(std::shared_ptr<FilesViewController> files, std::shared_ptr<platform::ViewController> canvas);
    double transitionDuration(platform::TransitionContext*) override { return kDuration; }
    void animateTransition(platform::TransitionContext& context) override;
    // Which display class the move lays out for (the display's own by default).
    bool vertical;

private:
    std::shared_ptr<FilesViewController> files_;
    std::shared_ptr<platform::ViewController> canvas_;
};

class CanvasToFilesTransition : public platform::AnimatedTransitioning {
public:
    static constexpr double kDuration = 0.25;
    // `paper` is where the drawing starts; unset, it is read from the canvas screen now.
    CanvasToFilesTransition(std::shared_ptr<platform::ViewController> canvas, std::shared_ptr<FilesViewController> files,
                            std::optional<CanvasPaper> paper = std::nullopt);
    double transitionDuration(platform::TransitionContext*) override { return kDuration; }
    void animateTransition(platform::TransitionContext& context) override;
    bool vertical;

private:
    std::shared_ptr<platform::ViewController> canvas_;
    std::shared_ptr<FilesViewController> files_;
    std::optional<CanvasPaper> paper_;
};

}  // namespace lumigra::library
