#pragma once

// What a tap or a button does on the files screen is decided by the screen's current
// state, never by the screen itself: browsing opens and makes drawings, a selection
// chooses drawings for an action, a drag leaves the tiles alone while it lasts. The
// screen hands each event to its state; a state switch tells the old state where the
// screen goes and the new one where it came from. A state is made fresh for each switch.
//
// Some operations are optional: the screen sends one only to a state that answers it
// (a button or key a state does not answer does nothing there).

#include "library/disk/LibraryURL.h"

#include <memory>
#include <string>

namespace lumigra::library {

class FileCell;
class FilesViewController;

class FilesViewControllerState {
public:
    enum class Operation { Share, Trash, Move, Cancel, Validate, PrepareCell, CopyCell, RotateCell, Title };

    virtual ~FilesViewControllerState() = default;

    virtual void enterFrom(FilesViewControllerState* previous) = 0;
    virtual void exitTo(FilesViewControllerState* next) = 0;
    // A tap on the new-drawing tile, and on a drawing's tile.
    virtual void selectHeaderItem() = 0;
    virtual void selectItem(const Path& file) = 0;

    virtual bool answers(Operation operation) const { return (void)operation, false; }
    // The bar's Share, Delete and Move buttons, Cancel and the action button.
    virtual void share() {}
    virtual void trash() {}
    virtual void move() {}
    virtual void cancel() {}
    virtual void validate() {}
    // A tile being configured for its drawing.
    virtual void prepareCell(FileCell& cell, const Path& file) { (void)cell, (void)file; }
    // The tile's copy gesture.
    virtual void copyCell(const Path& file) { (void)file; }
    // The action bar's title.
    virtual std::string title() const { return {}; }

    std::shared_ptr<FilesViewController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<FilesViewController> controller) { controller_ = std::move(controller); }

private:
    std::weak_ptr<FilesViewController> controller_;
};

}  // namespace lumigra::library
