/*
 * Turns taps and bar buttons into work for the screen while no choice is being made. Handlers that
 * need the screen lock it through controller() and do nothing once it is gone. Taps also depend on
 * the screen's current options, which enterFrom sets, while Share, Delete and Move replace this
 * state with a new choosing state.
 */
#include "library/screens/files/FilesViewControllerStateBrowse.h"

#include "library/screens/files/FileCell.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/files/FilesViewControllerStateDelete.h"
#include "library/screens/files/FilesViewControllerStateMove.h"
#include "library/screens/files/FilesViewControllerStateShare.h"

namespace lumigra::library {

// Undoes what the other states leave behind: choosing turns dragging off, and both choosing and
// dragging put their own options in force.
void FilesViewControllerStateBrowse::enterFrom(FilesViewControllerState*) {
    auto screen = controller();
    if (!screen) return;
    screen->setDragEnabled(true);
    screen->setCurrentOptions(screen->optionSet().defaults);
}

void FilesViewControllerStateBrowse::selectHeaderItem() {
    auto screen = controller();
    if (screen && hasOption(screen->currentOptions(), FilesOptionNewDrawing)) screen->createDrawing();
}

void FilesViewControllerStateBrowse::selectItem(const Path& file) {
    auto screen = controller();
    if (screen && hasOption(screen->currentOptions(), FilesOptionOpen)) screen->openFile(file);
}

// RotateCell has no method on the states, so the answer here is only the permission to turn a
// tile.
bool FilesViewControllerStateBrowse::answers(Operation operation) const {
    switch (operation) {
    case Operation::Share:
    case Operation::Trash:
    case Operation::Move:
    case Operation::PrepareCell:
    case Operation::CopyCell:
    case Operation::RotateCell: return true;
    default: return false;
    }
}

// The switch comes last because the screen may let go of this state during it.
void FilesViewControllerStateBrowse::share() {
    if (auto screen = controller()) screen->setState(std::make_shared<FilesViewControllerStateShare>());
}

void FilesViewControllerStateBrowse::trash() {
    if (auto screen = controller()) screen->setState(std::make_shared<FilesViewControllerStateDelete>());
}

void FilesViewControllerStateBrowse::move() {
    if (auto screen = controller()) screen->setState(std::make_shared<FilesViewControllerStateMove>());
}

// Clears the mark a tile may still carry from a choice that has ended.
void FilesViewControllerStateBrowse::prepareCell(FileCell& cell, const Path&) { cell.setSelected(false); }

void FilesViewControllerStateBrowse::copyCell(const Path& file) {
    if (auto screen = controller()) screen->duplicateFile(file);
}

}  // namespace lumigra::library
