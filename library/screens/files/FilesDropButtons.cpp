/*
 * Lets the bar's Share, Move and Delete buttons take drawings dropped on them. A drag entering or
 * leaving only changes the button's ground; a drop clears it, collects the drawings from the items
 * and calls the screen's action for the button that was hit. Buttons and screen are held weakly,
 * so each is looked up again at the drop.
 */
#include "library/screens/files/FilesDropButtons.h"

#include "library/screens/files/FilesDropHandler.h"
#include "library/screens/files/FilesTitleBar.h"
#include "library/screens/files/FilesViewController.h"
#include "platform/share/TypeIdentifiers.h"

namespace lumigra::library {

namespace {
void markTarget(DropButton& button, bool targeted) {
    button.setBackgroundColor(targeted ? std::optional(button.tintColor().withAlpha(0.16)) : std::nullopt);
    button.layer()->setCornerRadius(targeted ? 8 : 0);
}
}  // namespace

std::shared_ptr<FilesDropButtons> FilesDropButtons::install(std::weak_ptr<FilesViewController> screen, FilesTitleBar& bar) {
    auto delegate = std::make_shared<FilesDropButtons>(std::move(screen));
    // Kept so that itemsDidDrop can tell by identity which button was hit.
    delegate->share_ = bar.shareButton;
    delegate->move_ = bar.moveButton;
    delegate->delete_ = bar.deleteButton;
    for (const auto& button : {bar.shareButton, bar.moveButton, bar.deleteButton}) {
        // Drawings come from the grid; files from other programs are the grid's to import.
        button->setLocal(true);
        button->delegate = delegate;
    }
    return delegate;
}

// Null items and items without a library drawing are passed over, so the result can be shorter
// than the list or empty. Entering and dropping both use it, so a button is tinted only for a drag
// it would act on.
std::vector<Path> FilesDropButtons::drawingsOf(const platform::DragItems& items) {
    std::vector<Path> drawings;
    for (const auto& item : items)
        if (auto drawing = item ? FilesDropHandler::localDrawing(*item) : std::nullopt) drawings.push_back(*drawing);
    return drawings;
}

// The same answer for each button: the type that FilesDragSource registers beside the drawing's
// own file.
std::optional<std::vector<std::string>> FilesDropButtons::acceptableItemTypeIdentifiersForButton(DropButton&) {
    return std::vector<std::string>{platform::types::kFileURL};
}

void FilesDropButtons::itemsDidDrop(DropButton& button, const platform::DragItems& items) {
    // Cleared before the early return below, so a drop that leads to no action leaves no tint
    // behind.
    markTarget(button, false);
    auto screen = screen_.lock();
    const auto drawings = drawingsOf(items);
    if (!screen || drawings.empty()) return;
    // A button that has gone locks to null, which never equals the address of the one hit.
    if (&button == share_.lock().get()) screen->shareFiles(drawings);
    else if (&button == delete_.lock().get()) screen->deleteFiles(drawings);
    else if (&button == move_.lock().get()) screen->moveFiles(drawings);
}

void FilesDropButtons::itemsDidEnter(DropButton& button, const platform::DragItems& items) {
    markTarget(button, !drawingsOf(items).empty());
}

void FilesDropButtons::itemsDidExit(DropButton& button, const platform::DragItems&) { markTarget(button, false); }

}  // namespace lumigra::library
