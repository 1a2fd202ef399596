#pragma once

// While tiles are dragged out of the grid: the screen offers its dragging options (no
// Import or Help; Share, Move and Delete on screen as places to let the drawings go, on
// the compact screen too) and taps on tiles do nothing until the drag ends.

#include "library/screens/files/FilesViewControllerState.h"

namespace lumigra::library {

class FilesViewControllerStateDrag : public FilesViewControllerState {
public:
    void enterFrom(FilesViewControllerState* previous) override;
    void exitTo(FilesViewControllerState*) override {}
    void selectHeaderItem() override {}
    void selectItem(const Path&) override {}
};

}  // namespace lumigra::library
