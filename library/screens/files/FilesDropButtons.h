#pragma once

// The bar's Share, Move and Delete buttons as drop targets: drawings dragged from the
// grid and let go on one of them get that button's action, exactly as if they had been
// selected and the button pressed (Delete still asks first, Move still asks where). The
// buttons take only drags started in this app that carry file URLs, which the grid's
// drags do; a button under a drag shows a tinted ground until the drag leaves or ends.

#include "library/disk/LibraryURL.h"
#include "ui/views/DropButton.h"

#include <memory>
#include <vector>

namespace lumigra::library {

class FilesTitleBar;
class FilesViewController;

class FilesDropButtons : public DropButtonDelegate {
public:
    explicit FilesDropButtons(std::weak_ptr<FilesViewController> screen) : screen_(std::move(screen)) {}
    // Makes the bar's action buttons drop targets served by this delegate (held weakly by
    // the buttons: the screen keeps it).
    static std::shared_ptr<FilesDropButtons> install(std::weak_ptr<FilesViewController> screen, FilesTitleBar& bar);

    // The drawings that dropped items carry.
    static std::vector<Path> drawingsOf(const platform::DragItems& items);

    std::optional<std::vector<std::string>> acceptableItemTypeIdentifiersForButton(DropButton& button) override;
    void itemsDidDrop(DropButton& button, const platform::DragItems& items) override;
    void itemsDidEnter(DropButton& button, const platform::DragItems& items) override;
    void itemsDidExit(DropButton& button, const platform::DragItems& items) override;

private:
    std::weak_ptr<FilesViewController> screen_;
    std::weak_ptr<DropButton> share_, move_, delete_;
};

}  // namespace lumigra::library
