#pragma once

// Choosing drawings: a tap adds a drawing to the choice or takes it out (a placeholder
// starts downloading at once), the tiles show which are chosen, the new-drawing tile and
// dragging are off. Cancel goes back to browsing; what the action button does is the
// kind's own (Share, Delete, Move); the selection for any action acts from the bar's
// buttons at once.

#include "library/screens/files/FilesViewControllerState.h"

#include <vector>

namespace lumigra::library {

class FilesViewControllerStateSelect : public FilesViewControllerState {
public:
    enum class Kind { Any, Share, Move, Delete };
    virtual Kind kind() const = 0;

    void enterFrom(FilesViewControllerState* previous) override;
    void exitTo(FilesViewControllerState* next) override;
    void selectHeaderItem() override {}
    void selectItem(const Path& file) override;
    bool answers(Operation operation) const override;
    void cancel() override { quit(); }
    void validate() override { quit(); }
    void prepareCell(FileCell& cell, const Path& file) override;

    // The chosen drawings, in the order they were chosen.
    const std::vector<Path>& items() const { return items_; }
    bool contains(const Path& file) const;
    void setItems(std::vector<Path> items);
    // Back to browsing.
    void quit();

private:
    std::vector<Path> items_;
};

}  // namespace lumigra::library
