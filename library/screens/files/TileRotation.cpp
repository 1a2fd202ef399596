/*
 * Turns the states of a rotation gesture over the files grid into a turned drawing. The
 * recognizer's callback passes each step to handle, which hands it to begin, change, end or
 * cancel. snapshot_ doubles as the state: while it is set a rotation is running, and that lasts
 * until end's animation has finished, so begin refuses a second gesture in between. Two angles
 * travel side by side, the raw one for the floating copy and the snapped one in angle_ for the
 * tile and the final turn.
 */
#include "library/screens/files/TileRotation.h"

#include "library/screens/files/FileCell.h"
#include "library/screens/files/FilesViewController.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/input/TwoFingerGestureRecognizers.h"
#include "ui/screens/transitions/TransitionDurations.h"

#include <cmath>
#include <numbers>

namespace lumigra::library {

using platform::GestureState;
using platform::Point;
using platform::Rect;

// Taking the remainder first keeps the result within a full turn either way: 800° leaves 80°, and
// 80 / 90 = 0.89 rounds to 1, giving 90°. 350° rounds to 4 quarters and gives 2π, not 0.
double TileRotation::snappedAngle(double radians) {
    if (!std::isfinite(radians)) return 0;
    constexpr double quarter = std::numbers::pi / 2;
    // std::round takes halves away from zero; fmod keeps the rotation's sign.
    return std::round(std::fmod(radians, 2 * std::numbers::pi) / quarter) * quarter;
}

void TileRotation::install(const std::shared_ptr<platform::CollectionView>& grid) {
    auto weakScreen = screen_;
    // The raw this is used only after the screen has been locked: the screen owns this object, so
    // a live screen means a live this.
    recognizer_ = platform::RotationGestureRecognizer::create([this, weakScreen](platform::GestureRecognizer& r) {
        auto screen = weakScreen.lock();
        if (!screen) return;
        auto grid = screen->collectionView();
        auto& rotation = static_cast<platform::RotationGestureRecognizer&>(r);
        const Point point = rotation.locationInView(grid && grid->superview() ? grid->superview().get() : nullptr);
        if (!handle(rotation.state(), point, rotation.rotation) &&
            (rotation.state() == GestureState::Began || rotation.state() == GestureState::Changed))
            rotation.setState(GestureState::Cancelled);
    });
    recognizer_->name = "tile-rotation";
    grid->addGestureRecognizer(recognizer_);
}

void TileRotation::setEnabled(bool enabled) {
    // No recognizer exists before install, so an earlier call has no effect.
    if (recognizer_) recognizer_->setEnabled(enabled);
}

bool TileRotation::handle(GestureState state, Point point, double rotation) {
    switch (state) {
    case GestureState::Began:
        begin(point);
        return isRotating();
    case GestureState::Changed:
        if (!isRotating()) return false;
        change(point, rotation);
        return true;
    // An end or a cancel with no rotation running does nothing and still answers true.
    case GestureState::Ended:
        if (isRotating()) end(rotation);
        return true;
    case GestureState::Cancelled:
    case GestureState::Failed:
        if (isRotating()) cancel();
        return true;
    case GestureState::Possible: return true;
    }
    return true;
}

Rect TileRotation::tileFrame() const {
    auto screen = screen_.lock();
    if (!screen || !file_) return {};
    auto cell = screen->cellForFile(*file_);
    auto grid = screen->collectionView();
    if (!cell || !grid || !grid->superview()) return {};
    return cell->convertRectTo(cell->pictureFrame(), grid->superview().get());
}

void TileRotation::begin(Point point) {
    auto screen = screen_.lock();
    if (!screen || isRotating() || !screen->state() ||
        !screen->state()->answers(FilesViewControllerState::Operation::RotateCell) || screen->isBusy() ||
        !hasOption(screen->currentOptions(), FilesOptionRotate))
        return;
    auto grid = screen->collectionView();
    if (!grid || !grid->superview()) return;
    auto path = grid->indexPathForItemAtPoint(grid->convertPointFrom(point, grid->superview().get()));
    auto file = path ? screen->fileAtItem(path->item) : std::nullopt;
    auto cell = file ? screen->cellForFile(*file) : nullptr;
    if (!cell || cell->preview() != FileCell::Preview::Ready) return;
    // tileFrame reads file_, so it has to be set before the copy is placed.
    file_ = file;
    snapshot_ = platform::View::make<platform::ImageView>();
    snapshot_->setImage(cell->imageView()->image());
    snapshot_->layer()->setShadowColor(platform::ViewColor::black());
    snapshot_->layer()->setShadowOpacity(0.3);
    snapshot_->layer()->setShadowRadius(10);
    snapshot_->setFrame(tileFrame());
    grid->superview()->insertSubviewAbove(snapshot_, grid);
    // Keeping the distance from the fingers to the copy's centre lets change move the copy without
    // a jump: centre (120, 80) with the fingers at (100, 90) stores (20, −10).
    offset_ = snapshot_->center() - point;
    angle_ = 0;
    screen->cellWillRotate(*file_);
}

void TileRotation::change(Point point, double rotation) {
    auto screen = screen_.lock();
    if (!screen) return;
    const double snapped = snappedAngle(rotation);
    // Snapped angles lie π/2 apart, so 0.1 tells a real step from rounding noise, and the tile's
    // angle is set just when the nearest quarter changes.
    if (std::abs(snapped - angle_) > 0.1) {
        angle_ = snapped;
        // The tile takes the proportions of the drawing turned that far.
        screen->setRotatedCellAngle(angle_);
    }
    snapshot_->setCenter(point + offset_);
    snapshot_->setTransform(platform::AffineTransform::rotation(rotation));
}

void TileRotation::end(double rotation) {
    auto screen = screen_.lock();
    if (!screen) return;
    angle_ = snappedAngle(rotation);
    screen->setRotatedCellAngle(angle_);
    // The target must be measured after the grid has laid out the tile at its final angle.
    screen->collectionView()->layoutIfNeeded();
    const Rect target = tileFrame();
    auto snapshot = snapshot_;
    const double angle = angle_;
    // An odd count of quarters swaps the sides: −3π/2 gives 3, remainder 1, so a target of 200 by
    // 100 needs bounds of 100 by 200 before the turn.
    const bool quarter = std::fmod(std::abs(std::round(angle / (std::numbers::pi / 2))), 2) == 1;
    std::weak_ptr<FilesViewController> weak = screen_;
    platform::View::animate(
        transition_durations::defaultDuration,
        [snapshot, target, angle, quarter] {
            snapshot->setTransform(platform::AffineTransform::rotation(angle));
            if (target.isEmpty()) return;
            // The picture, turned, fills the tile's new place.
            snapshot->setBounds(Rect(0, 0, quarter ? target.height() : target.width(),
                                     quarter ? target.width() : target.height()));
            snapshot->setCenter({target.midX(), target.midY()});
        },
        [this, weak, snapshot, angle](bool) {
            snapshot->removeFromSuperview();
            // The screen owns this object: without the screen there is nothing to do.
            auto screen = weak.lock();
            if (!screen) return;
            if (snapshot_ == snapshot) snapshot_.reset();
            const auto file = file_;
            // The file is copied out and cleared before the screen is called, so those calls find
            // no rotation left in this object.
            file_.reset();
            screen->cellDidRotate();
            if (file) screen->rotateFile(*file, angle);
        });
}

// Needs a running rotation, since snapshot_ is used unchecked; handle tests isRotating first.
void TileRotation::cancel() {
    snapshot_->removeFromSuperview();
    snapshot_.reset();
    file_.reset();
    angle_ = 0;
    if (auto screen = screen_.lock()) {
        screen->setRotatedCellAngle(0);
        screen->cellDidRotate();
    }
}

}  // namespace lumigra::library
