#pragma once

// Turning a drawing by turning its tile: two fingers (or a touchpad's rotation) over a
// tile lift a copy of it that follows the fingers, the tile in the grid takes the
// proportions of the nearest quarter turn as the fingers pass it, and on release the
// copy settles into the tile's new place and the drawing is turned by that quarter
// turn. A gesture that is cancelled, or that ends near where it started, changes
// nothing.

#include "library/disk/LibraryURL.h"
#include "platform/view/input/GestureRecognizer.h"

#include <memory>
#include <optional>

namespace lumigra::platform {
class CollectionView;
class ImageView;
class RotationGestureRecognizer;
}  // namespace lumigra::platform

namespace lumigra::library {

class FilesViewController;

class TileRotation {
public:
    // The quarter turn nearest to `radians` taken modulo a full turn, halves away from
    // zero (the sign of the rotation is kept: −190° gives −π).
    static double snappedAngle(double radians);

    explicit TileRotation(std::weak_ptr<FilesViewController> screen) : screen_(std::move(screen)) {}
    // Puts the gesture on the grid.
    void install(const std::shared_ptr<platform::CollectionView>& grid);
    void setEnabled(bool enabled);

    // One step of the gesture: the touch point in the grid's superview and the raw
    // rotation so far. A step that cannot be followed (no drawing under the fingers,
    // the screen not browsing) answers false and the gesture is cancelled.
    bool handle(platform::GestureState state, platform::Point point, double rotation);

    bool isRotating() const { return snapshot_ != nullptr; }
    const std::optional<Path>& file() const { return file_; }
    double angle() const { return angle_; }
    const std::shared_ptr<platform::ImageView>& snapshot() const { return snapshot_; }

private:
    void begin(platform::Point point);
    void change(platform::Point point, double rotation);
    void end(double rotation);
    void cancel();
    // The tile's picture frame in the grid's superview; empty when it is not on screen.
    platform::Rect tileFrame() const;

    std::weak_ptr<FilesViewController> screen_;
    std::shared_ptr<platform::RotationGestureRecognizer> recognizer_;
    std::shared_ptr<platform::ImageView> snapshot_;
    std::optional<Path> file_;
    platform::Point offset_;
    double angle_ = 0;
};

}  // namespace lumigra::library
