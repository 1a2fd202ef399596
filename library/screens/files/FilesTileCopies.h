#pragma once

// Stand-ins for the files screen's tiles, for the moves between the grid and the
// canvas: the grid itself hides while they run, so the tiles that fade and the one that
// grows or shrinks are copies, framed in window coordinates, that the move may carry
// anywhere. The opened drawing's copy is a plain picture with the tile's rounded corners
// and shadow; when the drawing has no tile in sight the new-drawing tile stands in.

#include "platform/view/controls/ImageView.h"

#include <memory>
#include <optional>
#include <vector>

namespace lumigra::library {

class FilesViewController;

// The tile of the drawing last opened from the screen (or the new-drawing tile); null
// when the grid shows neither. `picture`, when there is one, is shown in place of the
// tile's (the drawing as the canvas last showed it is newer than any tile).
std::shared_ptr<platform::ImageView> selectedFileView(const FilesViewController& files,
                                                      const platform::ViewImage& picture = {});
// Every other tile in sight, as still pictures of the cells.
std::vector<std::shared_ptr<platform::View>> otherFilesViews(const FilesViewController& files);
// The tile copies' look, which the grown tile loses and the shrinking one gets back.
inline constexpr double kTileCopyCornerRadius = 4;
inline constexpr double kTileCopyShadowOpacity = 0.25;

}  // namespace lumigra::library
