/*
 * Puts the screen's dragging options in force on entry and answers no optional operation while the
 * drag lasts.
 */
#include "library/screens/files/FilesViewControllerStateDrag.h"

#include "library/screens/files/FilesViewController.h"

namespace lumigra::library {

void FilesViewControllerStateDrag::enterFrom(FilesViewControllerState*) {
    if (auto screen = controller()) screen->setCurrentOptions(screen->optionSet().dragging);
}

}  // namespace lumigra::library
