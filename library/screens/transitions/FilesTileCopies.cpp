/*
 * Builds a white, softly shadowed picture for each file whose cell is on screen and sorts the
 * pictures into two groups by whether the file is among the moving drawings. The frames are
 * recorded beside the copies, so a transition can still find a tile's place after moving its copy.
 * The copies belong to no view until they are added.
 */
#include "library/screens/transitions/FilesTileCopies.h"

#include "library/screens/files/FileCell.h"
#include "library/screens/files/FilesViewController.h"
#include "platform/view/controls/ImageView.h"

#include <algorithm>

namespace lumigra::library {

namespace {

std::shared_ptr<platform::View> tileCopy(const platform::ViewImage& image) {
    auto view = platform::View::make<platform::ImageView>();
    view->setImage(image);
    view->contentMode = platform::ContentMode::ScaleToFill;
    view->setBackgroundColor(platform::ViewColor::white());
    view->layer()->setShadowColor(platform::ViewColor::black());
    view->layer()->setShadowOpacity(0.25);
    view->layer()->setShadowRadius(4);
    return view;
}

}  // namespace

FilesTileCopies FilesTileCopies::make(const FilesViewController& files, const std::vector<Path>& moving,
                                      const platform::View& holder) {
    FilesTileCopies copies;
    for (const auto& file : files.files()) {
        auto cell = files.cellForFile(file);
        // A file scrolled out of sight has no cell here and gets no copy, so the lists can be
        // shorter than the screen's file list.
        if (!cell || cell->isHidden()) continue;
        const auto inWindow = files.tileFrameInWindow(file);
        if (!inWindow) continue;
        const auto frame = holder.convertRectFrom(*inWindow, nullptr);
        auto copy = tileCopy(files.tileImage(file));
        copy->setFrame(frame);
        // The copy and its frame go to lists of the same group, so index i means the same tile in
        // both. An empty `moving` puts every tile among the others.
        const bool moves = std::any_of(moving.begin(), moving.end(),
                                       [&](const Path& drawing) { return isEqualToURL(drawing, file); });
        (moves ? copies.moving : copies.others).push_back(copy);
        (moves ? copies.movingFrames : copies.otherFrames).push_back(frame);
    }
    return copies;
}

void FilesTileCopies::addTo(platform::View& holder) const {
    for (const auto& copy : others) holder.addSubview(copy);
    for (auto it = moving.rbegin(); it != moving.rend(); ++it) holder.addSubview(*it);
}

void FilesTileCopies::removeAll() const {
    for (const auto& copy : others) copy->removeFromSuperview();
    for (const auto& copy : moving) copy->removeFromSuperview();
}

}  // namespace lumigra::library
