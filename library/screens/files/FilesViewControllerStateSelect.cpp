/*
 * Keeps the list of chosen drawings and hands it to the screen when an action is asked for. Entry
 * empties the list and reloads the tiles, each tap changes it, and prepareCell marks tiles from
 * it. The action methods all follow one pattern: the screen's share, delete or move call returns
 * whether the mode is over, and only then does quit() switch to browsing. The list is gone with
 * the state, so each choice starts empty.
 */
#include "library/screens/files/FilesViewControllerStateSelect.h"

#include "library/screens/files/CompactFilesViewControllerStateSelect.h"
#include "library/screens/files/FileCell.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/files/FilesViewControllerStateBrowse.h"
#include "library/screens/files/FilesViewControllerStateDelete.h"
#include "library/screens/files/FilesViewControllerStateMove.h"
#include "library/screens/files/FilesViewControllerStateShare.h"

#include <algorithm>

namespace lumigra::library {

void FilesViewControllerStateSelect::enterFrom(FilesViewControllerState*) {
    auto screen = controller();
    if (!screen) return;
    // A choice given through setItems before entry is lost here, so it has to be set after the
    // switch.
    items_.clear();
    screen->setDragEnabled(false);
    // Only what can be done to chosen drawings; no new drawing while choosing.
    screen->setCurrentOptions(screen->optionSet().dragging & ~FilesOptions(FilesOptionNewDrawing));
    // Reloading comes after the list is emptied, so that tiles configured again show no mark.
    screen->collectionView()->reloadData();
}

void FilesViewControllerStateSelect::exitTo(FilesViewControllerState*) {
    if (auto screen = controller()) screen->collectionView()->reloadData();
}

void FilesViewControllerStateSelect::selectItem(const Path& file) {
    auto screen = controller();
    if (!screen) return;
    // Drawings are matched with isEqualToUbiquitousURL rather than by plain path; contains() uses
    // the same test, so a tile's mark and the effect of a tap agree.
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const Path& chosen) { return isEqualToUbiquitousURL(chosen, file); });
    const bool adding = it == items_.end();
    if (adding) items_.push_back(file);
    else items_.erase(it);
    // A drawing chosen for an action starts downloading at once.
    if (adding && isUbiquitous(file)) screen->startDownloading(file);
    // Told after the list has changed, so a screen that reads items() from here sees the new
    // choice.
    screen->selectionDidChange(file, adding);
}

bool FilesViewControllerStateSelect::answers(Operation operation) const {
    switch (operation) {
    case Operation::Cancel:
    case Operation::Validate:
    case Operation::PrepareCell:
    case Operation::Title: return true;
    default: return false;
    }
}

void FilesViewControllerStateSelect::prepareCell(FileCell& cell, const Path& file) { cell.setSelected(contains(file)); }

bool FilesViewControllerStateSelect::contains(const Path& file) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const Path& chosen) { return isEqualToUbiquitousURL(chosen, file); });
}

// Replaces the list without telling the screen or reloading tiles; the caller has to refresh what
// is shown.
void FilesViewControllerStateSelect::setItems(std::vector<Path> items) { items_ = std::move(items); }

// Switches only while this state is still the screen's current one. An action may itself have
// changed the state before returning, and a second switch would throw that newer state away.
void FilesViewControllerStateSelect::quit() {
    if (auto screen = controller(); screen && screen->state().get() == this)
        screen->setState(std::make_shared<FilesViewControllerStateBrowse>());
}

// --- the kinds ---

void FilesViewControllerStateShare::validate() {
    auto screen = controller();
    // One drawing: its Export menu is up and the choice stays until an export is picked.
    if (screen && screen->shareFiles(items())) quit();
}

void FilesViewControllerStateDelete::validate() {
    auto screen = controller();
    if (screen && screen->deleteFiles(items())) quit();
}

// A false result keeps the mode and its choice, so the user can go on from the same drawings.
void FilesViewControllerStateMove::validate() {
    auto screen = controller();
    if (screen && screen->moveFiles(items())) quit();
}

// The bar's three actions are answered directly here and the title is not; the remaining
// operations keep the base class's answers.
bool CompactFilesViewControllerStateSelect::answers(Operation operation) const {
    switch (operation) {
    case Operation::Share:
    case Operation::Trash:
    case Operation::Move: return true;
    case Operation::Title: return false;
    default: return FilesViewControllerStateSelect::answers(operation);
    }
}

// With nothing chosen the screen is not asked at all and the mode stays.
void CompactFilesViewControllerStateSelect::share() {
    auto screen = controller();
    if (screen && !items().empty() && screen->shareFiles(items())) quit();
}

void CompactFilesViewControllerStateSelect::trash() {
    auto screen = controller();
    if (screen && !items().empty() && screen->deleteFiles(items())) quit();
}

void CompactFilesViewControllerStateSelect::move() {
    auto screen = controller();
    if (screen && !items().empty() && screen->moveFiles(items())) quit();
}

}  // namespace lumigra::library
