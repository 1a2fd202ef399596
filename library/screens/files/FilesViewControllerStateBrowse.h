#pragma once

// Browsing: the folder's own options are in force and the tiles can be dragged; a tap
// opens a drawing (where the folder opens them), the new-drawing tile makes one, a tile's
// copy gesture duplicates it and its rotation turns it; the bar's Share, Delete and Move
// buttons start choosing drawings for that action.

#include "library/screens/files/FilesViewControllerState.h"

namespace lumigra::library {

class FilesViewControllerStateBrowse : public FilesViewControllerState {
public:
    void enterFrom(FilesViewControllerState* previous) override;
    void exitTo(FilesViewControllerState*) override {}
    void selectHeaderItem() override;
    void selectItem(const Path& file) override;
    bool answers(Operation operation) const override;
    void share() override;
    void trash() override;
    void move() override;
    void prepareCell(FileCell& cell, const Path& file) override;
    void copyCell(const Path& file) override;
};

}  // namespace lumigra::library
