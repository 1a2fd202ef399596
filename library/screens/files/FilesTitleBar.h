#pragma once

// The bar over the files grid. Browsing: the way back to the folders, the folder's title,
// and the buttons the folder offers (Help, Info, Sharing where no cover shows, Import, Sort,
// Share, Move, Delete, Select). Selecting:
// what the selection is for and how many are chosen, the buttons that act on it, and
// Cancel. The bar only shows; the screen decides what each button does.

#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "ui/views/DropButton.h"

#include <vector>

namespace lumigra::library {

class FilesTitleBar : public platform::View {
public:
    static constexpr double kHeight = 56;
    // Compact: the buttons on one row and the folder's title large under them.
    static constexpr double kCompactHeight = 100;
    void setCompact(bool compact);
    double height() const { return compact_ ? kCompactHeight : kHeight; }

    std::shared_ptr<platform::Button> backButton, helpButton, infoButton, sharingButton, importButton, sortButton, selectButton, actionButton,
        cancelButton, menuButton;
    // Drawings dragged from the grid can be let go on these (FilesDropButtons).
    std::shared_ptr<DropButton> shareButton, moveButton, deleteButton;
    std::shared_ptr<platform::Label> titleLabel, modeLabel;
    // The button that brings the library's sidebar back: before the way back while it
    // shows (alpha 1), out of the way while faded out.
    void setSidebarButton(std::shared_ptr<platform::Button> button);
    const std::shared_ptr<platform::Button>& sidebarButton() const { return sidebarButton_; }

    // Which buttons show, right to left as laid out.
    struct Shown {
        bool back = true, help = false, info = false, sharing = false, import = false, sort = false, share = false, move = false, remove = false, select = false,
             action = false, cancel = false, mode = false, menu = false;
    };
    void show(const Shown& shown);
    const Shown& shown() const { return shown_; }
    void layoutSubviews() override;

protected:
    friend class platform::View;
    void didCreate() override;

private:
    // The buttons' fixed titles in the current language (again after it changes).
    void readTexts();
    std::vector<std::shared_ptr<platform::View>> rightToLeft() const;
    // A button's width on the bar, comfortable or closed up to its text.
    double buttonWidth(platform::Button& button, bool tight) const;
    double buttonsWidth(bool tight) const;
    platform::NotificationObserver languageObserver_;
    Shown shown_;
    bool compact_ = false;
    std::shared_ptr<platform::Button> sidebarButton_;
};

}  // namespace lumigra::library
